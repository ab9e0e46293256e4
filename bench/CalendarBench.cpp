// Per-record calendar work: the records list and the reports compute these for every record, so a
// store of 100,000 records costs 100,000 times the figure of each.
#include "util/DateTexts.h"
#include "util/PeriodBounds.h"
#include "util/TimeRounding.h"
#include "util/UserLocale.h"
#include "util/WorkingCalendar.h"

#include <benchmark/benchmark.h>

namespace {

// Start times spread over four years, about one every 20 minutes, none on a whole minute.
Timestamp recordStart(int index)
{
    constexpr double firstOf2022 = 1640991600; // 2022-01-01 00:00 in Berlin
    return Timestamp::fromSecondsSinceEpoch(firstOf2022 + 1237.5 * (index % 100000));
}

void BM_WallClockComponents(benchmark::State &state)
{
    int index = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkingCalendar::components(recordStart(index++)));
}
BENCHMARK(BM_WallClockComponents);

void BM_BeginOfTheDay(benchmark::State &state)
{
    int index = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(beginOfTheDay(recordStart(index++)));
}
BENCHMARK(BM_BeginOfTheDay);

void BM_ShortDateText(benchmark::State &state)
{
    UserLocale::set(QStringLiteral("de_DE"));
    int index = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(formattedShortDateString(recordStart(index++)));
}
BENCHMARK(BM_ShortDateText);

void BM_RoundedStart(benchmark::State &state)
{
    int index = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(roundBeginDateWithRoundingMode(recordStart(index++), 1, 3));
}
BENCHMARK(BM_RoundedStart);

} // namespace

BENCHMARK_MAIN();
