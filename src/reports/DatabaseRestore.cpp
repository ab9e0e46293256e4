#include "reports/DatabaseRestore.h"

#include "model/Entities.h"
#include "model/EntityLayout.h"
#include "reports/DatabaseBackupPaths.h"
#include "reports/DatabaseRestoreArchive.h"
#include "reports/GzipInflate.h"
#include "store/PersistentStore.h"
#include "store/StoreErrors.h"
#include "store/StoreImport.h"
#include "store/StoreLocation.h"
#include "store/StoreLock.h"
#include "store/sqlite/Database.h"
#include "util/Localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace DatabaseRestore {
namespace {

// The unpacked backup waits in this folder of the staging folder until its rows are copied out.
const QString unpackedFolderName = QStringLiteral("backup");

const char *messageKey(Failure failure)
{
    switch (failure) {
    case FileUnreadable:
        return "DATABASE_IMPORT_FILE_UNREADABLE";
    case FileEmpty:
        return "DATABASE_IMPORT_FILE_EMPTY";
    case NotAFile:
        return "DATABASE_IMPORT_NOT_A_FILE";
    case NotAnArchive:
        return "DATABASE_IMPORT_NOT_AN_ARCHIVE";
    case NotCompressed:
        return "DATABASE_IMPORT_NOT_COMPRESSED";
    case TooLarge:
        return "DATABASE_IMPORT_TOO_LARGE";
    case Damaged:
        return "DATABASE_IMPORT_DAMAGED";
    case UnsafeEntry:
        return "DATABASE_IMPORT_UNSAFE_ENTRY";
    case NoDatabase:
        return "DATABASE_IMPORT_NO_DATABASE";
    case InvalidDatabase:
        return "DATABASE_IMPORT_INVALID_DATABASE";
    case InUse:
        return "DATABASE_IMPORT_IN_USE";
    case DiskFull:
        return "DATABASE_IMPORT_DISK_FULL";
    case ReplaceFailed:
        return "DATABASE_IMPORT_REPLACE_FAILED";
    case PutBackFailed:
        return "DATABASE_IMPORT_PUT_BACK_FAILED";
    case NotSynced:
        return "DATABASE_IMPORT_NOT_SYNCED";
    }
    return "DATABASE_IMPORT_PROBLEM";
}

QString systemReason(const QString &path, int errorNumber)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString withReason(const Error &error)
{
    return error.details.isEmpty() ? error.message
                                   : error.message + QStringLiteral(" (") + error.details + u')';
}

// The extension is compared as the user typed it: "backup.DBS" is a zip archive.
bool isLegacyBackup(const QString &chosenFile)
{
    return QFileInfo(chosenFile).suffix() == QLatin1String("dbs");
}

// The chosen file, opened once and judged by what was opened: a plain file with something in it.
// Opening does not wait for a writer, so a named pipe is refused instead of hanging the program.
Result<std::unique_ptr<QFile>> openChosenFile(const QString &chosenFile)
{
    const int descriptor
        = ::open(QFile::encodeName(chosenFile).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return restoreFailure(FileUnreadable, systemReason(chosenFile, errno));
    struct stat status { };
    const bool known = ::fstat(descriptor, &status) == 0;
    const int reason = errno;
    std::optional<Error> refused;
    if (!known)
        refused = restoreFailure(FileUnreadable, systemReason(chosenFile, reason));
    else if (!S_ISREG(status.st_mode))
        refused = restoreFailure(NotAFile, chosenFile);
    else if (status.st_size == 0)
        refused = restoreFailure(FileEmpty, chosenFile);
    auto file = std::make_unique<QFile>(chosenFile);
    if (refused || !file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return refused.value_or(restoreFailure(FileUnreadable, chosenFile));
    }
    return file;
}

// Copies what the unpacked store holds into a fresh store of ours at `storePath`.
Status importUnpackedStore(const QString &unpackedStore, const QString &storePath)
{
    const std::vector<const EntityDescription *> entities = chronellEntityDescriptions();
    const Status imported = StoreImport::importStore(unpackedStore, storePath, entities,
        EntityLayout::identityAttributes[EntityLayout::uniqueIdentifier].name);
    if (imported)
        return success();
    const Error &error = imported.error();
    // What is wrong with the backup's store says more than that it is not a store of ours.
    if (error.domain == StoreErrors::domain && error.code == StoreErrors::NotAStore)
        return restoreFailure(InvalidDatabase, error.details);
    if (error.domain == StoreErrors::domain && error.code == StoreErrors::NewerVersion)
        return restoreFailure(InvalidDatabase, withReason(error));
    if (error.domain == sqliteErrorDomain && (error.code & 0xff) == SQLITE_FULL)
        return restoreFailure(DiskFull, withReason(error));
    return restoreFailure(ReplaceFailed, withReason(error));
}

bool syncToDisk(const QString &path, int flags)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    const int reason = errno; // for the caller's message; close() may change it
    ::close(descriptor);
    errno = reason;
    return synced;
}

// Tells whoever keeps notes beside the store about the store it had (the synchronisation) that the
// store in place is another one now; written and on disk with the data folder's entry.
bool markRestored(const QString &dataFolder)
{
    const QString mark = QDir(dataFolder).filePath(QString::fromLatin1(StoreLocation::restoredMarkName));
    const int descriptor
        = ::open(QFile::encodeName(mark).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    const int reason = errno;
    ::close(descriptor);
    errno = reason;
    return synced && syncToDisk(dataFolder, O_RDONLY | O_DIRECTORY);
}

// The store file, or the file it points to when it is a symbolic link: what a restore replaces.
QString installPathOf(const QString &dataFolder)
{
    return DatabaseBackupPaths::resolvedPath(QDir(dataFolder).filePath(DatabaseBackupPaths::storeFileName));
}

// Moves files aside and puts them back where they were when asked.
class MovedAside {
public:
    explicit MovedAside(const RestoreStaging &staging)
        : staging_(staging)
    {
    }

    // False only when the file is there and cannot be moved; a missing file needs no moving.
    bool move(const QString &path)
    {
        const QString aside
            = staging_.filePath(RestoreStaging::movedAsidePrefix + QFileInfo(path).fileName());
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0) {
            moves_.emplace_back(path, aside);
            return true;
        }
        return errno == ENOENT;
    }

    // Every file that could not go back, with the system's reason; empty when all went back.
    QStringList putBack()
    {
        QStringList stuck;
        for (auto it = moves_.rbegin(); it != moves_.rend(); ++it)
            if (std::rename(
                    QFile::encodeName(it->second).constData(), QFile::encodeName(it->first).constData())
                != 0)
                stuck << systemReason(it->second, errno);
        moves_.clear();
        return stuck;
    }

private:
    const RestoreStaging &staging_;
    std::vector<std::pair<QString, QString>> moves_;
};

} // namespace

Error restoreFailure(Failure failure, const QString &details)
{
    return Error{errorDomain, failure, Localization::text(messageKey(failure)), details};
}

Error fileSystemFailure(const QString &path, int errorNumber)
{
    const bool full = errorNumber == ENOSPC || errorNumber == EDQUOT;
    return restoreFailure(full ? DiskFull : ReplaceFailed, systemReason(path, errorNumber));
}

StagedRestore::StagedRestore(QString dataFolder, QString installPath, RestoreStaging staging)
    : dataFolder_(std::move(dataFolder))
    , installPath_(std::move(installPath))
    , staging_(std::move(staging))
{
}

Status StagedRestore::replaceStore()
{
    if (!staging_)
        return restoreFailure(ReplaceFailed, QStringLiteral("the restore has already been used"));
    const QString storePath = QDir(dataFolder_).filePath(DatabaseBackupPaths::storeFileName);
    Result<StoreLock> lock = StoreLock::acquire(storePath + QStringLiteral(".lock"));
    if (!lock) {
        // Only another writer makes the store "in use"; a lock file that cannot be made is another failure.
        const bool inUse
            = lock.error().domain == StoreErrors::domain && lock.error().code == StoreErrors::InUse;
        return restoreFailure(inUse ? InUse : ReplaceFailed, withReason(lock.error()));
    }
    // The staged store lies beside the file it replaces; a link changed meanwhile would need another place.
    if (installPathOf(dataFolder_) != installPath_)
        return restoreFailure(ReplaceFailed, storePath + QStringLiteral(": the store file was moved"));

    // A hot "-journal" would be rolled back into the new file and a "-wal" replayed onto it, both
    // as if they were its own; so the old store's companions leave before the new store arrives.
    // SQLite keeps them beside the file a link points to. A companion that cannot go back (a hot
    // journal holds the undo of the old store's last save) stays in the staging folder, which is
    // then kept and named.
    MovedAside companions(*staging_);
    const auto undone = [&](Error failure) -> Error {
        const QStringList stuck = companions.putBack();
        if (stuck.isEmpty())
            return failure;
        staging_->keep();
        return restoreFailure(PutBackFailed, stuck.join(QStringLiteral("; ")));
    };
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        if (!companions.move(installPath_ + QLatin1String(suffix)))
            return undone(fileSystemFailure(installPath_ + QLatin1String(suffix), errno));
    const QString stagedStore = staging_->filePath(DatabaseBackupPaths::storeFileName);
    if (std::rename(QFile::encodeName(stagedStore).constData(), QFile::encodeName(installPath_).constData())
        != 0)
        return undone(fileSystemFailure(installPath_, errno));
    staging_.reset();
    if (!markRestored(dataFolder_))
        return restoreFailure(NotSynced, systemReason(dataFolder_, errno));
    // The rename is durable only once the folder itself is on disk.
    const QString installFolder = QFileInfo(installPath_).absolutePath();
    if (!syncToDisk(installFolder, O_RDONLY | O_DIRECTORY))
        return restoreFailure(NotSynced, systemReason(installFolder, errno));
    return success();
}

Result<StagedRestore> stageRestore(const QString &chosenFile, const QString &dataFolder)
{
    Result<std::unique_ptr<QFile>> file = openChosenFile(chosenFile);
    if (!file)
        return file.error();

    if (!QDir().mkpath(dataFolder))
        return restoreFailure(ReplaceFailed, dataFolder);
    RestoreStaging::removeStale(QDir(dataFolder).filePath(DatabaseBackupPaths::storeFileName));
    const QString installPath = installPathOf(dataFolder);
    Result<RestoreStaging> staging = RestoreStaging::create(QFileInfo(installPath).absolutePath());
    if (!staging)
        return restoreFailure(ReplaceFailed, withReason(staging.error()));

    const QString unpackedFolder = staging->filePath(unpackedFolderName);
    if (!QDir().mkdir(unpackedFolder))
        return restoreFailure(ReplaceFailed, unpackedFolder);
    const QString unpackedStore = QDir(unpackedFolder).filePath(DatabaseBackupPaths::storeFileName);
    const Status unpacked = isLegacyBackup(chosenFile) ? unpackLegacyBackup(*file.value(), unpackedStore)
                                                       : unpackBackupArchive(*file.value(), unpackedFolder);
    if (!unpacked)
        return unpacked.error();
    if (QFileInfo(unpackedStore).size() == 0)
        return restoreFailure(InvalidDatabase, QStringLiteral("empty store file"));
    if (Status imported
        = importUnpackedStore(unpackedStore, staging->filePath(DatabaseBackupPaths::storeFileName));
        !imported)
        return imported.error();
    // The unpacked backup has served; the disk gets its room back before the store is replaced.
    QDir(unpackedFolder).removeRecursively();
    return StagedRestore(dataFolder, installPath, std::move(staging).value());
}

Status restoreDatabase(const QString &chosenFile, const QString &dataFolder)
{
    Result<StagedRestore> staged = stageRestore(chosenFile, dataFolder);
    if (!staged)
        return staged.error();
    return staged->replaceStore();
}

} // namespace DatabaseRestore
