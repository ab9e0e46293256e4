#include "util/WorkingCalendar.h"

#include <gtest/gtest.h>

#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The wall clock as a plain ICU calendar of the same zone reads it: the reference the working
// calendar's own arithmetic must agree with, to the second, in every zone and at every transition.
struct IcuReference {
    IcuReference()
    {
        UErrorCode status = U_ZERO_ERROR;
        calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::createDefault(), status);
    }

    int field(double ms, UCalendarDateFields which)
    {
        UErrorCode status = U_ZERO_ERROR;
        calendar->setTime(ms, status);
        return calendar->get(which, status);
    }

    std::unique_ptr<icu::GregorianCalendar> calendar;
};

std::string describe(const LocalDateTime &l)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", l.year, l.month, l.day, l.hour,
        l.minute, l.second);
    return text;
}

// Times next to every transition of the zone from 1900 to 2040 (a millisecond, half a second and a
// second either side), plus times where no transition helps: before 1970 with fractions, the Julian
// centuries, far ahead, and a walk backwards that makes the cached span miss on the other side.
std::vector<double> probeTimes(const icu::TimeZone &zone)
{
    std::vector<double> times;
    const auto *transitions = dynamic_cast<const icu::BasicTimeZone *>(&zone);
    icu::TimeZoneTransition transition;
    constexpr double from1900 = -2208988800000.0;
    constexpr double to2040 = 2208988800000.0;
    for (double base = from1900; transitions && transitions->getNextTransition(base, false, transition)
         && transition.getTime() < to2040;
         base = transition.getTime()) {
        for (double delta : {-1000.0, -500.0, -1.0, 0.0, 0.5, 1.0, 999.0, 1000.0})
            times.push_back(transition.getTime() + delta);
    }
    for (double ms :
        {-1.0, -0.5, -1500.0, 0.0, -86400000.0 - 0.25, -12219292800000.0, -12219292800000.0 + 2 * 86400000.0,
            -15000000000000.0, 4102444800000.0 + 123456.75, 253402300800000.0 - 1.0, 253402300800000.0})
        times.push_back(ms);
    for (double ms = 1735689600000.0; ms > 1672531200000.0; ms -= 7.3 * 3600 * 1000)
        times.push_back(ms);
    return times;
}

// Runs in a thread of its own so that the working calendar builds its calendar for the zone set.
void expectAgreementIn(const char *zoneName)
{
    SCOPED_TRACE(zoneName);
    std::unique_ptr<icu::TimeZone> previous(icu::TimeZone::createDefault());
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneName)));
    std::thread([] {
        IcuReference reference;
        for (double ms : probeTimes(reference.calendar->getTimeZone())) {
            const LocalDateTime local
                = WorkingCalendar::components(Timestamp::fromMillisecondsSinceEpoch(ms));
            SCOPED_TRACE(testing::Message() << "ms " << std::to_string(ms) << " read as " << describe(local));
            EXPECT_EQ(local.year, reference.field(ms, UCAL_EXTENDED_YEAR));
            EXPECT_EQ(local.month, reference.field(ms, UCAL_MONTH) + 1);
            EXPECT_EQ(local.day, reference.field(ms, UCAL_DATE));
            EXPECT_EQ(local.hour, reference.field(ms, UCAL_HOUR_OF_DAY));
            EXPECT_EQ(local.minute, reference.field(ms, UCAL_MINUTE));
            EXPECT_EQ(local.second, reference.field(ms, UCAL_SECOND));
            EXPECT_EQ(WorkingCalendar::weekday(Timestamp::fromMillisecondsSinceEpoch(ms)),
                reference.field(ms, UCAL_DAY_OF_WEEK));
        }
    }).join();
    icu::TimeZone::adoptDefault(previous.release());
}

TEST(WorkingCalendarTest, WallClockAgreesWithTheCalendarAtEveryTransition)
{
    // Berlin's double summer time, half-hour and 45-minute offsets, a half-hour daylight saving,
    // a skipped day (Apia, end of 2011), a zone without daylight saving and UTC itself.
    for (const char *zone : {"Europe/Berlin", "America/St_Johns", "Asia/Kathmandu", "Australia/Lord_Howe",
             "Pacific/Apia", "Asia/Tokyo", "Etc/UTC"})
        expectAgreementIn(zone);
}

TEST(WorkingCalendarTest, RepeatedHourReadsTheSameWallClockTwice)
{
    // 27 October 2024, 02:30 in Berlin: first in summer time, an hour later in standard time.
    const Timestamp summer = Timestamp::fromSecondsSinceEpoch(1729989000);
    const Timestamp standard = summer.addingSeconds(3600);
    for (Timestamp t : {summer, standard}) {
        const LocalDateTime local = WorkingCalendar::components(t);
        EXPECT_EQ(describe(local), "2024-10-27 02:30:00");
        EXPECT_EQ(WorkingCalendar::weekday(t), 1); // Sunday
    }
}

} // namespace
