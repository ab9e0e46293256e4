/*
 * Turns values into plain text for output. Timestamps become local ISO 8601 with a numeric UTC
 * offset, and doubles take their shortest round-trip form. plain() picks the form by Value's
 * alternative, reusing both.
 */
#include "cli/ValueForms.h"

#include "store/ManagedObject.h"
#include "util/WorkingCalendar.h"

#include <QDate>

#include <cmath>

namespace ValueForms {

QString isoLocal(Timestamp t)
{
    // Drops fractions with floor, so 12.9 gives 12 and, before the epoch, -0.5 gives -1.
    const double whole = std::floor(t.secondsSinceEpoch());
    const LocalDateTime local = WorkingCalendar::components(Timestamp::fromSecondsSinceEpoch(whole));
    // Days from 1970-01-01 to the local calendar date, which turn the local date and time into
    // seconds on the same scale as whole.
    const qint64 days
        = QDate(local.year, local.month, local.day).toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    const qint64 wallSeconds = days * 86400 + local.hour * 3600 + local.minute * 60 + local.second;
    // The offset is local wall time minus UTC, in minutes: local 10:00 for 08:00 UTC gives 7200 s,
    // so 120, printed as "+02:00"; west of UTC it is negative and takes '-'.
    const qint64 offsetMinutes = (wallSeconds - qint64(whole)) / 60;
    const qint64 offset = std::llabs(offsetMinutes);
    // Pads to at least two digits with zeros, so 5 gives "05".
    const auto two = [](qint64 n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    // The year is padded to four digits, so 987 gives "0987".
    return QString::number(local.year).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-')
        + two(local.month) + QLatin1Char('-') + two(local.day) + QLatin1Char('T') + two(local.hour)
        + QLatin1Char(':') + two(local.minute) + QLatin1Char(':') + two(local.second)
        + (offsetMinutes < 0 ? u'-' : u'+') + two(offset / 60) + QLatin1Char(':') + two(offset % 60);
}

QString number(double value)
{
    // The shortest digits that read back to the same double, so 0.1 prints as "0.1" rather than a
    // long expansion.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString plain(const Value &value)
{
    struct Visitor {
        // An empty Value and a null object both print as an empty string.
        QString operator()(std::monostate) const { return {}; }
        QString operator()(bool flag) const
        {
            // Booleans print as true or false here, unlike the yes and no of the settings listing.
            return flag ? QStringLiteral("true") : QStringLiteral("false");
        }
        QString operator()(std::int64_t integer) const { return QString::number(integer); }
        QString operator()(double real) const { return number(real); }
        QString operator()(const Decimal &decimal) const
        {
            return QString::fromStdString(decimal.toString());
        }
        QString operator()(const QString &text) const { return text; }
        QString operator()(Timestamp t) const { return isoLocal(t); }
        QString operator()(ManagedObject *object) const
        {
            return object ? object->uniqueIdentifier() : QString();
        }
    };
    return std::visit(Visitor{}, value);
}

} // namespace ValueForms
