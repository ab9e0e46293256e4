#pragma once

#include "store/RestoreStaging.h"
#include "util/Result.h"

#include <QString>

#include <optional>

// Restoring the store from a backup: a zip archive as the backup writes it, or a legacy file with
// the extension "dbs" that holds the store file alone as a gzip or zlib stream.
//
// A restore is checked completely before anything of the current store is touched: the backup is
// unpacked (checksums included) into a folder of its own beside the store, and what it holds is
// copied into a fresh store made by this program's own layout code, every value and link checked on
// the way. Only that fresh store is ever put in place. Every failure leaves the current store's
// files as they were.
namespace DatabaseRestore {

inline const QString errorDomain = QStringLiteral("DatabaseRestore");

// No store of ours comes near this: a backup that unpacks to more is no backup of ours, and is
// stopped before it fills the disk.
inline constexpr qint64 largestUnpackedSize = qint64(1) << 30;

enum Failure {
    FileUnreadable = 1,
    FileEmpty,
    NotAFile, // a folder, a device or anything else that is not a plain file
    NotAnArchive, // no zip archive
    NotCompressed, // a "dbs" file that is no complete gzip or zlib stream
    TooLarge, // unpacks to more than largestUnpackedSize
    Damaged, // an entry fails to unpack or its checksum or size is wrong
    UnsafeEntry, // an entry with an absolute path or "..", or a link
    NoDatabase, // no store file in the archive
    InvalidDatabase, // the store file is empty, damaged, not a store of this program or not as it writes one
    InUse, // another writer holds the store
    DiskFull, // no room left for the unpacked or the fresh store
    ReplaceFailed, // the files could not be unpacked or put in place
    PutBackFailed, // not put in place, and files of the old store did not go back: kept aside
    NotSynced, // put in place, but the system did not confirm that the data folder is on disk
};

// The failure with its message for the person restoring; `details` names the file or entry and
// gives the system's own words.
Error restoreFailure(Failure failure, const QString &details);
// A file system call on `path` failed with `errorNumber`: a full disk (or quota) is DiskFull,
// anything else ReplaceFailed.
Error fileSystemFailure(const QString &path, int errorNumber);

// A backup unpacked and checked beside the store, not yet in its place. Dropping it removes what
// was unpacked and leaves the store as it was.
class StagedRestore {
public:
    StagedRestore(QString dataFolder, QString installPath, RestoreStaging staging);

    // Puts the restored store in the place of the current one with one rename, under the store's
    // one-writer lock: the program must have closed its store first, and another writer makes this
    // fail. Companions of the old store ("-journal", "-wal", "-shm") are taken away first, because
    // SQLite would apply them to the new file. When the store file is a symbolic link, the file it
    // points to is replaced and the link stays. On failure the old store stays as it was, except
    // after PutBackFailed: then the companions that did not go back stay in the staging folder,
    // which is kept, and the failure names them.
    Status replaceStore();

private:
    QString dataFolder_;
    // The file that is replaced: the store file, or the target of the link that stands there.
    QString installPath_;
    std::optional<RestoreStaging> staging_;
};

// Unpacks `chosenFile` into a folder beside the store and checks it. Nothing of the current store is
// touched, so the program may keep its store open meanwhile. Folders that killed restores left
// behind are removed first.
Result<StagedRestore> stageRestore(const QString &chosenFile, const QString &dataFolder);

// stageRestore and replaceStore in one step, for a caller whose store is already closed.
Status restoreDatabase(const QString &chosenFile, const QString &dataFolder);

} // namespace DatabaseRestore
