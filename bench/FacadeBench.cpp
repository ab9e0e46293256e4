// The store facade over 100,000 records in memory: the widget publication asks for the rows of the
// last five days and of every job each time it runs, and the calendar for a month's day marks on
// every refresh. Figures: docs/PERFORMANCE.md, section "Store facade".

#include "model/Entities.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "model/OLFilter.h"
#include "model/OLFilterUtil.h"
#include "model/OLMCoreDataFacade.h"
#include "store/ObjectContext.h"
#include "util/Clock.h"
#include "util/PeriodBounds.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int recordCount = 100'000;
constexpr int recordsPerDay = 10;
constexpr int jobCount = 100;
// Noon of a Wednesday in Berlin (2024-05-15); the records end on this day.
constexpr Timestamp present = Timestamp::fromSecondsSinceEpoch(1715767200);

// Ten records a day for about 27 years up to the present day, on 100 jobs of 20 clients, most with a
// task and a rounding rule on some jobs, one in twenty archived, today's last one still running.
struct Store {
    std::unique_ptr<ObjectContext> context = ObjectContext::inMemory(chronellEntities());
    std::vector<OLAuftrag *> jobs;
    QString lastIdentifier;

    Store()
    {
        Clock::fix(present);
        std::vector<OLAuftraggeber *> clients;
        for (int c = 0; c < 20; ++c) {
            clients.push_back(insert<OLAuftraggeber>());
            clients.back()->setName(QStringLiteral("Client %1").arg(c));
        }
        std::vector<OLAufgabe *> tasks;
        for (int j = 0; j < jobCount; ++j) {
            auto *job = insert<OLAuftrag>();
            job->setName(QStringLiteral("Job %1").arg(j));
            job->setAuftraggeber(clients[std::size_t(j % 20)]);
            job->setNotiz(QStringLiteral("Note of job %1").arg(j));
            if (j % 3 == 0) {
                job->setRundungsModus(1);
                job->setRundungsInterval(3);
            }
            jobs.push_back(job);
            auto *task = insert<OLAufgabe>();
            task->setName(QStringLiteral("Task %1").arg(j));
            task->setAuftrag(job);
            tasks.push_back(task);
        }
        const int days = recordCount / recordsPerDay;
        const Timestamp firstDay = beginOfTheDayWithDayShift(present, 1 - days);
        for (int r = 0; r < recordCount; ++r) {
            const int day = r / recordsPerDay;
            const Timestamp start = firstDay.addingSeconds(
                day * 86400.0 + 7 * 3600.0 + (r % recordsPerDay) * 3600.0 + (r * 7 % 50) * 60.0);
            auto *record = insert<OLEintrag>();
            record->setStartZeit(start);
            if (r + 1 < recordCount)
                record->setStopZeit(start.addingSeconds(2400));
            const std::size_t job = std::size_t(r * 31 % jobCount);
            record->setAuftrag(jobs[job]);
            if (r % 5 != 0)
                record->setAufgabe(tasks[job]);
            record->setArchiviert(r % 20 == 0);
            lastIdentifier = record->uniqueIdentifier();
        }
    }

    template <class T> T *insert() { return static_cast<T *>(context->insertNewObject(T::entityName)); }
};

Store &store()
{
    static Store instance;
    return instance;
}

void BM_LastFiveDaysRows(benchmark::State &state)
{
    Store &s = store();
    OLFilter *filter = nullptr;
    if (state.range(0) != 0) {
        filter = s.insert<OLFilter>();
        filter->setFilterAuftraggeber(s.jobs.front()->auftraggeber());
    }
    OLFilterUtil::sharedInstance().setFilter(filter);
    std::size_t rows = 0;
    for (auto _ : state) {
        const OLMCoreDataFacade::Summaries summaries
            = OLMCoreDataFacade::holeEintraegeExtensionDataFuerAnzahlTage(5, *s.context);
        rows = std::size_t(summaries.size());
        benchmark::DoNotOptimize(summaries);
    }
    state.counters["rows"] = double(rows);
    OLFilterUtil::sharedInstance().setFilter(nullptr);
    if (filter)
        s.context->deleteObject(filter);
}

// The five days' records as one fetch with the current-filter predicate would find them, for
// comparison with the facade's range query.
void BM_FiveDaysThroughPredicate(benchmark::State &state)
{
    Store &s = store();
    const Predicate range = OLMCoreDataFacade::setFilterPredicatesCalendarDots(
        beginOfTheDayWithDayShift(present, -4), endOfTheDay(present));
    const SortDescriptor byStart[] = {{QStringLiteral("startZeit"), true}};
    for (auto _ : state)
        benchmark::DoNotOptimize(s.context->fetch(OLEintrag::entityName, &range, byStart));
}

void BM_FiveDaysRange(benchmark::State &state)
{
    Store &s = store();
    for (auto _ : state)
        benchmark::DoNotOptimize(OLMCoreDataFacade::eintraegeVonDatum(
            beginOfTheDayWithDayShift(present, -4), endOfTheDay(present), true, *s.context));
}

void BM_JobRows(benchmark::State &state)
{
    Store &s = store();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            OLMCoreDataFacade::holeAuftraegeExtensionDataInManagedObjectContext(*s.context));
}

void BM_MonthDayMarks(benchmark::State &state)
{
    Store &s = store();
    for (auto _ : state)
        benchmark::DoNotOptimize(OLMCoreDataFacade::arrayWithBoolsForRecordsFrom(
            beginOfTheMonth(present), endOfTheMonth(present), *s.context));
}

void BM_LookupByIdentifier(benchmark::State &state)
{
    Store &s = store();
    for (auto _ : state)
        benchmark::DoNotOptimize(OLMCoreDataFacade::eintragZuUUID(s.lastIdentifier, *s.context));
}

// The exact lookup of a command URL's record.
void BM_LookupExactIdentifier(benchmark::State &state)
{
    Store &s = store();
    for (auto _ : state)
        benchmark::DoNotOptimize(OLMCoreDataFacade::eintragMitUUID(s.lastIdentifier, *s.context));
}

} // namespace

BENCHMARK(BM_LastFiveDaysRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiveDaysRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiveDaysThroughPredicate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JobRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDayMarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupByIdentifier)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupExactIdentifier)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
