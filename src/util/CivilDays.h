#pragma once

#include <cstdint>

// Proleptic Gregorian dates as days since 1970-01-01, both ways, in integer arithmetic
// (the well-known era-based conversion; exact for any year a timestamp can reach).
namespace CivilDays {

struct Date {
    std::int64_t year;
    int month; // 1 ... 12
    int day; // 1 ... 31
};

constexpr Date fromDays(std::int64_t days)
{
    days += 719468; // from 0000-03-01, so that the leap day ends each 400-year era's years
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// 1 Sunday ... 7 Saturday; 1970-01-01 was a Thursday.
constexpr int weekday(std::int64_t days)
{
    const std::int64_t fromSunday = (days + 4) % 7;
    return int(fromSunday < 0 ? fromSunday + 7 : fromSunday) + 1;
}

} // namespace CivilDays
