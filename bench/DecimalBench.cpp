/*
 * Measures Decimal arithmetic and formatting at the scale of a store: sums over 100,000 values of
 * two shapes, one record's revenue computed and rounded, and an amount formatted as currency text
 * in a German locale. The value lists are built before sumAll starts its loop, so only the
 * additions are timed.
 */
#include "util/Decimal.h"
#include "util/DecimalFormatting.h"
#include "util/UserLocale.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int recordCount = 100'000;

// Amounts as records carry them: cents, a few digits.
std::vector<Decimal> amounts()
{
    std::vector<Decimal> values;
    values.reserve(recordCount);
    for (int i = 0; i < recordCount; ++i)
        values.push_back(Decimal::fromInt(i * 7919 % 1'000'000) / Decimal::fromInt(100));
    return values;
}

// Hours as durations divided by 3600: most carry all 38 digits.
std::vector<Decimal> fullPrecisionHours()
{
    std::vector<Decimal> values;
    values.reserve(recordCount);
    for (int i = 0; i < recordCount; ++i)
        values.push_back(Decimal::fromInt(60 + i * 7 % 36'000) / Decimal::fromInt(3600));
    return values;
}

void sumAll(benchmark::State &state, const std::vector<Decimal> &values)
{
    for (auto _ : state) {
        Decimal total;
        for (const Decimal &value : values)
            total = total + value;
        benchmark::DoNotOptimize(total);
    }
    // Counts one item per value per iteration, so the rate shown is additions per second.
    state.SetItemsProcessed(state.iterations() * std::int64_t(values.size()));
}

void BM_SumOf100000Amounts(benchmark::State &state)
{
    sumAll(state, amounts());
}
BENCHMARK(BM_SumOf100000Amounts)->Unit(benchmark::kMillisecond);

void BM_SumOf100000FullPrecisionHours(benchmark::State &state)
{
    sumAll(state, fullPrecisionHours());
}
BENCHMARK(BM_SumOf100000FullPrecisionHours)->Unit(benchmark::kMillisecond);

void BM_RevenueOfOneRecord(benchmark::State &state)
{
    const Decimal seconds = Decimal::fromDouble(5400.0);
    const Decimal hour = Decimal::fromInt(3600);
    const Decimal rate = *Decimal::fromString("85.5");
    for (auto _ : state)
        benchmark::DoNotOptimize((seconds / hour * rate).roundedBankers(2));
}
BENCHMARK(BM_RevenueOfOneRecord);

void BM_CurrencyText(benchmark::State &state)
{
    UserLocale::set(QStringLiteral("de_DE"));
    const std::optional<Decimal> amount = Decimal::fromString("1234.5");
    for (auto _ : state)
        benchmark::DoNotOptimize(decimalNumberToCurrencyStringWithSymbol(amount));
}
BENCHMARK(BM_CurrencyText);

} // namespace

BENCHMARK_MAIN();
