/*
 * Writes a seeded synthetic store. It opens a new file read-write, builds the fixed tree of
 * clients, jobs and tasks, appends `records` records spread over consecutive days, and saves once
 * at the end. One Generator owns the only random engine, so every random value comes from a single
 * stream in a fixed order. The same seed and count give the same store only while that order of
 * draws stays as it is: adding, removing or reordering one draw shifts every value after it.
 * Failures to open or save come back as the returned Status.
 */
#include "support/StoreGenerator.h"

#include "model/Entities.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "store/PersistentStore.h"

#include <array>
#include <random>
#include <vector>

namespace StoreGenerator {
namespace {

// Each record's note is drawn uniformly from these strings; the array's size is the upper bound of
// that draw.
constexpr std::array notes{"Meeting", "Review", "Implementation", "Phone call", "Travel", "Documentation",
    "Workshop", "Support", "Planning", "Testing"};

class Generator {
public:
    explicit Generator(std::uint32_t seed)
        : random_(seed)
    {
    }

    // True with the given chance.
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    // Both bounds are included, as with std::uniform_int_distribution: between(40, 160) yields one
    // of 121 values.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    Decimal rate() { return Decimal::fromInt(between(40, 160)); }

    // Rates on some levels and a rounding rule on some, as real stores have them.
    void decorate(OLLevelEntity &level, double rateChance, double roundingChance)
    {
        // The rate is drawn only when this chance succeeds, so the number of draws per level
        // varies with earlier results.
        if (chance(rateChance))
            level.setStundensatz(rate());
        if (chance(roundingChance)) {
            // The mode and interval are drawn as a pair, mode 1–7 and interval 1–10, and only
            // together.
            level.setRundungsModus(between(1, 7));
            level.setRundungsInterval(between(1, 10));
        }
    }

private:
    std::mt19937 random_;
};

} // namespace

QString clientName(int index)
{
    // The number is 1-based and padded to two digits: index 0 gives "Client 01", and index 19
    // gives "Client 20".
    return QStringLiteral("Client %1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

Status generate(const QString &filePath, int records, std::uint32_t seed)
{
    Result<std::unique_ptr<PersistentStore>> store
        = PersistentStore::open(filePath, PersistentStore::Access::ReadWrite);
    if (!store)
        return store.error();
    Result<std::unique_ptr<ObjectContext>> opened
        = ObjectContext::open(chronellEntities(), std::move(store).value());
    if (!opened)
        return opened.error();
    ObjectContext &context = *opened.value();
    Generator generator(seed);

    std::vector<OLAuftrag *> jobs;
    // This runs parallel to `jobs`: entry j holds the tasks of jobs[j], so a record's task always
    // belongs to its own job.
    std::vector<std::vector<OLAufgabe *>> tasksOfJob;
    for (int c = 0; c < clients; ++c) {
        auto *client = static_cast<OLAuftraggeber *>(context.insertNewObject(OLAuftraggeber::entityName));
        client->setName(clientName(c));
        generator.decorate(*client, 0.5, 0.3);
        for (int j = 0; j < jobsPerClient; ++j) {
            auto *job = static_cast<OLAuftrag *>(context.insertNewObject(OLAuftrag::entityName));
            job->setName(QStringLiteral("Job %1.%2").arg(c + 1).arg(j + 1));
            job->setAuftraggeber(client);
            generator.decorate(*job, 0.3, 0.3);
            jobs.push_back(job);
            tasksOfJob.emplace_back();
            for (int t = 0; t < tasksPerJob; ++t) {
                auto *task = static_cast<OLAufgabe *>(context.insertNewObject(OLAufgabe::entityName));
                task->setName(QStringLiteral("Task %1.%2.%3").arg(c + 1).arg(j + 1).arg(t + 1));
                task->setAuftrag(job);
                generator.decorate(*task, 0.2, 0.1);
                tasksOfJob.back().push_back(task);
            }
        }
    }

    for (int r = 0; r < records; ++r) {
        // Record r falls on day r / recordsPerDay, in slot r % recordsPerDay. With 4 records a
        // day, r = 9 gives day 2, slot 1, and a start between 10:00 and 10:59 on the third day.
        const int day = r / recordsPerDay;
        const int slot = r % recordsPerDay;
        const double start = firstDay.secondsSinceEpoch() + day * 86400.0 + (8 + 2 * slot) * 3600.0
            + generator.between(0, 59) * 60.0;
        auto *record = static_cast<OLEintrag *>(context.insertNewObject(OLEintrag::entityName));
        record->setStartZeit(Timestamp::fromSecondsSinceEpoch(start));
        // Durations run from 15 to 110 minutes.
        record->setStopZeit(Timestamp::fromSecondsSinceEpoch(start + generator.between(15, 110) * 60.0));
        const std::size_t job = std::size_t(generator.between(0, int(jobs.size()) - 1));
        record->setAuftrag(jobs[job]);
        // About 80% of the records get a task. The rest belong to the job alone.
        if (generator.chance(0.8))
            record->setAufgabe(tasksOfJob[job][std::size_t(generator.between(0, tasksPerJob - 1))]);
        record->setNotiz(
            QString::fromLatin1(notes[std::size_t(generator.between(0, int(notes.size()) - 1))]));
        // About 10% of the records carry their own rate, and about 5% are archived.
        if (generator.chance(0.1))
            record->setStundensatz(generator.rate());
        if (generator.chance(0.05))
            record->setArchiviert(true);
    }
    // Nothing reaches the file before this single save.
    return context.save();
}

} // namespace StoreGenerator
