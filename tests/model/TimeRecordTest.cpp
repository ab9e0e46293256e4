#include "ModelBuilders.h"

#include "model/OLMCoreDataFacade.h"
#include "settings/TimestampText.h"
#include "support/DecimalLiteral.h"
#include "support/LocalTime.h"
#include "util/DateTexts.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace {

class TimeRecords : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Clock::fix(localTime(2024, 3, 5, 14, 7, 30.5));
    }

    void singleRecordMode(bool on)
    {
        OLBenutzerEinstellungen::sharedInstance().setSingleRecordModeActivated(on);
    }

    const Timestamp presentMinute = localTime(2024, 3, 5, 14, 7);
    OLAuftraggeber *someClient = client(QStringLiteral("ACME"));
    OLAuftrag *someJob = job(QStringLiteral("Website"), someClient);
    OLAufgabe *someTask = task(QStringLiteral("Design"), someJob);
};

TEST_F(TimeRecords, NewRecordsStartAtThePresentMinuteAndAreSaved)
{
    using Create = std::function<Result<OLEintrag *>()>;
    OLAuftrag *otherJob = job(QStringLiteral("Other"));
    const std::pair<const char *, Create> ways[] = {
        {"erstelleNeuenEintragMitDelegate",
            [&] { return OLEintrag::erstelleNeuenEintragMitDelegate(nullptr, *context); }},
        {"erstelleNeuenEintrag", [&] { return OLEintrag::erstelleNeuenEintrag(nullptr, *context); }},
        {"erstelleNeuenEintragFuerAuftrag",
            [&] { return OLEintrag::erstelleNeuenEintragFuerAuftrag(nullptr, nullptr, *context); }},
    };
    for (const auto &[name, create] : ways) {
        SCOPED_TRACE(name);
        OLEintrag *created = saved(create());
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->startZeit(), presentMinute);
        EXPECT_EQ(created->stopZeit(), std::nullopt);
        EXPECT_EQ(created->auftrag(), nullptr);
        EXPECT_FALSE(context->hasChanges());
    }

    // Job and task are taken as given, even when the task belongs to another job; no client link.
    OLEintrag *booked = saved(OLEintrag::erstelleNeuenEintragFuerAuftrag(otherJob, someTask, *context));
    EXPECT_EQ(booked->auftrag(), otherJob);
    EXPECT_EQ(booked->aufgabe(), someTask);
    EXPECT_EQ(booked->auftraggeber(), nullptr);
}

TEST_F(TimeRecords, RecordEndedWithinTheMinuteItStartedHasEqualTimes)
{
    OLEintrag *created = saved(OLEintrag::erstelleNeuenEintrag(nullptr, *context));
    Clock::fix(localTime(2024, 3, 5, 14, 7, 59.9));
    EXPECT_TRUE(created->beendeZeitmessung().ok());
    EXPECT_EQ(created->stopZeit(), created->startZeit());
    EXPECT_FALSE(context->hasChanges());
}

// A record may start after the present minute (created on a day picked ahead in the calendar):
// every way of ending it gives a record of no length, saved, never a stop before its start.
TEST_F(TimeRecords, EndingARecordThatStartsLaterGivesItNoLength)
{
    using End = std::function<bool(OLEintrag *)>;
    const std::pair<const char *, End> ways[] = {
        {"beendeZeitmessung", [](OLEintrag *r) { return r->beendeZeitmessung().ok(); }},
        {"startStopEintrag", [](OLEintrag *r) { return OLEintrag::startStopEintrag(r, false).ok(); }},
        {"beendeAlleLaufendenEintraege",
            [&](OLEintrag *) {
                return OLEintrag::beendeAlleLaufendenEintraegeInManagedObjectContext(*context).ok();
            }},
    };
    for (const auto &[name, end] : ways) {
        SCOPED_TRACE(name);
        OLEintrag *tomorrow = record(someJob, someTask, localTime(2024, 3, 6, 9));
        tomorrow->setStundensatz(dec("80"));
        EXPECT_TRUE(end(tomorrow));
        EXPECT_EQ(tomorrow->stopZeit(), localTime(2024, 3, 6, 9));
        EXPECT_EQ(tomorrow->totalSeconds(), 0);
        EXPECT_TRUE(tomorrow->totalRevenue().isZero());
        EXPECT_FALSE(context->hasChanges());
    }
}

TEST_F(TimeRecords, StartStopEndsARunningRecordAndRestartsAStoppedOne)
{
    OLEintrag *running = record(someJob, someTask, localTime(2024, 3, 5, 9));
    EXPECT_EQ(saved(OLEintrag::startStopEintrag(running, false)), running);
    EXPECT_EQ(running->stopZeit(), presentMinute);

    OLEintrag *restarted = saved(OLEintrag::startStopEintrag(running, true));
    ASSERT_NE(restarted, running);
    EXPECT_EQ(restarted->auftrag(), someJob);
    EXPECT_EQ(restarted->aufgabe(), someTask);
    EXPECT_EQ(restarted->startZeit(), presentMinute);
    EXPECT_EQ(restarted->stopZeit(), std::nullopt);
    EXPECT_EQ(running->stopZeit(), presentMinute);
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(TimeRecords, RunningRecordsComeLatestStartFirstAndNoneWhenThereAreNone)
{
    record(someJob, nullptr, localTime(2024, 3, 4, 8), localTime(2024, 3, 4, 9));
    EXPECT_EQ(OLMCoreDataFacade::alleLaufendenEintraege(*context), std::nullopt);

    OLEintrag *earlier = record(someJob, nullptr, localTime(2024, 3, 5, 8));
    OLEintrag *later = record(someJob, nullptr, localTime(2024, 3, 5, 11));
    EXPECT_EQ(
        OLMCoreDataFacade::alleLaufendenEintraege(*context), (std::vector<OLEintrag *>{later, earlier}));
}

TEST_F(TimeRecords, EndingAllRunningRecordsLeavesStoppedOnesAlone)
{
    OLEintrag *stopped = record(someJob, nullptr, localTime(2024, 3, 4, 8), localTime(2024, 3, 4, 9));
    OLEintrag *first = record(someJob, nullptr, localTime(2024, 3, 5, 8));
    OLEintrag *second = record(nullptr, nullptr, localTime(2024, 3, 5, 11));
    EXPECT_TRUE(OLEintrag::beendeAlleLaufendenEintraegeInManagedObjectContext(*context).ok());
    EXPECT_EQ(first->stopZeit(), presentMinute);
    EXPECT_EQ(second->stopZeit(), presentMinute);
    EXPECT_EQ(stopped->stopZeit(), localTime(2024, 3, 4, 9));
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(TimeRecords, EveryWayOfCreatingARecordEndsTheRunningOnesOnlyInSingleRecordMode)
{
    using Create = std::function<Result<OLEintrag *>(OLEintrag * stoppedSource)>;
    const std::pair<const char *, Create> ways[] = {
        {"erstelleNeuenEintragMitDelegate",
            [&](OLEintrag *) { return OLEintrag::erstelleNeuenEintragMitDelegate(nullptr, *context); }},
        {"erstelleNeuenEintrag",
            [&](OLEintrag *) { return OLEintrag::erstelleNeuenEintrag(nullptr, *context); }},
        {"erstelleNeuenEintragFuerAuftrag",
            [&](OLEintrag *) {
                return OLEintrag::erstelleNeuenEintragFuerAuftrag(someJob, nullptr, *context);
            }},
        {"startStopEintrag", [&](OLEintrag *source) { return OLEintrag::startStopEintrag(source, false); }},
        {"dupliziereEintrag",
            [&](OLEintrag *source) { return OLEintrag::dupliziereEintrag(source, false, *context); }},
    };
    for (bool on : {false, true}) {
        for (const auto &[name, create] : ways) {
            SCOPED_TRACE(std::string(name) + (on ? " in single-record mode" : ""));
            singleRecordMode(on);
            OLEintrag *running = record(someJob, nullptr, localTime(2024, 3, 5, 8));
            OLEintrag *stoppedSource
                = record(someJob, nullptr, localTime(2024, 3, 4, 8), localTime(2024, 3, 4, 9));
            OLEintrag *created = saved(create(stoppedSource));
            ASSERT_NE(created, nullptr);
            EXPECT_EQ(running->stopZeit(), on ? std::optional(presentMinute) : std::nullopt);
            EXPECT_NE(created, running);
            // Close what this round left running, so that the next round starts clean.
            singleRecordMode(false);
            EXPECT_TRUE(OLEintrag::beendeAlleLaufendenEintraegeInManagedObjectContext(*context).ok());
        }
    }
}

TEST_F(TimeRecords, DuplicateRepeatsTheTimesOfDayOnThePresentDate)
{
    struct Case {
        const char *name;
        std::optional<Timestamp> start;
        std::optional<Timestamp> stop;
        std::optional<Timestamp> copyStart;
        std::optional<Timestamp> copyStop;
    };
    const Case cases[] = {
        {"stopped", localTime(2024, 2, 20, 9, 15, 20), localTime(2024, 2, 20, 17, 45),
            localTime(2024, 3, 5, 9, 15, 20), localTime(2024, 3, 5, 17, 45)},
        {"across midnight", localTime(2024, 2, 20, 22), localTime(2024, 2, 21, 1, 30),
            localTime(2024, 3, 5, 22), localTime(2024, 3, 5, 1, 30)},
        {"running", localTime(2024, 3, 1, 8), std::nullopt, localTime(2024, 3, 5, 8), std::nullopt},
        {"without start", std::nullopt, localTime(2024, 3, 1, 8), std::nullopt, localTime(2024, 3, 5, 8)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OLEintrag *source = record(someJob, nullptr, c.start, c.stop);
        OLEintrag *copy = saved(OLEintrag::dupliziereEintrag(source, false, *context));
        EXPECT_EQ(copy->startZeit(), c.copyStart);
        EXPECT_EQ(copy->stopZeit(), c.copyStop);
        EXPECT_EQ(source->stopZeit(), c.stop);
        EXPECT_FALSE(context->hasChanges());
    }
}

TEST_F(TimeRecords, DuplicateOfARunningRecordInSingleRecordModeEndsTheSourceAndRuns)
{
    singleRecordMode(true);
    OLEintrag *source = record(someJob, nullptr, localTime(2024, 3, 5, 8));
    OLEintrag *copy = saved(OLEintrag::dupliziereEintrag(source, false, *context));
    EXPECT_EQ(source->stopZeit(), presentMinute);
    EXPECT_EQ(copy->startZeit(), localTime(2024, 3, 5, 8));
    EXPECT_EQ(copy->stopZeit(), std::nullopt);
}

TEST_F(TimeRecords, DuplicateCopiesTaskJobAmountsAndNoteButNotTheDirectClientOrFlags)
{
    OLEintrag *source = record(someJob, someTask, localTime(2024, 3, 1, 8), localTime(2024, 3, 1, 9));
    source->setAuftraggeber(someClient);
    source->setStundensatz(Decimal::fromInt(90));
    source->setZuschlag(Decimal());
    source->setZuschlagTyp(1);
    source->setAbzugTyp(1); // without an amount the type stays behind
    source->setNotiz(QStringLiteral("Call"));
    source->setArchiviert(true);
    source->setMarkiert(true);

    OLEintrag *copy = saved(OLEintrag::dupliziereEintrag(source, true, *context));
    EXPECT_EQ(copy->aufgabe(), someTask);
    EXPECT_EQ(copy->auftrag(), someJob);
    EXPECT_EQ(copy->auftraggeber(), nullptr);
    EXPECT_EQ(copy->stundensatz(), Decimal::fromInt(90));
    EXPECT_EQ(copy->zuschlag(), Decimal());
    EXPECT_EQ(copy->zuschlagTyp(), 1);
    EXPECT_EQ(copy->abzug(), std::nullopt);
    EXPECT_TRUE(isAbsent(copy->value("abzugTyp")));
    EXPECT_EQ(copy->notiz(), QStringLiteral("Call"));
    EXPECT_FALSE(copy->getArchiviert());
    EXPECT_FALSE(copy->getMarkiert());

    // A record without a task keeps its job; a record without either gets neither.
    OLEintrag *jobOnly = saved(OLEintrag::dupliziereEintrag(record(someJob), false, *context));
    EXPECT_EQ(jobOnly->auftrag(), someJob);
    EXPECT_EQ(jobOnly->aufgabe(), nullptr);
    OLEintrag *unbooked = saved(OLEintrag::dupliziereEintrag(record(nullptr), false, *context));
    EXPECT_EQ(unbooked->auftrag(), nullptr);
    EXPECT_TRUE(isAbsent(unbooked->value("notiz")));
}

TEST_F(TimeRecords, AppliedRoundingTakesBothCodesFromTheFirstLevelWithACompleteRule)
{
    struct Level {
        std::optional<std::int32_t> modus;
        std::optional<std::int32_t> interval;
    };
    struct Case {
        const char *name;
        Level task;
        Level job;
        Level client;
        std::optional<OLLevelEntity::Rundung> applied;
    };
    const Case cases[] = {
        {"task rule", {1, 3}, {2, 5}, {}, OLLevelEntity::Rundung{1, 3}},
        {"task interval 0 passes to the job", {1, 0}, {2, 3}, {}, OLLevelEntity::Rundung{2, 3}},
        {"task without interval passes to the client", {1, std::nullopt}, {0, 3}, {7, 1},
            OLLevelEntity::Rundung{7, 1}},
        {"nothing complete", {0, 3}, {2, std::nullopt}, {std::nullopt, 4}, std::nullopt},
    };
    const auto apply = [](OLLevelEntity *level, const Level &codes) {
        level->setValue("rundungsModus", codes.modus ? Value(std::int64_t(*codes.modus)) : Value());
        level->setValue("rundungsInterval", codes.interval ? Value(std::int64_t(*codes.interval)) : Value());
    };
    OLEintrag *booked = record(someJob, someTask);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        apply(someTask, c.task);
        apply(someJob, c.job);
        apply(someClient, c.client);
        EXPECT_EQ(booked->angewandteRundung(), c.applied);
    }
    // Without a task the job is the first level.
    apply(someJob, {2, 3});
    EXPECT_EQ(record(someJob)->angewandteRundung(), (OLLevelEntity::Rundung{2, 3}));
    EXPECT_EQ(record(nullptr, someTask)->angewandteRundung(), std::nullopt);
}

TEST_F(TimeRecords, RoundedTimesFollowTheAppliedRule)
{
    someTask->setRundungsModus(1);
    someTask->setRundungsInterval(3); // up to 15 minutes
    OLEintrag *booked
        = record(someJob, someTask, localTime(2024, 3, 5, 10, 7), localTime(2024, 3, 5, 10, 52));
    EXPECT_EQ(booked->gerundeteStartZeit(), localTime(2024, 3, 5, 10, 15));
    EXPECT_EQ(booked->gerundeteStopZeit(), localTime(2024, 3, 5, 11));
    EXPECT_EQ(booked->value("gerundeteStopZeit"), Value(localTime(2024, 3, 5, 11)));

    OLEintrag *unrounded = record(
        job(QStringLiteral("Plain")), nullptr, localTime(2024, 3, 5, 10, 7), localTime(2024, 3, 5, 10, 52));
    EXPECT_EQ(unrounded->gerundeteStartZeit(), localTime(2024, 3, 5, 10, 7));
    EXPECT_EQ(unrounded->gerundeteStopZeit(), localTime(2024, 3, 5, 10, 52));

    OLEintrag *running = record(someJob, someTask, localTime(2024, 3, 5, 10, 7));
    EXPECT_EQ(running->gerundeteStopZeit(), std::nullopt);
    EXPECT_TRUE(isAbsent(running->value("gerundeteStopZeit")));
    EXPECT_EQ(record(someJob, someTask)->gerundeteStartZeit(), std::nullopt);
}

TEST_F(TimeRecords, WidgetRowHasElevenTextsWithRoundedTimesAndEmptyPlacesForWhatIsMissing)
{
    someTask->setRundungsModus(1);
    someTask->setRundungsInterval(3);
    const Timestamp roundedStart = localTime(2024, 3, 5, 10, 15);
    const Timestamp roundedStop = localTime(2024, 3, 5, 11);
    OLEintrag *booked
        = record(someJob, someTask, localTime(2024, 3, 5, 10, 7), localTime(2024, 3, 5, 10, 52));
    for (bool twentyFourHours : {false, true}) {
        SCOPED_TRACE(twentyFourHours ? "24h" : "locale");
        OLBenutzerEinstellungen::sharedInstance().setZeitFormat24h(twentyFourHours);
        const QStringList row = booked->erstelleArray();
        EXPECT_EQ(row,
            (QStringList{booked->uniqueIdentifier(), QStringLiteral("Website"), QStringLiteral("Design"),
                formattedShortDateString(roundedStart), formattedShortTimestampString(roundedStart),
                formattedShortDateAndTimeStringLocalFormat(roundedStart),
                formattedShortDateString(roundedStop), formattedShortTimestampString(roundedStop),
                formattedShortDateAndTimeStringLocalFormat(roundedStop), QStringLiteral("ACME"),
                QStringLiteral("00h 45m")}));
        EXPECT_EQ(row[4],
            twentyFourHours ? QStringLiteral("10:15")
                            : formattedShortTimestampStringLocalFormat(roundedStart));
    }
    OLBenutzerEinstellungen::sharedInstance().setZeitFormat24h(false);

    const QStringList bare = record(nullptr)->erstelleArray();
    ASSERT_EQ(bare.size(), 11);
    for (qsizetype i = 1; i < 10; ++i)
        EXPECT_EQ(bare[i], QString()) << "element " << i;
    EXPECT_EQ(bare[10], QStringLiteral("00h 00m")); // no start and no stop: the present minute so far

    const QStringList running = record(someJob, nullptr, localTime(2024, 3, 5, 10, 7))->erstelleArray();
    EXPECT_FALSE(running[5].isEmpty());
    EXPECT_EQ(running[2], QString());
    EXPECT_EQ(running[6] + running[7] + running[8], QString());
}

} // namespace
