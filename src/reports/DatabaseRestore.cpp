#include "reports/DatabaseRestore.h"

#include "reports/DatabaseBackupPaths.h"
#include "reports/DatabaseRestoreArchive.h"
#include "reports/GzipInflate.h"
#include "store/PersistentStore.h"
#include "store/StoreErrors.h"
#include "store/StoreLock.h"
#include "store/sqlite/Database.h"
#include "util/Localization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace DatabaseRestore {
namespace {

const char *messageKey(Failure failure)
{
    switch (failure) {
    case FileUnreadable:
        return "DATABASE_IMPORT_FILE_UNREADABLE";
    case FileEmpty:
        return "DATABASE_IMPORT_FILE_EMPTY";
    case NotAnArchive:
        return "DATABASE_IMPORT_NOT_AN_ARCHIVE";
    case NotCompressed:
        return "DATABASE_IMPORT_NOT_COMPRESSED";
    case Damaged:
        return "DATABASE_IMPORT_DAMAGED";
    case UnsafeEntry:
        return "DATABASE_IMPORT_UNSAFE_ENTRY";
    case UnknownEntry:
        return "DATABASE_IMPORT_UNKNOWN_ENTRY";
    case NoDatabase:
        return "DATABASE_IMPORT_NO_DATABASE";
    case InvalidDatabase:
        return "DATABASE_IMPORT_INVALID_DATABASE";
    case InUse:
        return "DATABASE_IMPORT_IN_USE";
    case ReplaceFailed:
        return "DATABASE_IMPORT_REPLACE_FAILED";
    }
    return "DATABASE_IMPORT_PROBLEM";
}

QString systemReason(const QString &path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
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

Status unpackLegacyBackup(const QByteArray &bytes, const QString &storePath)
{
    const std::optional<QByteArray> store = gzipInflate(bytes);
    if (!store)
        return restoreFailure(NotCompressed, QString());
    QFile output(storePath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly) || output.write(*store) != store->size()
        || !output.flush())
        return restoreFailure(ReplaceFailed, storePath + QStringLiteral(": ") + output.errorString());
    return success();
}

Status checkIntegrity(const QString &storePath)
{
    Result<Database> database = Database::open(storePath, Database::Mode::ReadWriteCreate);
    if (!database)
        return restoreFailure(InvalidDatabase, withReason(database.error()));
    Result<Statement> check = database->prepare("PRAGMA integrity_check");
    if (!check)
        return restoreFailure(InvalidDatabase, withReason(check.error()));
    Result<bool> row = check->step();
    if (!row)
        return restoreFailure(InvalidDatabase, withReason(row.error()));
    const QString verdict = row.value() ? check->text(0) : QString();
    if (verdict != QLatin1String("ok"))
        return restoreFailure(InvalidDatabase, verdict);
    return success();
}

bool syncToDisk(const QString &path, int flags)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

// The unpacked store must be one that the program will open: intact, of this program, not of a
// newer version. Opening it for writing also folds an unpacked "-wal" into the store file (the
// store runs with a rollback journal), so one file carries all of it into place.
Status checkStagedStore(const QString &folder)
{
    const QString storePath = QDir(folder).filePath(DatabaseBackupPaths::storeFileName);
    if (QFileInfo(storePath).size() == 0)
        return restoreFailure(InvalidDatabase, QStringLiteral("empty store file"));
    if (Status intact = checkIntegrity(storePath); !intact)
        return intact;
    Result<std::unique_ptr<PersistentStore>> opened
        = PersistentStore::open(storePath, PersistentStore::Access::ReadWrite);
    if (!opened)
        return restoreFailure(InvalidDatabase, withReason(opened.error()));
    opened.value().reset();
    if (QFileInfo::exists(storePath + QStringLiteral("-wal")))
        return restoreFailure(ReplaceFailed, storePath + QStringLiteral("-wal"));
    if (!syncToDisk(storePath, O_RDONLY))
        return restoreFailure(ReplaceFailed, systemReason(storePath));
    return success();
}

// Moves files aside and, unless told that all went well, puts them back where they were.
class MovedAside {
public:
    explicit MovedAside(QString folder)
        : folder_(std::move(folder))
    {
    }
    MovedAside(const MovedAside &) = delete;
    MovedAside &operator=(const MovedAside &) = delete;
    ~MovedAside()
    {
        if (kept_)
            return;
        for (auto it = moves_.rbegin(); it != moves_.rend(); ++it)
            (void)std::rename(
                QFile::encodeName(it->second).constData(), QFile::encodeName(it->first).constData());
    }

    // False only when the file is there and cannot be moved; a missing file needs no moving.
    bool move(const QString &path)
    {
        const QString aside
            = QDir(folder_).filePath(QStringLiteral("replaced-") + QFileInfo(path).fileName());
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0) {
            moves_.emplace_back(path, aside);
            return true;
        }
        return errno == ENOENT;
    }
    void keep() { kept_ = true; }

private:
    QString folder_;
    std::vector<std::pair<QString, QString>> moves_;
    bool kept_ = false;
};

} // namespace

Error restoreFailure(Failure failure, const QString &details)
{
    return Error{errorDomain, failure, Localization::text(messageKey(failure)), details};
}

StagedRestore::StagedRestore(QString dataFolder, std::unique_ptr<QTemporaryDir> staging)
    : dataFolder_(std::move(dataFolder))
    , staging_(std::move(staging))
{
}

StagedRestore::StagedRestore(StagedRestore &&other) noexcept = default;
StagedRestore &StagedRestore::operator=(StagedRestore &&other) noexcept = default;
StagedRestore::~StagedRestore() = default;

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

    // A hot "-journal" would be rolled back into the new file and a "-wal" replayed onto it, both
    // as if they were its own; so the old store's companions leave before the new store arrives.
    MovedAside companions(staging_->path());
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        if (!companions.move(storePath + QLatin1String(suffix)))
            return restoreFailure(ReplaceFailed, systemReason(storePath + QLatin1String(suffix)));
    const QString stagedStore = QDir(staging_->path()).filePath(DatabaseBackupPaths::storeFileName);
    if (std::rename(QFile::encodeName(stagedStore).constData(), QFile::encodeName(storePath).constData())
        != 0)
        return restoreFailure(ReplaceFailed, systemReason(storePath));
    companions.keep();
    // The rename is durable only once the folder itself is on disk.
    (void)syncToDisk(dataFolder_, O_RDONLY | O_DIRECTORY);
    staging_.reset();
    return success();
}

Result<StagedRestore> stageRestore(const QString &chosenFile, const QString &dataFolder)
{
    QFile file(chosenFile);
    if (!file.open(QIODevice::ReadOnly))
        return restoreFailure(FileUnreadable, chosenFile + QStringLiteral(": ") + file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return restoreFailure(FileUnreadable, chosenFile + QStringLiteral(": ") + file.errorString());
    if (bytes.isEmpty())
        return restoreFailure(FileEmpty, chosenFile);

    if (!QDir().mkpath(dataFolder))
        return restoreFailure(ReplaceFailed, dataFolder);
    // Inside the data folder, so that the final rename stays on one file system.
    auto staging
        = std::make_unique<QTemporaryDir>(QDir(dataFolder).filePath(QStringLiteral(".restore-XXXXXX")));
    if (!staging->isValid())
        return restoreFailure(ReplaceFailed, dataFolder + QStringLiteral(": ") + staging->errorString());

    const Status unpacked = isLegacyBackup(chosenFile)
        ? unpackLegacyBackup(bytes, QDir(staging->path()).filePath(DatabaseBackupPaths::storeFileName))
        : unpackBackupArchive(bytes, staging->path());
    if (!unpacked)
        return unpacked.error();
    if (Status checked = checkStagedStore(staging->path()); !checked)
        return checked.error();
    return StagedRestore(dataFolder, std::move(staging));
}

Status restoreDatabase(const QString &chosenFile, const QString &dataFolder)
{
    Result<StagedRestore> staged = stageRestore(chosenFile, dataFolder);
    if (!staged)
        return staged.error();
    return staged->replaceStore();
}

} // namespace DatabaseRestore
