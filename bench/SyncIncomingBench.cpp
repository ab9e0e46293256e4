// Synchronising a store of 100,000 records over a folder: a merge that takes in about 1,000 changes
// from another computer.
// Figures and the command that reproduces them: docs/PERFORMANCE.md, section "Synchronisation".

#include "support/GeneratedStore.h"
#include "support/StoreGenerator.h"

#include "model/Entities.h"
#include "model/OLEintrag.h"
#include "store/ObjectContext.h"
#include "sync/FolderTransport.h"
#include "sync/SyncEngine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int storeRecords = 100'000;
constexpr int incomingChanges = 1'000;

std::span<const EntityDescription *const> descriptions()
{
    static const std::vector<const EntityDescription *> all = chronellEntityDescriptions();
    return all;
}

SyncReport expect(Result<SyncReport> result, const char *what)
{
    if (!result)
        qFatal("%s failed: %s", what, qPrintable(result.error().message));
    return std::move(result).value();
}

// One computer: its store in a folder of its own, attached to its own copy of the sync folder.
struct Computer {
    Computer(std::unique_ptr<ObjectContext> store, QString besideStore, QString syncFolder)
        : context(std::move(store))
        , transport(std::move(syncFolder))
        , engine(*context, descriptions(), transport, {std::move(besideStore), QStringLiteral("bench")})
    {
    }
    std::unique_ptr<ObjectContext> context;
    FolderTransport transport;
    SyncEngine engine;
};

// The 100,000-record store attached to its sync folder (the baseline written), and a second
// computer with a store of its own whose change files reach that folder the way a sync client
// brings them: copied in.
struct Setup {
    QTemporaryDir dir{QStringLiteral("syncbench-XXXXXX")};
    std::unique_ptr<Computer> big;
    std::unique_ptr<Computer> peer;
    int recordsPerBatch = 0;

    Setup()
    {
        for (const char *folder : {"big", "big-sync", "peer", "peer-sync"})
            QDir().mkpath(dir.filePath(QString::fromLatin1(folder)));
        const QString store = dir.filePath(QStringLiteral("big/db.sqlite"));
        if (Status generated = StoreGenerator::generate(store, storeRecords); !generated)
            qFatal("generating the store failed: %s", qPrintable(generated.error().message));
        big = std::make_unique<Computer>(openGeneratedStore(store, PersistentStore::Access::ReadWrite),
            dir.filePath(QStringLiteral("big")), dir.filePath(QStringLiteral("big-sync")));
        expect(big->engine.attach(), "the first attach");
        peer = std::make_unique<Computer>(ObjectContext::inMemory(chronellEntities()),
            dir.filePath(QStringLiteral("peer")), dir.filePath(QStringLiteral("peer-sync")));
        expect(peer->engine.attach(), "the peer's attach");
        // What one new record amounts to in changes, so that a batch is about 1,000 of them.
        const int perRecord = addRecords(1);
        recordsPerBatch = std::max(1, incomingChanges / perRecord);
        bringPeerFiles();
        expect(big->engine.merge(), "the first merge");
    }

    // New records on the peer, saved (which writes its change file); the changes written.
    int addRecords(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto *record = static_cast<OLEintrag *>(peer->context->insertNewObject(OLEintrag::entityName));
            record->setStartZeit(StoreGenerator::firstDay.addingSeconds(3600.0 * i));
            record->setStopZeit(StoreGenerator::firstDay.addingSeconds(3600.0 * i + 1800));
            record->setNotiz(QStringLiteral("from the other computer %1").arg(i));
        }
        if (Status saved = peer->context->save(); !saved)
            qFatal("saving the peer failed: %s", qPrintable(saved.error().message));
        return expect(peer->engine.merge(), "the peer's merge").changesSent;
    }

    void bringPeerFiles()
    {
        const QString from = dir.filePath(QStringLiteral("peer-sync/devices"));
        const QString to = dir.filePath(QStringLiteral("big-sync/devices"));
        QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString source = files.next();
            const QString target = to + source.mid(from.size());
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::exists(target))
                QFile::copy(source, target);
        }
    }
};

Setup &setup()
{
    static Setup instance;
    return instance;
}

void BM_MergeAThousandIncomingChanges(benchmark::State &state)
{
    Setup &s = setup();
    int received = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.addRecords(s.recordsPerBatch);
        s.bringPeerFiles();
        state.ResumeTiming();
        received = expect(s.big->engine.merge(), "merge").changesReceived;
    }
    state.counters["changes"] = received;
    state.counters["records"] = double(s.big->context->count(OLEintrag::entityName));
}

} // namespace

BENCHMARK(BM_MergeAThousandIncomingChanges)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

BENCHMARK_MAIN();
