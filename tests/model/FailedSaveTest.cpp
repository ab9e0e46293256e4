// Every lifecycle operation that saves hands a failed save to its caller, leaves its changes pending
// and has them written by the next save: on a store file whose writes fail until the fault is gone.
#include "ModelBuilders.h"

#include "store/StoreTestEntities.h"
#include "support/FailingWrites.h"
#include "support/LocalTime.h"

#include <sqlite3.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using StoreTestEntities::StoreFile;

// Every object of the context by entity and identifier: its stored attributes (changedDate aside,
// every save stamps it) and its to-one links as the linked object's identifier.
using Snapshot = std::map<QString, std::vector<Value>>;

// Keys each object as "entity identifier", so objects of different entities with the same
// identifier stay apart.
Snapshot snapshot(const ObjectContext &context)
{
    Snapshot objects;
    for (const EntityClass &entity : chronellEntities()) {
        for (const ManagedObject *object : context.fetch(entity.description->name)) {
            std::vector<Value> values;
            const EntityDescription &shape = object->entity();
            // changedDate is skipped because every save stamps it, which would make a snapshot
            // before the save differ from one after it.
            for (std::size_t a = 0; a < shape.attributes.size(); ++a)
                if (shape.attributes[a].name != "changedDate")
                    values.push_back(object->primitiveValue(int(a)));
            for (std::size_t r = 0; r < shape.relationships.size(); ++r)
                if (!shape.relationships[r].toMany) {
                    const ManagedObject *linked = object->toOne(int(r));
                    values.emplace_back(linked ? linked->uniqueIdentifier() : QString());
                }
            objects.emplace(
                QString::fromUtf8(shape.name) + ' ' + object->uniqueIdentifier(), std::move(values));
        }
    }
    return objects;
}

// Turns a creation result into a plain Status, dropping the created object, so every operation can
// return the same type.
template <class T> Status statusOf(const Result<T *> &made)
{
    if (!made)
        return made.error();
    return success();
}

class FailedSaves : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // A fixed clock makes the times given to new and stopped records the same on every run.
        Clock::fix(localTime(2024, 3, 5, 14, 7, 30));
    }

    // A fresh store file with two clients, their jobs and tasks, a stopped and a running record and
    // a saved filter, all saved.
    void openFreshStore()
    {
        // The old context is released before its file is replaced.
        context.reset();
        file = std::make_unique<StoreFile>();
        // Passing &store fills the fixture's store pointer, which failWrites later uses to reach
        // the connection.
        context = file->open(PersistentStore::Access::ReadWrite, &store, chronellEntities());
        ASSERT_NE(context, nullptr);
        clientA = client(QStringLiteral("A"));
        jobA = job(QStringLiteral("Job A"), clientA);
        taskA = task(QStringLiteral("Task A"), jobA);
        clientB = client(QStringLiteral("B"));
        jobB = job(QStringLiteral("Job B"), clientB);
        taskB = task(QStringLiteral("Task B"), jobB);
        stopped = record(jobA, taskA, localTime(2024, 3, 4, 9), localTime(2024, 3, 4, 10));
        // Has only a start time, so this record is the running one.
        running = record(jobA, taskA, localTime(2024, 3, 5, 8));
        filter = OLFilter::erstellen(*context);
        filter->setFilterAuftrag(jobA);
        // Saving everything here means the pending changes seen later come only from the operation
        // under test.
        ASSERT_TRUE(context->save().ok());
    }

    // Every write of the store's own connection fails while the triggers are there.
    void failWrites(bool fail) const
    {
        // Covers every entity table, so a write to any of them fails while the fault is set.
        FailingWrites::Writes writes;
        for (const EntityClass &entity : chronellEntities())
            writes.tables.emplace_back(entity.description->name);
        FailingWrites::set(store->connection(), writes, fail);
    }

    std::unique_ptr<StoreFile> file;
    PersistentStore *store = nullptr;
    OLAuftraggeber *clientA = nullptr, *clientB = nullptr;
    OLAuftrag *jobA = nullptr, *jobB = nullptr;
    OLAufgabe *taskA = nullptr, *taskB = nullptr;
    OLEintrag *stopped = nullptr, *running = nullptr;
    OLFilter *filter = nullptr;
};

TEST_F(FailedSaves, EveryOperationReturnsTheFailureKeepsItsChangesAndARetrySavesThem)
{
    // singleRecordMode marks the operations that must run with that user setting turned on.
    struct Operation {
        const char *name;
        std::function<Status()> run;
        bool singleRecordMode = false;
    };
    // The operations read the fixture's members when they run, so each round acts on its own store.
    const Operation operations[] = {
        {"client erstellen", [&] { return statusOf(OLAuftraggeber::erstellen(*context)); }},
        {"job erstellen", [&] { return statusOf(OLAuftrag::erstellen(*context)); }},
        {"task erstellen", [&] { return statusOf(OLAufgabe::erstellen(*context)); }},
        {"client duplizieren", [&] { return statusOf(clientA->duplizieren(*context)); }},
        {"job duplizieren", [&] { return statusOf(jobA->duplizieren(*context)); }},
        {"task duplizieren", [&] { return statusOf(taskA->duplizieren(*context)); }},
        {"client loeschen", [&] { return clientA->loeschen(*context); }},
        {"job loeschen", [&] { return jobA->loeschen(*context); }},
        {"task loeschen", [&] { return taskA->loeschen(*context); }},
        {"filter loeschen", [&] { return filter->loeschen(*context); }},
        {"job setGewaehlterAuftraggeber", [&] { return jobA->setGewaehlterAuftraggeber(clientB); }},
        {"task setGewaehlterAuftrag", [&] { return taskA->setGewaehlterAuftrag(jobB); }},
        {"record setGewaehlterAuftrag", [&] { return stopped->setGewaehlterAuftrag(jobB); }},
        {"record setGewaehlteAufgabe", [&] { return stopped->setGewaehlteAufgabe(taskB); }},
        {"erstelleNeuenEintragMitDelegate",
            [&] { return statusOf(OLEintrag::erstelleNeuenEintragMitDelegate(nullptr, *context)); }},
        {"erstelleNeuenEintrag",
            [&] { return statusOf(OLEintrag::erstelleNeuenEintrag(nullptr, *context)); }},
        {"erstelleNeuenEintragFuerAuftrag in single-record mode",
            [&] { return statusOf(OLEintrag::erstelleNeuenEintragFuerAuftrag(jobB, taskB, *context)); },
            true},
        {"beendeZeitmessung", [&] { return running->beendeZeitmessung(); }},
        {"startStopEintrag of a running record",
            [&] { return statusOf(OLEintrag::startStopEintrag(running, false)); }},
        {"startStopEintrag of a stopped record",
            [&] { return statusOf(OLEintrag::startStopEintrag(stopped, false)); }},
        {"beendeAlleLaufendenEintraege",
            [&] { return OLEintrag::beendeAlleLaufendenEintraegeInManagedObjectContext(*context); }},
        {"dupliziereEintrag in single-record mode",
            [&] { return statusOf(OLEintrag::dupliziereEintrag(running, false, *context)); }, true},
    };
    // Each operation gets a freshly built store, so earlier rounds leave nothing behind.
    for (const Operation &operation : operations) {
        SCOPED_TRACE(operation.name);
        openFreshStore();
        // The setting is written for every operation, which also turns it off again after a
        // single-record-mode round.
        OLBenutzerEinstellungen::sharedInstance().setSingleRecordModeActivated(operation.singleRecordMode);
        const Snapshot saved = snapshot(*context);
        // The raw file bytes show whether anything reached the disk during the failed save.
        const QByteArray stored = file->bytes();

        failWrites(true);
        const Status failed = operation.run();
        EXPECT_FALSE(failed.ok());
        // If the operation succeeded, the remaining checks would not apply, so the round stops
        // here.
        if (failed.ok())
            continue;
        EXPECT_TRUE(failed.error().message.contains(QStringLiteral("injected")));
        EXPECT_TRUE(context->hasChanges());
        // The failed save must leave the file byte for byte as it was.
        EXPECT_EQ(file->bytes(), stored);
        const Snapshot changed = snapshot(*context);
        EXPECT_NE(changed, saved);

        failWrites(false);
        // With the fault removed, a plain save must write the changes that are still pending.
        ASSERT_TRUE(context->save().ok());
        context.reset();
        // The file is reopened read-only, so the comparison sees only what was actually written.
        context = file->open(PersistentStore::Access::ReadOnly, nullptr, chronellEntities());
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(snapshot(*context), changed);
    }
}

} // namespace
