#include "ModelBuilders.h"

#include "model/OLFilterUtil.h"
#include "model/OLMCoreDataFacade.h"
#include "support/LocalTime.h"

#include <QStringList>

#include <initializer_list>
#include <vector>

namespace {

using namespace OLMCoreDataFacade;

class Facade : public ModelTest {
protected:
    void TearDown() override
    {
        OLFilterUtil::sharedInstance().setFilter(nullptr);
        ModelTest::TearDown();
    }

    // A stopped hour's record whose identifier is the label, so rows name the record they describe.
    OLEintrag *labelled(const QString &label, Timestamp start, OLAuftrag *onJob = nullptr)
    {
        OLEintrag *made = record(onJob ? onJob : someJob, nullptr, start, start.addingSeconds(3600));
        made->setValue("uniqueIdentifier", label);
        return made;
    }

    // The records of the range as the context finds them with the current-filter predicate.
    std::vector<OLEintrag *> fetchedByPredicate(Timestamp from, Timestamp to, bool ascending) const
    {
        const Predicate range = setFilterPredicatesCalendarDots(from, to);
        const SortDescriptor byStart[] = {{QStringLiteral("startZeit"), ascending}};
        std::vector<OLEintrag *> records;
        for (ManagedObject *object : context->fetch(OLEintrag::entityName, &range, byStart))
            records.push_back(static_cast<OLEintrag *>(object));
        return records;
    }

    static QStringList identifiers(const Summaries &rows)
    {
        QStringList result;
        for (const QStringList &row : rows)
            result.push_back(row.value(0));
        return result;
    }

    OLAuftrag *someJob = job(QStringLiteral("Website"), client(QStringLiteral("ACME")));
};

TEST_F(Facade, JobsComeByNameDescendingWithEmptyTextsForMissingClientAndNote)
{
    EXPECT_EQ(alleAuftraegeInManagedObjectContext(*context), std::vector<OLAuftrag *>{someJob});

    OLAuftrag *bare = job(QStringLiteral("Archive"));
    OLAuftrag *archived = job(QStringLiteral("Zoo"), someJob->auftraggeber());
    archived->setArchiviert(true);
    someJob->setNotiz(QStringLiteral("Relaunch"));

    EXPECT_EQ(
        alleAuftraegeInManagedObjectContext(*context), (std::vector<OLAuftrag *>{archived, someJob, bare}));
    EXPECT_EQ(holeAuftraegeExtensionDataInManagedObjectContext(*context),
        (Summaries{
            {archived->uniqueIdentifier(), QStringLiteral("Zoo"), QStringLiteral("ACME"), QString()},
            {someJob->uniqueIdentifier(), QStringLiteral("Website"), QStringLiteral("ACME"),
                QStringLiteral("Relaunch")},
            {bare->uniqueIdentifier(), QStringLiteral("Archive"), QString(), QString()},
        }));
}

TEST_F(Facade, NoJobsGiveAnEmptyListNotNone)
{
    context->deleteObject(someJob);
    EXPECT_EQ(alleAuftraegeInManagedObjectContext(*context), std::vector<OLAuftrag *>{});
    EXPECT_TRUE(holeAuftraegeExtensionDataInManagedObjectContext(*context).isEmpty());
}

TEST_F(Facade, RangeKeepsBothEndsAndArchivedRecordsInStartOrder)
{
    const Timestamp from = localTime(2024, 5, 3, 8);
    const Timestamp to = localTime(2024, 5, 3, 18);
    EXPECT_EQ(eintraegeVonDatum(from, to, true, *context), std::vector<OLEintrag *>{});

    labelled(QStringLiteral("before"), from.addingSeconds(-1));
    OLEintrag *last = labelled(QStringLiteral("last"), to);
    OLEintrag *first = labelled(QStringLiteral("first"), from);
    OLEintrag *archived = labelled(QStringLiteral("archived"), localTime(2024, 5, 3, 12));
    archived->setArchiviert(true);
    OLEintrag *running = record(someJob, nullptr, localTime(2024, 5, 3, 9));
    OLEintrag *alsoAtNoon = labelled(QStringLiteral("also at noon"), localTime(2024, 5, 3, 12));
    labelled(QStringLiteral("after"), to.addingSeconds(1));
    record(someJob, nullptr, std::nullopt, to);

    EXPECT_EQ(eintraegeVonDatum(from, to, true, *context),
        (std::vector<OLEintrag *>{first, running, archived, alsoAtNoon, last}));
    EXPECT_EQ(eintraegeVonDatum(from, to, *context),
        (std::vector<OLEintrag *>{last, archived, alsoAtNoon, running, first}));
    EXPECT_EQ(eintraegeVonDatum(to, from, true, *context), std::vector<OLEintrag *>{});
    for (bool ascending : {true, false})
        EXPECT_EQ(eintraegeVonDatum(from, to, ascending, *context), fetchedByPredicate(from, to, ascending));
}

TEST_F(Facade, CurrentFilterNarrowsRangesDayMarksAndSummaries)
{
    OLAuftrag *other = job(QStringLiteral("Shop"));
    OLEintrag *morning = labelled(QStringLiteral("morning"), localTime(2024, 5, 5, 9));
    labelled(QStringLiteral("other"), localTime(2024, 5, 5, 10), other);
    OLEintrag *archived = labelled(QStringLiteral("archived"), localTime(2024, 5, 5, 11));
    archived->setArchiviert(true);
    labelled(QStringLiteral("other's day"), localTime(2024, 5, 4, 10), other);

    auto *filter = insert<OLFilter>();
    filter->setFilterAuftrag(someJob);
    OLFilterUtil::sharedInstance().setFilter(filter);
    Clock::fix(localTime(2024, 5, 5, 10));

    const Timestamp from = localTime(2024, 5, 4);
    const Timestamp to = localTime(2024, 5, 6);
    EXPECT_EQ(eintraegeVonDatum(from, to, true, *context), (std::vector<OLEintrag *>{morning, archived}));
    EXPECT_EQ(eintraegeVonDatum(from, to, true, *context), fetchedByPredicate(from, to, true));
    EXPECT_EQ(identifiers(holeEintraegeExtensionDataFuerAnzahlTage(2, *context)),
        (QStringList{QStringLiteral("morning"), QStringLiteral("archived")}));
    EXPECT_EQ(arrayWithBoolsForRecordsFrom(localTime(2024, 5, 4), localTime(2024, 5, 5, 23), *context),
        (std::vector<bool>{false, true}));
}

struct DayMarksCase {
    const char *name;
    Timestamp from;
    Timestamp to;
    std::vector<Timestamp> starts;
    std::size_t days;
    std::vector<std::size_t> marked;
};

TEST_F(Facade, DayMarksFollowCalendarDays)
{
    const DayMarksCase cases[] = {
        {"March, which ends with the change to summer time", localTime(2024, 3, 1),
            localTime(2024, 3, 31, 23, 59, 59),
            {localTime(2024, 3, 15, 8), localTime(2024, 3, 1), localTime(2024, 3, 31, 12),
                localTime(2024, 4, 1)},
            31, {0, 14, 30}},
        {"October, whose 27th lasts 25 hours", localTime(2024, 10, 1), localTime(2024, 10, 31, 23, 59, 59),
            {localTime(2024, 10, 27, 23, 30), localTime(2024, 10, 28), localTime(2024, 10, 31, 23, 59)}, 31,
            {26, 27, 30}},
        {"from the afternoon: the day of from is the first, its morning is not in the range",
            localTime(2024, 5, 3, 15), localTime(2024, 5, 5),
            {localTime(2024, 5, 3, 10), localTime(2024, 5, 5)}, 3, {2}},
        {"the day of from begins after to", localTime(2024, 5, 6, 10), localTime(2024, 5, 5, 23),
            {localTime(2024, 5, 5, 23)}, 0, {}},
    };
    for (const DayMarksCase &c : cases) {
        SCOPED_TRACE(c.name);
        context = ObjectContext::inMemory(chronellEntities());
        OLAuftrag *onJob = job(QStringLiteral("Website"));
        for (Timestamp start : c.starts)
            record(onJob, nullptr, start, start.addingSeconds(600));

        std::vector<bool> expected(c.days, false);
        for (std::size_t day : c.marked)
            expected[day] = true;
        EXPECT_EQ(arrayWithBoolsForRecordsFrom(c.from, c.to, *context), expected);
    }
}

struct LastDaysCase {
    const char *name;
    Timestamp now;
    int days;
    QStringList expected;
};

TEST_F(Facade, SummariesOfTheLastDaysGoByCalendarDaysOldestFirst)
{
    const std::pair<const char *, Timestamp> records[] = {
        {"2 May", localTime(2024, 5, 2, 12)},
        {"3 May 14:00", localTime(2024, 5, 3, 14)},
        {"3 May 09:00", localTime(2024, 5, 3, 9)},
        {"4 May 23:59:59", localTime(2024, 5, 4, 23, 59, 59)},
        {"4 May 00:00", localTime(2024, 5, 4)},
        {"between 4 and 5 May", localTime(2024, 5, 4, 23, 59, 59.5)},
        {"5 May 11:00", localTime(2024, 5, 5, 11)},
        {"5 May 07:00", localTime(2024, 5, 5, 7)},
        {"6 May", localTime(2024, 5, 6)},
        {"29 March", localTime(2024, 3, 29, 12)},
        {"30 March", localTime(2024, 3, 30, 12)},
        {"31 March", localTime(2024, 3, 31, 12)},
        {"1 April", localTime(2024, 4, 1, 12)},
        {"25 October", localTime(2024, 10, 25, 12)},
        {"26 October", localTime(2024, 10, 26, 12)},
        {"27 October", localTime(2024, 10, 27, 12)},
    };
    for (const auto &[label, start] : records)
        labelled(QString::fromLatin1(label), start);

    const QStringList fiveMay{QStringLiteral("5 May 07:00"), QStringLiteral("5 May 11:00")};
    const LastDaysCase cases[] = {
        {"three days at 10:00 on 5 May", localTime(2024, 5, 5, 10), 3,
            {QStringLiteral("3 May 09:00"), QStringLiteral("3 May 14:00"), QStringLiteral("4 May 00:00"),
                QStringLiteral("4 May 23:59:59"), QStringLiteral("5 May 07:00"),
                QStringLiteral("5 May 11:00")}},
        {"one day", localTime(2024, 5, 5, 10), 1, fiveMay},
        {"no days", localTime(2024, 5, 5, 10), 0, fiveMay},
        {"fewer than none", localTime(2024, 5, 5, 10), -4, fiveMay},
        // 24 hours before 00:30 on 1 April is 30 March: 31 March has 23 hours.
        {"just after the change to summer time", localTime(2024, 4, 1, 0, 30), 3,
            {QStringLiteral("30 March"), QStringLiteral("31 March"), QStringLiteral("1 April")}},
        // 24 hours before 23:30 on 27 October is still 27 October: that day has 25 hours.
        {"late on the day summer time ends", localTime(2024, 10, 27, 23, 30), 3,
            {QStringLiteral("25 October"), QStringLiteral("26 October"), QStringLiteral("27 October")}},
    };
    for (const LastDaysCase &c : cases) {
        SCOPED_TRACE(c.name);
        Clock::fix(c.now);
        EXPECT_EQ(identifiers(holeEintraegeExtensionDataFuerAnzahlTage(c.days, *context)), c.expected);
    }
}

TEST_F(Facade, SummariesOfADayAreItsRecordsRowsInStartOrder)
{
    OLAufgabe *design = task(QStringLiteral("Design"), someJob);
    OLEintrag *running = record(someJob, design, localTime(2024, 5, 3, 15));
    OLEintrag *stopped = record(someJob, nullptr, localTime(2024, 5, 3, 9), localTime(2024, 5, 3, 10));
    record(someJob, nullptr, localTime(2024, 5, 4, 9), localTime(2024, 5, 4, 10));

    const Summaries rows = holeEintraegeExtensionDataFuerTag(localTime(2024, 5, 3, 22), *context);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], stopped->erstelleArray());
    EXPECT_EQ(rows[1], running->erstelleArray());

    const QStringList &runningRow = rows[1];
    ASSERT_EQ(runningRow.size(), 11);
    EXPECT_EQ(runningRow.mid(0, 3),
        (QStringList{running->uniqueIdentifier(), QStringLiteral("Website"), QStringLiteral("Design")}));
    for (int index : {3, 4, 5})
        EXPECT_FALSE(runningRow[index].isEmpty()) << index;
    for (int index : {6, 7, 8})
        EXPECT_EQ(runningRow[index], QString()) << index;
    EXPECT_EQ(runningRow[9], QStringLiteral("ACME"));
}

TEST_F(Facade, RecordLookupMatchesAnyPartOfTheIdentifierAndTheExactOneTheWholeButNeitherTheEmptyText)
{
    OLEintrag *first
        = labelled(QStringLiteral("3f2a9c1e-0000-4000-8000-aaaaaaaaaaaa"), localTime(2024, 5, 3));
    OLEintrag *second
        = labelled(QStringLiteral("7b41d2f0-1111-4111-9111-bbbbbbbbbbbb"), localTime(2024, 5, 4));

    const std::pair<QString, OLEintrag *> cases[] = {
        {QStringLiteral("7b41d2f0-1111-4111-9111-bbbbbbbbbbbb"), second},
        {QStringLiteral("3F2A9C1E"), first},
        {QStringLiteral("4111-9111"), second},
        {QStringLiteral("ffff"), nullptr},
        {QString(), nullptr},
        {QStringLiteral(""), nullptr},
    };
    for (const auto &[identifier, expected] : cases) {
        SCOPED_TRACE(identifier.toStdString());
        EXPECT_EQ(eintragZuUUID(identifier, *context), expected);
    }

    // The exact lookup of a command URL takes the whole identifier alone, letter case aside.
    const std::pair<QString, OLEintrag *> exact[] = {
        {QStringLiteral("7b41d2f0-1111-4111-9111-bbbbbbbbbbbb"), second},
        {QStringLiteral("3F2A9C1E-0000-4000-8000-AAAAAAAAAAAA"), first},
        {QStringLiteral("4111-9111"), nullptr},
        {QString(), nullptr},
    };
    for (const auto &[identifier, expected] : exact) {
        SCOPED_TRACE(identifier.toStdString());
        EXPECT_EQ(eintragMitUUID(identifier, *context), expected);
    }
}

} // namespace
