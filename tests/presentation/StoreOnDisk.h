#pragma once

#include "model/Entities.h"
#include "model/OLAuftraggeber.h"
#include "presentation/ApplicationHost.h"
#include "store/StoreOpening.h"

#include <QStringList>

#include <memory>
#include <optional>

// The shell as the flows see it: a store on disk, and a record of the restore handed over.
class StoreOnDisk final : public ApplicationHost {
public:
    explicit StoreOnDisk(QString folder)
        : folder_(std::move(folder))
    {
        reopen();
    }
    void reopen()
    {
        context.reset();
        context = StoreOpening::openContext(chronellEntities(), PersistentStore::Access::ReadWrite, folder_)
                      .value();
    }
    ObjectContext &mainContext() override { return *context; }
    QString dataFolder() const override { return folder_; }
    void requestQuit() override { }
    void quitAndReplaceStore(DatabaseRestore::StagedRestore restore) override
    {
        handedOver.emplace(std::move(restore));
    }

    QStringList clientNames() const
    {
        QStringList names;
        for (ManagedObject *object : context->fetch(OLAuftraggeber::entityName))
            names << static_cast<OLAuftraggeber *>(object)->name();
        return names;
    }
    void addClient(const QString &name)
    {
        static_cast<OLAuftraggeber *>(context->insertNewObject(OLAuftraggeber::entityName))->setName(name);
    }

    std::unique_ptr<ObjectContext> context;
    std::optional<DatabaseRestore::StagedRestore> handedOver;

private:
    QString folder_;
};
