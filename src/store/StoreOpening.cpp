/*
 * Opens an object context over the store file in a data folder and wraps every failure in one
 * opening error whose `underlying` error is the cause. The steps run in order: the folder is made
 * when writing, the store is opened, restore leftovers are removed only once the store is open for
 * writing, and the objects are loaded last. A file found where the folder should be is noted as
 * the reason but does not stop the attempt.
 */
#include "store/StoreOpening.h"

#include "store/RestoreStaging.h"
#include "store/StoreErrors.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace StoreOpening {
namespace {

// The noted reason replaces the default text when one exists; `underlying` is set only when a
// cause is given.
Error openingFailed(const std::optional<QString> &reason, std::optional<Error> cause)
{
    Error error{errorDomain, errorCode, QStringLiteral("Failed to initialize the application's saved data"),
        reason.value_or(
            QStringLiteral("There was an error creating or loading the application's saved data."))};
    if (cause)
        error.underlying = std::make_shared<const Error>(std::move(*cause));
    return error;
}

} // namespace

Result<std::unique_ptr<ObjectContext>> openContext(
    std::span<const EntityClass> entities, PersistentStore::Access access, const QString &directory)
{
    std::optional<QString> reason;
    const QFileInfo folder(directory);
    if (!folder.exists()) {
        // For reading, a missing folder is not created, and opening the store decides the outcome.
        if (access == PersistentStore::Access::ReadWrite && !QDir().mkpath(directory))
            return openingFailed(reason, StoreErrors::folderNotCreated(directory));
    } else if (!folder.isDir()) {
        // Noted, and the store is tried all the same: its own failure becomes the cause.
        reason = QStringLiteral("Expected a folder to store application data, found a file ") + directory
            + QLatin1Char('.');
    }

    const QString storeFile = StoreLocation::databaseFileIn(directory);
    Result<std::unique_ptr<PersistentStore>> store = PersistentStore::open(storeFile, access);
    if (!store)
        return openingFailed(reason, store.error());
    // The writer's lock is held now: what a killed restore left beside the store can go.
    if (access == PersistentStore::Access::ReadWrite)
        RestoreStaging::removeStale(storeFile);
    Result<std::unique_ptr<ObjectContext>> context = ObjectContext::open(entities, std::move(store).value());
    if (!context)
        return openingFailed(reason, context.error());
    // Even when everything opened, a file in place of the folder is reported as a failure with no
    // underlying error, and the opened context is dropped.
    if (reason)
        return openingFailed(reason, std::nullopt);
    return context;
}

} // namespace StoreOpening
