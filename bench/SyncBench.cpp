// Synchronisation over a folder, on a generated store of 100,000 records: the first attach (which
// writes the whole store as change files) and a merge when nothing is new.
// Figures and the command that reproduces them: docs/PERFORMANCE.md, section "Synchronisation".

#include "support/GeneratedStore.h"

#include "model/Entities.h"
#include "sync/FolderTransport.h"
#include "sync/SyncEngine.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::span<const EntityDescription *const> descriptions()
{
    static const std::vector<const EntityDescription *> all = chronellEntityDescriptions();
    return all;
}

// A sync folder and the engine's notes, in the working directory (a real disk: every change file
// is flushed).
struct Place {
    QTemporaryDir besideStore{QStringLiteral("syncbench-state-XXXXXX")};
    QTemporaryDir folder{QStringLiteral("syncbench-folder-XXXXXX")};
    FolderTransport transport{folder.path()};
    std::unique_ptr<SyncEngine> engineFor(ObjectContext &context)
    {
        return std::make_unique<SyncEngine>(
            context, descriptions(), transport, SyncEngine::Settings{besideStore.path(), folder.path()});
    }
};

void BM_FirstAttach(benchmark::State &state)
{
    ObjectContext &context = *GeneratedStore::ofSize(int(state.range(0))).context;
    int changes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto place = std::make_unique<Place>();
        std::unique_ptr<SyncEngine> engine = place->engineFor(context);
        state.ResumeTiming();
        Result<SyncReport> attached = engine->attach();
        if (!attached)
            state.SkipWithError(qPrintable(attached.error().message));
        else
            changes = attached->changesSent;
        state.PauseTiming();
        engine.reset();
        place.reset();
        state.ResumeTiming();
    }
    state.counters["changes"] = changes;
}

void BM_MergeWithNothingNew(benchmark::State &state)
{
    ObjectContext &context = *GeneratedStore::ofSize(int(state.range(0))).context;
    Place place;
    std::unique_ptr<SyncEngine> engine = place.engineFor(context);
    if (Result<SyncReport> attached = engine->attach(); !attached)
        state.SkipWithError(qPrintable(attached.error().message));
    for (auto _ : state)
        if (Result<SyncReport> merged = engine->merge(); !merged)
            state.SkipWithError(qPrintable(merged.error().message));
}

} // namespace

BENCHMARK(BM_FirstAttach)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MergeWithNothingNew)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
