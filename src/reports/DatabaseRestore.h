#pragma once

#include "util/Result.h"

#include <QString>

#include <memory>

class QTemporaryDir;

// Restoring the store from a backup: a zip archive as the backup writes it, or a legacy file with
// the extension "dbs" that holds the store file alone as a gzip or zlib stream.
//
// A restore is checked completely before anything of the current store is touched: every entry
// unpacks (checksums included) into a folder of its own inside the data folder, and the store it
// yields must be an intact store of this program. Every failure leaves the current store's files as
// they were.
namespace DatabaseRestore {

inline const QString errorDomain = QStringLiteral("DatabaseRestore");

enum Failure {
    FileUnreadable = 1,
    FileEmpty,
    NotAnArchive, // no zip archive
    NotCompressed, // a "dbs" file that is no complete gzip or zlib stream
    Damaged, // an entry fails to unpack or its checksum or size is wrong
    UnsafeEntry, // an entry with a folder, "..", an absolute path, or a link
    UnknownEntry, // an entry that is none of the store's files
    NoDatabase, // no store file in the archive
    InvalidDatabase, // the store file is empty, damaged, or not a store of this program
    InUse, // another writer holds the store
    ReplaceFailed, // the files could not be unpacked or put in place
    PutBackFailed, // not put in place, and files of the old store did not go back: kept aside
    NotSynced, // put in place, but the system did not confirm that the data folder is on disk
};

// The failure with its message for the person restoring; `details` names the file or entry and
// gives the system's own words.
Error restoreFailure(Failure failure, const QString &details);

// A backup unpacked and checked beside the store, not yet in its place. Dropping it removes what
// was unpacked and leaves the store as it was.
class StagedRestore {
public:
    StagedRestore(QString dataFolder, std::unique_ptr<QTemporaryDir> staging);
    StagedRestore(StagedRestore &&other) noexcept;
    StagedRestore &operator=(StagedRestore &&other) noexcept;
    ~StagedRestore();

    // Puts the restored store in the place of the current one with one rename, under the store's
    // one-writer lock: the program must have closed its store first, and another writer makes this
    // fail. Companions of the old store ("-journal", "-wal", "-shm") are taken away first, because
    // SQLite would apply them to the new file. On failure the old store stays as it was, except
    // after PutBackFailed: then the companions that did not go back stay in the staging folder,
    // which is kept, and the failure names them.
    Status replaceStore();

private:
    QString dataFolder_;
    std::unique_ptr<QTemporaryDir> staging_;
};

// Reads `chosenFile` completely, unpacks it into a folder inside `dataFolder` and checks it.
// Nothing of the current store is touched, so the program may keep its store open meanwhile.
Result<StagedRestore> stageRestore(const QString &chosenFile, const QString &dataFolder);

// stageRestore and replaceStore in one step, for a caller whose store is already closed.
Status restoreDatabase(const QString &chosenFile, const QString &dataFolder);

} // namespace DatabaseRestore
