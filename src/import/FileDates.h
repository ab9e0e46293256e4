#pragma once

#include "util/Timestamp.h"

#include <QHash>
#include <QStringView>

#include <optional>

// The dates, times of day and durations of the files an import reads, in the forms those files
// write them. A date and time without a zone is the user's wall clock (the working calendar's zone).
namespace FileDates {

// "20240315T083000Z": Timewarrior's UTC form.
std::optional<Timestamp> compactUtc(QStringView text);

// Dates and times of day on the user's wall clock, as one file gives them. The wall clock's offset is
// looked up once per day: on a day without a change of daylight saving every moment has the same
// offset, and only the days of a change ask the calendar for each time.
class LocalTimes {
public:
    // A date ("2024-03-15", "03/15/2024", "15.03.2024") and a time of day ("08:30", "08:30:00",
    // "8:30 AM", "08:30:00 PM").
    std::optional<Timestamp> dateAndTime(QStringView date, QStringView timeOfDay);
    // Both in one text, separated by a blank ("2024-03-15 08:30"): our own export's form.
    std::optional<Timestamp> dateAndTime(QStringView dateAndTime);

private:
    // Seconds the wall clock is ahead of UTC all day long, by Julian day; none on a day of a change.
    QHash<qint64, std::optional<qint64>> steadyOffsets_;
};

// A duration as hours, minutes and seconds ("1:30:00", "01:30", "125:00:00") or decimal hours
// ("1.5", "1,5"), in seconds.
std::optional<double> durationSeconds(QStringView text);

} // namespace FileDates
