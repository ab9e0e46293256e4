#pragma once

#include "util/Timestamp.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <ostream>

// Test timestamps from explicit local wall-clock times, computed by Qt's own time-zone code so that the
// calendar under test never produces its own expectations.
inline Timestamp localTime(int year, int month, int day, int hour = 0, int minute = 0, double second = 0)
{
    const int wholeSecond = int(second);
    const QDateTime dateTime(QDate(year, month, day), QTime(hour, minute, wholeSecond));
    return Timestamp::fromSecondsSinceEpoch(double(dateTime.toSecsSinceEpoch()) + (second - wholeSecond));
}

// Failure messages show the local time, not a bare number of seconds.
inline void PrintTo(const Timestamp &t, std::ostream *out)
{
    const double seconds = t.secondsSinceEpoch();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0));
    *out << local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz t")).toStdString() << " (" << seconds
         << ")";
}
