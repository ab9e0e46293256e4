// Importing rows into a store: our own CSV export read back gives the same records, names meet the
// store's levels by equal names, nothing is imported twice, rates go only to new levels, and a
// failed save leaves the store and the context as they were.
#include "import/RecordImport.h"
#include "import/ImportPlanner.h"
#include "import/ImportReader.h"
#include "model/ModelBuilders.h"
#include "reports/OLExportUtil.h"
#include "support/DecimalLiteral.h"
#include "support/FailingStore.h"
#include "support/LocalTime.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What a record amounts to, as the user sees it in the list.
struct Seen {
    // A running record has no stop. It then shows seconds -1 and zero revenue, so a running record
    // compares equal only to another running one.
    std::optional<Timestamp> start, stop;
    double seconds;
    Decimal revenue;
    QString note, client, job, task;
    // The defaulted comparison checks every field, so vectors of Seen can be compared whole with
    // EXPECT_EQ.
    bool operator==(const Seen &) const = default;
};

// Gives gtest a readable line for each record when vectors differ.
void PrintTo(const Seen &seen, std::ostream *out)
{
    *out << seen.client.toStdString() << "/" << seen.job.toStdString() << "/" << seen.task.toStdString()
         << " " << seen.seconds << "s " << seen.revenue.toString() << " \"" << seen.note.toStdString() << '"';
}

std::vector<Seen> seen(const ObjectContext &context)
{
    std::vector<Seen> all;
    for (ManagedObject *object : context.fetch(OLEintrag::entityName)) {
        const auto *record = static_cast<const OLEintrag *>(object);
        const OLAuftrag *job = record->auftrag();
        // A record without a job can carry its client directly, so the client is looked for on the
        // job first and then on the record.
        const OLAuftraggeber *client = job ? job->auftraggeber() : record->auftraggeber();
        all.push_back(
            {record->startZeit(), record->stopZeit(), record->stopZeit() ? record->totalSeconds() : -1,
                record->stopZeit() ? record->totalRevenue() : Decimal(), record->notiz(),
                client ? client->name() : QString(), job ? job->name() : QString(),
                record->aufgabe() ? record->aufgabe()->name() : QString()});
    }
    // Sorting by start makes two stores comparable whatever order fetch returns. An empty start
    // sorts first.
    std::sort(all.begin(), all.end(), [](const Seen &a, const Seen &b) { return a.start < b.start; });
    return all;
}

// The same without the names, which the store's levels spell their own way.
std::vector<Seen> billed(std::vector<Seen> records)
{
    // Only the names are cleared, so times, durations, revenue and notes are still compared.
    for (Seen &record : records)
        record.client = record.job = record.task = QString();
    return records;
}

class RecordImportTest : public ModelTest {
protected:
    // The clock is fixed at noon on the day the last record starts at 11:00, so that running
    // record has a defined elapsed time. Acme has rate 80 and a note. Website belongs to Acme,
    // with task Design carrying a surcharge of 15, type 1. Intern has no client.
    void SetUp() override
    {
        ModelTest::SetUp();
        Clock::fix(localTime(2024, 3, 6, 12, 0));
        auto *acme = client("Acme");
        acme->setStundensatz(dec("80"));
        acme->setNotiz(QStringLiteral("Hauptstraße 1, Berlin"));
        auto *website = job("Website", acme);
        auto *design = task("Design", website);
        design->setZuschlag(dec("15"));
        design->setZuschlagTyp(1);
        auto *intern = job("Intern");

        history.push_back(
            record(website, design, localTime(2024, 3, 4, 9, 0), localTime(2024, 3, 4, 10, 30)));
        // The semicolon and the comma make the export quote the note under either separator.
        history.back()->setNotiz(QStringLiteral("Entwurf; erste Fassung, mit Kunde"));
        history.push_back(
            record(website, nullptr, localTime(2024, 3, 4, 11, 0), localTime(2024, 3, 4, 11, 20)));
        // This record's own rate and surcharge override the 80 it would take from Acme.
        history.back()->setStundensatz(dec("100"));
        history.back()->setZuschlag(dec("2.5"));
        history.push_back(
            record(intern, nullptr, localTime(2024, 3, 5, 13, 0), localTime(2024, 3, 5, 14, 0)));
        history.push_back(record(website, nullptr, localTime(2024, 3, 6, 11, 0)));
    }

    // Our export of the records, read back.
    ImportFile exported(std::span<OLEintrag *const> records, ReportChoices choices = {}) const
    {
        // Writes our CSV export with OLExportUtil and reads it back as ImportKind::csv. The locale
        // set by the caller at that moment shapes the text.
        Result<ImportFile> file
            = ImportReader::read(OLExportUtil::csvExportText(records, choices), ImportKind::csv, {});
        EXPECT_TRUE(file.ok()) << (file.ok() ? "" : file.error().message.toStdString());
        return file.ok() ? std::move(file).value() : ImportFile{};
    }

    static Status importInto(ObjectContext &target, const ImportFile &file)
    {
        // Plans against the target store first, so the plan already knows which levels and records
        // exist there.
        return RecordImport::run(target, ImportPlanner::plan(target, file));
    }

    std::vector<OLEintrag *> history;
    // An empty in-memory store with the same entities, the target of most imports.
    std::unique_ptr<ObjectContext> fresh = ObjectContext::inMemory(chronellEntities());
};

TEST_F(RecordImportTest, OurExportReadBackGivesTheSameRecordsDurationsAndNotes)
{
    struct Form {
        const char *name;
        ReportChoices choices;
        const char *locale;
    };
    const Form forms[] = {{"comma, clock", {false, true, true}, "en_US"},
        {"semicolon, decimal hours", {true, true, false}, "en_US"},
        {"German", {false, true, false}, "de_DE"}};
    for (const Form &form : forms) {
        // UserLocale::set stays in effect after the loop body, so each form sets its own locale
        // before exporting.
        UserLocale::set(QString::fromLatin1(form.locale));
        const ImportFile file = exported(history, form.choices);
        EXPECT_TRUE(file.refused.empty()) << form.name;
        auto target = ObjectContext::inMemory(chronellEntities());
        ASSERT_TRUE(importInto(*target, file).ok()) << form.name;
        // The running record must come back running too.
        EXPECT_EQ(seen(*target), seen(*context)) << form.name;
        EXPECT_EQ(target->count(OLAuftraggeber::entityName), 1u) << form.name;
        // One client and two jobs: rows naming the same level create it once.
        EXPECT_EQ(target->count(OLAuftrag::entityName), 2u) << form.name;
    }
}

TEST_F(RecordImportTest, ANewClientTakesItsAddressAndANewJobTheFirstRateOfTheFile)
{
    ASSERT_TRUE(importInto(*fresh, exported(history)).ok());
    const auto clients = fresh->fetch(OLAuftraggeber::entityName);
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(static_cast<OLAuftraggeber *>(clients[0])->notiz(), "Hauptstraße 1, Berlin");
    for (ManagedObject *object : fresh->fetch(OLAuftrag::entityName)) {
        auto *job = static_cast<OLAuftrag *>(object);
        // Website's rows carry 80 and then 100. The new job takes 80, from its first row. Intern's
        // rows carry no rate, so its rate stays unset.
        EXPECT_EQ(job->stundensatz(), job->name() == "Website" ? std::optional(dec("80")) : std::nullopt);
    }
}

TEST_F(RecordImportTest, ImportingTwiceOrAnOverlappingLaterExportAddsOnlyWhatIsNew)
{
    // The first two records go in first. The whole export then overlaps them.
    ASSERT_TRUE(importInto(*fresh, exported(std::span(history).first(2))).ok());
    EXPECT_EQ(fresh->count(OLEintrag::entityName), 2u);

    const ImportFile whole = exported(history);
    const ImportPlan later = ImportPlanner::plan(*fresh, whole);
    EXPECT_EQ(later.alreadyImported, 2);
    EXPECT_EQ(later.records.size(), 2u);
    // Acme already exists from the first import, so no client is planned.
    EXPECT_EQ(later.clients.size(), 0u);
    ASSERT_TRUE(RecordImport::run(*fresh, later).ok());
    EXPECT_EQ(seen(*fresh), seen(*context));

    const ImportPlan again = ImportPlanner::plan(*fresh, whole);
    EXPECT_EQ(again.records.size(), 0u);
    // Planning again against the updated store finds all four and plans none.
    EXPECT_EQ(again.alreadyImported, 4);

    // Two equal records of one file are two records, and stay two on the next import.
    std::vector<OLEintrag *> twins = {history[2], history[2]};
    auto target = ObjectContext::inMemory(chronellEntities());
    ASSERT_TRUE(importInto(*target, exported(twins)).ok());
    ASSERT_TRUE(importInto(*target, exported(twins)).ok());
    EXPECT_EQ(target->count(OLEintrag::entityName), 2u);
}

TEST_F(RecordImportTest, NamesMeetTheStoresLevelsByEqualNamesAndExistingRatesStay)
{
    auto *acme = static_cast<OLAuftraggeber *>(fresh->insertNewObject(OLAuftraggeber::entityName));
    acme->setName(QStringLiteral("ACME"));
    auto *website = static_cast<OLAuftrag *>(fresh->insertNewObject(OLAuftrag::entityName));
    website->setName(QStringLiteral("website"));
    website->setAuftraggeber(acme);
    website->setStundensatz(dec("90"));
    auto *design = static_cast<OLAufgabe *>(fresh->insertNewObject(OLAufgabe::entityName));
    design->setName(QStringLiteral("Désign"));
    design->setAuftrag(website);
    design->setZuschlag(dec("15"));
    design->setZuschlagTyp(1);
    auto *other = static_cast<OLAuftraggeber *>(fresh->insertNewObject(OLAuftraggeber::entityName));
    other->setName(QStringLiteral("Acme Corp"));

    const ImportFile file = exported(history);
    const ImportPlan plan = ImportPlanner::plan(*fresh, file);
    // ACME and website match by name although the case differs, and Désign matches Design, as
    // plan.tasks is empty. Only Intern is new.
    EXPECT_EQ(plan.clients.size(), 0u) << "Acme is ACME; Acme Corp is another client";
    ASSERT_EQ(plan.jobs.size(), 1u);
    EXPECT_EQ(plan.jobs[0].name, "Intern");
    EXPECT_EQ(plan.tasks.size(), 0u);
    ASSERT_TRUE(RecordImport::run(*fresh, plan).ok());

    EXPECT_EQ(website->stundensatz(), dec("90")) << "an existing rate is never overwritten";
    EXPECT_EQ(acme->notiz(), "") << "nor an existing note";
    // Billed as the file says: the record carries the rate its old levels gave it.
    EXPECT_EQ(billed(seen(*fresh)), billed(seen(*context)));
}

TEST_F(RecordImportTest, PlanTotalsGiveHoursAndRevenuePerClient)
{
    const ImportFile file = exported(history);
    const ImportPlan plan = ImportPlanner::plan(*fresh, file);
    ASSERT_EQ(plan.totals.size(), 2u);
    EXPECT_EQ(plan.totals[0].client, "Acme");
    EXPECT_EQ(plan.totals[0].records, 3);
    // 1:30 with 15 minutes surcharge at 80, and 20 minutes at 100 plus 2.5.
    EXPECT_EQ(plan.totals[0].seconds, 6300 + 1200);
    // 5400 + 900 surcharge seconds = 6300 s = 1.75 h × 80 = 140. 1200 s is a third of an hour ×
    // 100 = 33.33, with 2.5 added as an amount. The running record counts among the three records
    // but adds neither seconds nor revenue.
    EXPECT_EQ(plan.totals[0].revenue, dec("140") + dec("33.33") + dec("2.5"));
    // Intern's record has no client, so it is totalled under an empty client name.
    EXPECT_EQ(plan.totals[1].client, "");
    EXPECT_EQ(plan.totals[1].seconds, 3600);
}

TEST(RecordImportFailure, AFailedSaveLeavesTheStoreAndTheContextAsTheyWere)
{
    FailingStore store;
    Result<ImportFile> file = ImportReader::readFile(
        QStringLiteral(CHRONELL_TESTS_SOURCE_DIR "/import/data/toggl-detailed.csv"), std::nullopt, {});
    ASSERT_TRUE(file.ok());
    // The save fails, so run must roll back the inserted objects as well as report the error.
    store.setFailing(true);
    EXPECT_FALSE(RecordImport::run(store.context(), ImportPlanner::plan(store.context(), file.value())).ok());
    // No pending changes remain to be saved later by accident.
    EXPECT_FALSE(store.context().hasChanges());
    EXPECT_EQ(store.context().count(OLEintrag::entityName), 0u);
    EXPECT_EQ(store.context().count(OLAuftraggeber::entityName), 0u);

    store.setFailing(false);
    // The same file, planned afresh, then succeeds. This shows the failed attempt left nothing
    // behind that would count as already imported.
    ASSERT_TRUE(RecordImport::run(store.context(), ImportPlanner::plan(store.context(), file.value())).ok());
    EXPECT_EQ(store.context().count(OLEintrag::entityName), 3u);
    EXPECT_EQ(store.context().count(OLAuftraggeber::entityName), 2u);
}

} // namespace
