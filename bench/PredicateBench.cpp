// Predicates over a whole store: the records list and the calendar evaluate one predicate against
// every record on each refresh, so the figures are for 100,000 records in memory.
#include "model/OLCoreDataPredicates.h"
#include "store/EntityDescription.h"
#include "store/ManagedObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A record with the attributes and links of the real one, so that looking a key up by name costs
// what it costs in the application.
constexpr AttributeDescription recordAttributes[] = {
    {"uniqueIdentifier", AttributeType::Text},
    {"changedDate", AttributeType::Timestamp},
    {"startZeit", AttributeType::Timestamp},
    {"stopZeit", AttributeType::Timestamp},
    {"notiz", AttributeType::Text},
    {"stundensatz", AttributeType::Decimal},
    {"zuschlag", AttributeType::Decimal},
    {"zuschlagTyp", AttributeType::Integer},
    {"abzug", AttributeType::Decimal},
    {"abzugTyp", AttributeType::Integer},
    {"archiviert", AttributeType::Boolean},
    {"markiert", AttributeType::Boolean},
};
constexpr RelationshipDescription recordRelationships[] = {
    {"auftraggeber", "Client", "", false},
    {"auftrag", "Job", "", false},
    {"aufgabe", "Task", "", false},
    {"beginnPosition", "Position", "", false},
    {"endPosition", "Position", "", false},
};
constexpr AttributeDescription namedAttributes[] = {
    {"uniqueIdentifier", AttributeType::Text},
    {"changedDate", AttributeType::Timestamp},
    {"name", AttributeType::Text},
    {"notiz", AttributeType::Text},
    {"archiviert", AttributeType::Boolean},
};
constexpr RelationshipDescription jobRelationships[] = {{"auftraggeber", "Client", "", false}};

constexpr EntityDescription recordEntity{"Record", recordAttributes, recordRelationships};
constexpr EntityDescription clientEntity{"Client", namedAttributes, {}};
constexpr EntityDescription jobEntity{"Job", namedAttributes, jobRelationships};

constexpr int recordCount = 100000;
constexpr double firstOf2022 = 1640991600; // 2022-01-01 00:00 in Berlin

// Four years of records, about one every 20 minutes, a tenth of the notes with umlauts, on 50 jobs
// of 10 clients; every 1,000th record is still running.
struct Store {
    std::vector<std::unique_ptr<ManagedObject>> clients;
    std::vector<std::unique_ptr<ManagedObject>> jobs;
    std::vector<std::unique_ptr<ManagedObject>> records;

    Store()
    {
        for (int i = 0; i < 10; ++i) {
            clients.push_back(std::make_unique<ManagedObject>(clientEntity));
            clients.back()->setValue("name", QStringLiteral("Client %1 GmbH").arg(i));
        }
        for (int i = 0; i < 50; ++i) {
            jobs.push_back(std::make_unique<ManagedObject>(jobEntity));
            jobs.back()->setValue("name", QStringLiteral("Job %1").arg(i));
            jobs.back()->setValue("auftraggeber", clients[std::size_t(i % 10)].get());
        }
        for (int i = 0; i < recordCount; ++i) {
            auto record = std::make_unique<ManagedObject>(recordEntity);
            const Timestamp start = Timestamp::fromSecondsSinceEpoch(firstOf2022 + 1260.0 * i);
            record->setValue("startZeit", start);
            if (i % 1000 != 0)
                record->setValue("stopZeit", start.addingSeconds(3600));
            record->setValue("notiz",
                i % 10 == 0 ? QStringLiteral("Überarbeitung des Entwurfs Nr. %1").arg(i)
                            : QStringLiteral("Meeting about milestone %1").arg(i));
            record->setValue("archiviert", i % 7 == 0);
            record->setValue("auftrag", jobs[std::size_t(i % 50)].get());
            records.push_back(std::move(record));
        }
    }
};

const Store &store()
{
    static const Store instance;
    return instance;
}

void evaluateOverStore(benchmark::State &state, const Predicate &predicate)
{
    const Store &records = store();
    std::size_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const auto &record : records.records)
            matches += predicate.evaluate(*record) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = double(matches);
}

const Timestamp marchFirst = Timestamp::fromSecondsSinceEpoch(1709247600); // 2024-03-01 00:00
const Timestamp marchLast = Timestamp::fromSecondsSinceEpoch(1711922399); // 2024-03-31 23:59:59

// The floor under every predicate: reading one key of every record, with no predicate at all.
void BM_ReadStartOfEveryRecord(benchmark::State &state)
{
    const Store &records = store();
    for (auto _ : state) {
        for (const auto &record : records.records)
            benchmark::DoNotOptimize(record->value("startZeit"));
    }
}
BENCHMARK(BM_ReadStartOfEveryRecord)->Unit(benchmark::kMillisecond);

void BM_MonthPeriod(benchmark::State &state)
{
    evaluateOverStore(
        state, OLCoreDataPredicates::predicateFuerFilterZeitraumVon(marchFirst, marchLast, true, false));
}
BENCHMARK(BM_MonthPeriod)->Unit(benchmark::kMillisecond);

// The engine's own work: the same predicate over 1,000 records spread across the store, which stay
// in the cache between iterations, so memory no longer sets the time. Figures are per 1,000 records.
void BM_MonthPeriodInCache(benchmark::State &state)
{
    const Predicate predicate
        = OLCoreDataPredicates::predicateFuerFilterZeitraumVon(marchFirst, marchLast, true, false);
    const Store &records = store();
    std::size_t matches = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < 1000; ++i)
            matches += predicate.evaluate(*records.records[i * 97]) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_MonthPeriodInCache)->Unit(benchmark::kMicrosecond);

void BM_ReadStartInCache(benchmark::State &state)
{
    const Store &records = store();
    for (auto _ : state) {
        for (std::size_t i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(records.records[i * 97]->value("startZeit"));
    }
}
BENCHMARK(BM_ReadStartInCache)->Unit(benchmark::kMicrosecond);

void BM_NoteContainsIgnoringCaseAndAccents(benchmark::State &state)
{
    evaluateOverStore(state,
        Predicate::parse(QStringLiteral("notiz contains[cd] %@"), {QStringLiteral("ENTWURF")}).value());
}
BENCHMARK(BM_NoteContainsIgnoringCaseAndAccents)->Unit(benchmark::kMillisecond);

// The records list with a client and a job chosen: names through two links, then the month.
void BM_NamesAndMonth(benchmark::State &state)
{
    const Predicate names = *OLCoreDataPredicates::predicateFuerEintraegeAuftraggeberNameIst(
        QStringLiteral("client 3"), QStringLiteral("job 13"), std::nullopt, true, false);
    evaluateOverStore(state,
        Predicate::andPredicate(
            names, OLCoreDataPredicates::predicateFuerFilterZeitraumVon(marchFirst, marchLast, true, false)));
}
BENCHMARK(BM_NamesAndMonth)->Unit(benchmark::kMillisecond);

void BM_ParseMonthPeriod(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            OLCoreDataPredicates::predicateFuerFilterZeitraumVon(marchFirst, marchLast, true, false));
}
BENCHMARK(BM_ParseMonthPeriod);

} // namespace

BENCHMARK_MAIN();
