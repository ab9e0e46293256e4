/*
 * Tests how records and the client, job and task levels compute duration, hours and revenue. It
 * covers rounding rules, timed or money surcharges and deductions per record, running records
 * measured against the fixed clock, and texts per locale. It also covers totals across the
 * hierarchy with and without a snapshot, filtered totals under the shared filter, and the table of
 * totals built from a whole context. The fixture's TearDown clears the shared filter so that a
 * filter set in one test does not reach the next.
 */
#include "model/ModelBuilders.h"
#include "model/OLFilterUtil.h"
#include "model/OLSummenTabelle.h"

#include "support/DecimalLiteral.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"

namespace {

class DurationRevenue : public ModelTest {
protected:
    void TearDown() override
    {
        OLFilterUtil::sharedInstance().setFilter(nullptr);
        ModelTest::TearDown();
    }

    OLAuftraggeber *acme = client(QStringLiteral("ACME"));
    OLAuftrag *website = job(QStringLiteral("Website"), acme);
    OLAufgabe *design = task(QStringLiteral("Design"), website);
};

// One stopped record on 5 March 2024 under the task, with the levels' rules and amounts a case gives.
TEST_F(DurationRevenue, RecordDurationAndRevenue)
{
    // An optional amount with its type; in the rows, type 0 acts as money and type 1 as minutes.
    struct Amount {
        std::optional<Decimal> amount;
        std::int32_t type = 0;
    };
    // A rounding mode and interval as set on a task or a job; zeros in both give unrounded
    // durations in the rows.
    struct Rule {
        std::int32_t modus = 0, interval = 0;
    };
    // Hours are seconds / 3600 at full precision, and the rounded hours keep two places. Revenue
    // uses the exact hours and the rounded revenue uses the rounded hours, so 20 minutes at 100
    // gives 33.33 and 0.33 × 100 = 33. Timed amounts move the duration: 2700 + 15 × 60 − 5 × 60 =
    // 3300. Money amounts change revenue even without a rate (−5), and a stop before the start
    // gives negative figures with a 00h 00m text.
    const struct {
        const char *name;
        int startHour, startMinute, stopHour, stopMinute;
        Rule taskRule, jobRule;
        std::optional<Decimal> rate;
        Amount taskSurcharge, jobDeduction;
        double seconds;
        Decimal hours, hoursRounded, revenue, revenueRounded;
        const char *hoursText;
    } cases[] = {
        {"09:00 to 10:30 at 80", 9, 0, 10, 30, {}, {}, dec("80"), {}, {}, 5400, dec("1.5"), dec("1.5"),
            dec("120"), dec("120"), "01h 30m"},
        {"rounded up to 15 minutes", 10, 7, 10, 52, {1, 3}, {}, {}, {}, {}, 2700, dec("0.75"), dec("0.75"),
            dec("0"), dec("0"), "00h 45m"},
        {"with a timed task surcharge and job deduction", 10, 7, 10, 52, {1, 3}, {}, {}, {dec("15"), 1},
            {dec("5"), 1}, 3300, dec("0.91666666666666666666666666666666666667"), dec("0.92"), dec("0"),
            dec("0"), "00h 55m"},
        {"20 minutes at 100", 9, 0, 9, 20, {}, {}, dec("100"), {}, {}, 1200,
            dec("0.33333333333333333333333333333333333333"), dec("0.33"), dec("33.33"), dec("33"), "00h 20m"},
        {"no rate, money deduction", 9, 0, 10, 0, {}, {}, {}, {}, {dec("5"), 0}, 3600, dec("1"), dec("1"),
            dec("-5"), dec("-5"), "01h 00m"},
        {"money surcharge and rate", 9, 0, 10, 0, {}, {}, dec("50"), {dec("7.5"), 0}, {}, 3600, dec("1"),
            dec("1"), dec("57.5"), dec("57.5"), "01h 00m"},
        {"stop before start", 10, 0, 9, 0, {}, {}, dec("80"), {}, {}, -3600, dec("-1"), dec("-1"), dec("-80"),
            dec("-80"), "00h 00m"},
        // Start up to 10:15 and stop down to 10:00 would bill a quarter hour less than nothing.
        {"13 minutes rounded start up, stop down", 10, 1, 10, 14, {5, 3}, {}, dec("80"), {}, {}, 0, dec("0"),
            dec("0"), dec("0"), dec("0"), "00h 00m"},
        {"both rounding codes from the job", 10, 7, 10, 52, {1, 0}, {2, 3}, {}, {}, {}, 2700, dec("0.75"),
            dec("0.75"), dec("0"), dec("0"), "00h 45m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both rules are set in every row. In the last row, the task's mode 1 with interval 0 next
        // to the job's 2 and 3 gives the same 2700 seconds as the task's own 1/3 rule.
        design->setRundungsModus(c.taskRule.modus);
        design->setRundungsInterval(c.taskRule.interval);
        website->setRundungsModus(c.jobRule.modus);
        website->setRundungsInterval(c.jobRule.interval);
        design->setZuschlag(c.taskSurcharge.amount);
        design->setZuschlagTyp(c.taskSurcharge.type);
        website->setAbzug(c.jobDeduction.amount);
        website->setAbzugTyp(c.jobDeduction.type);
        // A fresh record per row, deleted at the end of the row, so figures do not pile up across
        // rows.
        OLEintrag *r = record(website, design, localTime(2024, 3, 5, c.startHour, c.startMinute),
            localTime(2024, 3, 5, c.stopHour, c.stopMinute));
        // An empty optional leaves the record without a rate, which gives revenue 0 unless a money
        // amount applies.
        r->setStundensatz(c.rate);

        EXPECT_EQ(r->totalSeconds(), c.seconds);
        EXPECT_EQ(r->totalHours(), c.hours);
        EXPECT_EQ(r->totalHoursRoundedDecimal(), c.hoursRounded);
        EXPECT_EQ(r->totalRevenue(), c.revenue);
        EXPECT_EQ(r->totalRevenueDecimal(), c.revenueRounded);
        EXPECT_EQ(r->totalHoursString(), QString::fromLatin1(c.hoursText));
        // Column 10 of the record's exported row carries the same hours text.
        EXPECT_EQ(r->erstelleArray().at(10), QString::fromLatin1(c.hoursText));
        context->deleteObject(r);
    }
}

TEST_F(DurationRevenue, TextsOfDurationAndRevenue)
{
    // One and a half hours at 80 gives 120 in both locales.
    OLEintrag *r = record(website, design, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 10, 30));
    r->setStundensatz(dec("80"));
    // Between the locales only the decimal separator, the currency placement and the date order
    // differ; the hh:mm export is the same.
    const struct {
        const char *locale;
        const char *export_, *decimalExport, *withSymbol, *revenue, *revenueWithCurrency, *beginDate;
    } cases[] = {
        {"en_US", "01:30", "1.50", "1.50h", "120.00", "$120.00", "3/5/24"},
        {"de_DE", "01:30", "1,50", "1,50h", "120,00", "120,00\u00A0€", "05.03.24"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        UserLocale::set(QString::fromLatin1(c.locale));
        EXPECT_EQ(r->totalHoursStringForExport(), QString::fromUtf8(c.export_));
        EXPECT_EQ(r->totalHoursDecimalStringForExport(), QString::fromUtf8(c.decimalExport));
        EXPECT_EQ(r->totalHoursDecimalStringWithSymbol(), QString::fromUtf8(c.withSymbol));
        EXPECT_EQ(r->totalRevenueString(), QString::fromUtf8(c.revenue));
        EXPECT_EQ(r->totalRevenueWithCurrency(), QString::fromUtf8(c.revenueWithCurrency));
        EXPECT_EQ(r->totalRevenueDecimalString(), QString::fromUtf8(c.revenue));
        EXPECT_EQ(r->beginShortDateString(), QString::fromUtf8(c.beginDate));
        // Start and stop fall on one day, so both short dates are equal.
        EXPECT_EQ(r->endShortDateString(), QString::fromUtf8(c.beginDate));
        EXPECT_EQ(r->value("totalRevenueWithCurrency"), Value(QString::fromUtf8(c.revenueWithCurrency)));
    }
    OLEintrag *running = record(website, design, localTime(2024, 3, 5, 9));
    // With no stop there is no end date, and a record with no start has no begin date.
    EXPECT_EQ(running->endShortDateString(), QString());
    EXPECT_EQ(record(website)->beginShortDateString(), QString());
}

TEST_F(DurationRevenue, RunningRecordsCountToThePresentMoment)
{
    const Timestamp started = localTime(2024, 3, 5, 9, 15);
    OLEintrag *running = record(website, nullptr, started);
    // A running record's duration is the fixed clock minus its start, fractions of a second
    // included.
    Clock::fix(started.addingSeconds(12.5));
    EXPECT_EQ(running->totalSeconds(), 12.5);
    Clock::fix(started.addingSeconds(59));
    EXPECT_EQ(running->totalSeconds(), 59);
    EXPECT_EQ(running->value("totalSeconds"), Value(59.0));
    Clock::fix(started.addingSeconds(3 * 3600 + 61));
    // 3 h 1 min 1 s shows as 03h 01m; the odd second does not appear.
    EXPECT_EQ(running->totalHoursString(), QStringLiteral("03h 01m"));

    // Without a start, from the present minute; without a stop as well, to the present moment.
    OLEintrag *noStart = record(website, nullptr, std::nullopt, started.addingSeconds(4 * 3600));
    // The clock reads 12:16:01, so the missing start becomes 12:16:00, and 13:15 − 12:16 = 59
    // minutes = 14400 − 10860 seconds.
    EXPECT_EQ(noStart->totalSeconds(), 4 * 3600 - (3 * 3600 + 60));
    // From 12:16:00 to the clock's 12:16:01 is one second.
    EXPECT_EQ(record(website)->totalSeconds(), 1);
}

TEST_F(DurationRevenue, SurchargesApplyOncePerRecordWhicheverLevelTheyComeFrom)
{
    // With no surcharge type set, the 10 acts as money and is added to each record under the job,
    // three times in all.
    website->setZuschlag(dec("10"));
    website->setStundensatz(dec("60"));
    for (int hour : {9, 11, 14})
        record(website, nullptr, localTime(2024, 3, 5, hour), localTime(2024, 3, 5, hour, 30));
    EXPECT_EQ(website->totalRevenue(), dec("120")); // 3 × 30 + 3 × 10
    EXPECT_EQ(website->totalRevenueDecimal(), dec("120"));
    // The client's total includes the surcharges applied through its job.
    EXPECT_EQ(acme->totalRevenue(), dec("120"));

    // At 10 minutes each, every 30-minute record counts 2400 seconds, 7200 in all; 2 hours × 60
    // again gives 120.
    website->setZuschlagTyp(1); // now 10 minutes on each record
    EXPECT_EQ(website->totalSeconds(), 3 * (1800 + 600));
    EXPECT_EQ(website->totalRevenue(), dec("120"));
    EXPECT_EQ(website->totalHoursString(), QStringLiteral("02h 00m"));
}

TEST_F(DurationRevenue, TotalsOfTasksJobsAndClients)
{
    // The records carry no rate of their own and take their job's, so each website record earns
    // 100 an hour and the Support hour earns 50.
    website->setStundensatz(dec("100"));
    OLAuftrag *support = job(QStringLiteral("Support"), acme);
    support->setStundensatz(dec("50"));
    // 20 minutes each: 33.33 from the exact hours, 33.00 from the rounded ones.
    record(website, design, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 9, 20));
    record(website, design, localTime(2024, 3, 5, 10), localTime(2024, 3, 5, 10, 20));
    record(website, nullptr, localTime(2024, 3, 5, 11), localTime(2024, 3, 5, 11, 20));
    OLEintrag *supportHour = record(support, nullptr, localTime(2024, 3, 6, 9), localTime(2024, 3, 6, 10));
    // Filed under the client only: no job, so not among the client's totals.
    OLEintrag *direct = record(nullptr, nullptr, localTime(2024, 3, 7, 9), localTime(2024, 3, 7, 17));
    direct->setAuftraggeber(acme);
    direct->setStundensatz(dec("100"));

    // Level revenues add up per-record figures. Three records of 33.33 give 99.99, and three of 33
    // give 99. The client adds the Support hour's 50, giving 149.99 and 149.
    const struct {
        const char *name;
        const OLLevelEntity *level;
        double seconds;
        Decimal revenue, revenueRounded;
        const char *hoursText;
    } cases[] = {
        {"task", design, 2400, dec("66.66"), dec("66"), "00h 40m"},
        {"job with and without task", website, 3600, dec("99.99"), dec("99"), "01h 00m"},
        {"other job", support, 3600, dec("50"), dec("50"), "01h 00m"},
        {"client", acme, 7200, dec("149.99"), dec("149"), "02h 00m"},
    };
    // Read anew each time, and kept by a snapshot for one output.
    for (const bool snapshot : {false, true}) {
        // A snapshot engaged around the inner loop must give the same figures as reading anew.
        std::optional<OLLevelEntity::TotalsSnapshot> kept;
        if (snapshot)
            kept.emplace();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (snapshot ? ", in a snapshot" : ""));
            EXPECT_EQ(c.level->totalSeconds(), c.seconds);
            // totalHours is the seconds divided by 3600 in Decimal, e.g. 2400 / 3600 for the task.
            EXPECT_EQ(c.level->totalHours(), Decimal::fromDouble(c.seconds) / Decimal::fromInt(3600));
            EXPECT_EQ(c.level->totalRevenue(), c.revenue);
            EXPECT_EQ(c.level->totalRevenueDecimal(), c.revenueRounded);
            EXPECT_EQ(c.level->totalHoursString(), QString::fromLatin1(c.hoursText));
            EXPECT_EQ(c.level->value("totalRevenue"), Value(c.revenue));
        }
    }
    // A snapshot keeps what it read while it lives; after it the totals follow the records again.
    {
        // While kept lives, moving the Support stop to 11:00 leaves the client at 7200. Once kept
        // is destroyed the extra hour shows up: 10800.
        const OLLevelEntity::TotalsSnapshot kept;
        EXPECT_EQ(acme->totalSeconds(), 7200);
        supportHour->setStopZeit(localTime(2024, 3, 6, 11));
        EXPECT_EQ(acme->totalSeconds(), 7200);
    }
    EXPECT_EQ(acme->totalSeconds(), 10800);
    // After the change, the Support job has two hours at 50.
    EXPECT_EQ(support->totalRevenue(), dec("100"));
    // A task with no records gives zero seconds, a default Decimal revenue and 00h 00m.
    const OLAufgabe *empty = task(QStringLiteral("Empty"), website);
    EXPECT_EQ(empty->totalSeconds(), 0);
    EXPECT_EQ(empty->totalRevenue(), Decimal());
    EXPECT_EQ(empty->totalHoursString(), QStringLiteral("00h 00m"));
}

TEST_F(DurationRevenue, FilteredTotalsLeaveArchivedRecordsOutOnlyUnderAFilter)
{
    OLAuftrag *support = job(QStringLiteral("Support"), acme);
    // Without a filter the archived half hour counts: design 3600 + 1800 = 5400, and the client
    // adds Support's 7200, giving 12600 seconds = 3.5 hours.
    OLEintrag *kept = record(website, design, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 10));
    OLEintrag *archived = record(website, design, localTime(2024, 3, 5, 11), localTime(2024, 3, 5, 11, 30));
    archived->setArchiviert(true);
    record(support, nullptr, localTime(2024, 3, 5, 14), localTime(2024, 3, 5, 16));

    EXPECT_EQ(website->eintraegeFiltered().size(), 2u);
    EXPECT_EQ(website->totalSecondsFiltered(), website->totalSeconds());
    EXPECT_EQ(design->totalSecondsFiltered(), 5400);
    EXPECT_EQ(acme->totalSecondsFiltered(), 5400 + 7200);
    EXPECT_EQ(acme->totalHoursFiltered(), dec("3.5"));

    // Once the shared filter is set, filtered totals leave the archived record out; unfiltered
    // totals still include it.
    OLFilter *filter = OLFilter::erstellen(*context);
    OLFilterUtil::sharedInstance().setFilter(filter);
    EXPECT_EQ(website->eintraegeFiltered(), std::vector<OLEintrag *>{kept});
    EXPECT_EQ(design->totalSecondsFiltered(), 3600);
    EXPECT_EQ(acme->totalSecondsFiltered(), 3600 + 7200);
    EXPECT_EQ(website->totalSeconds(), 5400); // unfiltered totals keep everything

    // Narrowing the filter to the Website job leaves only its unarchived hour on the client and
    // nothing on Support.
    filter->setFilterAuftrag(website);
    EXPECT_EQ(acme->totalSecondsFiltered(), 3600);
    EXPECT_EQ(support->value("totalSecondsFiltered"), Value(0.0));
    // Through value(), the filtered hours come back as a Decimal.
    EXPECT_EQ(acme->value("totalHoursFiltered"), Value(dec("1")));
}

TEST_F(DurationRevenue, TableOfTotalsGivesEachLevelsOwnFiguresExactly)
{
    // The fixed clock gives the running record 40 minutes 7.25 seconds, so the totals carry
    // fractions of a second.
    Clock::fix(localTime(2024, 3, 6, 12, 0, 7.25));
    website->setStundensatz(dec("95"));
    design->setZuschlag(dec("0.01")); // 0.6 seconds on each record of the task
    design->setZuschlagTyp(1);
    OLAuftrag *support = job(QStringLiteral("Support"), acme);
    OLAufgabe *elsewhere = task(QStringLiteral("Elsewhere"), support);
    OLAuftraggeber *other = client(QStringLiteral("Other"));
    OLAuftrag *otherJob = job(QStringLiteral("Other job"), other);
    // Start at hour 8 + i, minute 3i, and stop at hour 9 + i, minute 7i give lengths of 60 + 4i
    // minutes; every odd record is also on the task.
    for (int i = 0; i < 7; ++i)
        record(website, i % 2 ? design : nullptr, localTime(2024, 3, 5, 8 + i, 3 * i),
            localTime(2024, 3, 5, 9 + i, 7 * i));
    record(website, nullptr, localTime(2024, 3, 6, 11, 20)); // running
    record(support, elsewhere, localTime(2024, 3, 5, 8), localTime(2024, 3, 5, 8, 40));
    record(support, design, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 9, 20)); // task of another job
    // Filed under the client without a job.
    record(nullptr, nullptr, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 10))->setAuftraggeber(acme);
    record(otherJob, nullptr, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 10));

    // One table built for the whole context must give each level the same seconds, revenue and
    // rounded revenue as that level computes on its own.
    const OLSummenTabelle table = OLSummenTabelle::fuerKontext(*context);
    for (const OLLevelEntity *level : std::initializer_list<const OLLevelEntity *>{
             acme, other, website, support, otherJob, design, elsewhere}) {
        SCOPED_TRACE(level->name().toStdString());
        const OLBillableEntity::Summen own = level->summen();
        EXPECT_EQ(table.summen(level).totalSeconds, own.totalSeconds);
        EXPECT_EQ(table.summen(level).totalRevenue, own.totalRevenue);
        EXPECT_EQ(table.summen(level).totalRevenueDecimal, own.totalRevenueDecimal);
        EXPECT_EQ(own.totalSeconds, level->totalSeconds());
        EXPECT_EQ(own.totalRevenue, level->totalRevenue());
    }
    // A nonzero client total, so the equalities above are not met by two zeros.
    EXPECT_GT(table.summen(acme).totalSeconds, 0);

    // Given only the clients, their jobs count as given too; a level not given reads zero.
    const OLSummenTabelle clientsOnly({&other, 1}, {}, {});
    // 3600 is the one hour recorded on the Other client's job.
    EXPECT_EQ(clientsOnly.summen(otherJob).totalSeconds, 3600);
    EXPECT_EQ(clientsOnly.summen(acme).totalSeconds, 0);
}

} // namespace
