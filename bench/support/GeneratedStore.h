#pragma once

#include "support/StoreGenerator.h"

#include "model/Entities.h"
#include "store/ObjectContext.h"
#include "store/PersistentStore.h"

#include <QTemporaryDir>

#include <map>
#include <memory>

// Loads every object of the store at `path`; a benchmark cannot go on without it.
inline std::unique_ptr<ObjectContext> openGeneratedStore(const QString &path, PersistentStore::Access access)
{
    Result<std::unique_ptr<PersistentStore>> persistent = PersistentStore::open(path, access);
    if (!persistent)
        qFatal("opening the store failed: %s", qPrintable(persistent.error().message));
    Result<std::unique_ptr<ObjectContext>> context
        = ObjectContext::open(chronellEntities(), std::move(persistent).value());
    if (!context)
        qFatal("loading the store failed: %s", qPrintable(context.error().message));
    return std::move(context).value();
}

// For benchmarks that read a generated store: one store per size, generated into a temporary
// folder on first use, opened read-only and kept loaded until the program ends. The folder also
// takes the files a benchmark writes.
struct GeneratedStore {
    QTemporaryDir dir{QStringLiteral("generated-store-XXXXXX")};
    std::unique_ptr<ObjectContext> context;

    static GeneratedStore &ofSize(int records)
    {
        static std::map<int, std::unique_ptr<GeneratedStore>> stores;
        std::unique_ptr<GeneratedStore> &entry = stores[records];
        if (entry)
            return *entry;
        entry = std::make_unique<GeneratedStore>();
        const QString path = entry->dir.filePath(QStringLiteral("db.sqlite"));
        if (Status generated = StoreGenerator::generate(path, records); !generated)
            qFatal("generating the store failed: %s", qPrintable(generated.error().message));
        entry->context = openGeneratedStore(path, PersistentStore::Access::ReadOnly);
        return *entry;
    }
};
