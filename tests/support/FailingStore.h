#pragma once

// A store on disk with the program's entities whose writes of records can be made to fail, as a
// full disk or a damaged file would fail them: for the places that must report a failed save.

#include "model/Entities.h"
#include "store/ObjectContext.h"
#include "store/PersistentStore.h"
#include "support/FailingWrites.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class FailingStore {
public:
    FailingStore()
    {
        Result<std::unique_ptr<PersistentStore>> store
            = PersistentStore::open(path(), PersistentStore::Access::ReadWrite);
        EXPECT_TRUE(store.ok());
        store_ = store.value().get();
        context_ = std::move(ObjectContext::open(chronellEntities(), std::move(store).value())).value();
    }

    QString path() const { return dir_.filePath(QStringLiteral("db.sqlite")); }
    ObjectContext &context() const { return *context_; }
    // For an owner that keeps the context to the end of the test (the shell); the store stays
    // reachable for failing writes.
    std::unique_ptr<ObjectContext> take() { return std::move(context_); }

    // While failing, every save that inserts or changes a record fails with "disk full".
    void setFailing(bool failing)
    {
        if (failing == failing_)
            return;
        failing_ = failing;
        FailingWrites::set(store_->connection(), {{"OLEintrag"}, {"INSERT", "UPDATE"}}, failing, "disk full");
    }

private:
    QTemporaryDir dir_;
    PersistentStore *store_ = nullptr;
    bool failing_ = false;
    std::unique_ptr<ObjectContext> context_;
};
