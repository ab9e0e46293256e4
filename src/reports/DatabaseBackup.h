#pragma once

#include "util/Result.h"

#include <QString>
#include <QStringList>

// Writing the backup archive: a zip file with one deflated entry per store file that exists, named
// by the file's name alone and carrying its modification date and POSIX permissions.
namespace DatabaseBackup {

inline const QString errorDomain = QStringLiteral("DatabaseBackup");

enum Failure {
    NoDatabase = 1, // the first path, the store file, does not exist
    DatabaseUnreadable, // the store or a companion cannot be read, or the store is busy
    DatabaseDamaged, // the store fails SQLite's check: a copy would carry the damage on
    TargetInDataFolder, // the archive would replace the store, one of its companions or its lock
    DiskFull, // no room left for the archive
    WriteFailed, // the archive cannot be written where it belongs
};

// Writes the archive of `filePaths` (store file first, companions after; missing companions are
// left out) to `archivePath`, creating its folder. The archive appears whole or not at all, and
// never in the store's folder or in the place of one of the store's files, where it would replace
// the live store.
//
// The caller has saved its pending changes: the store runs with a rollback journal, so after a
// save the store file alone holds the committed data. While the files are read a read transaction
// on the store is held, so no writer can change them half-way and a journal left by a crash is
// rolled back first; a store that fails SQLite's quick check is not copied.
Status writeDatabaseArchive(const QStringList &filePaths, const QString &archivePath);

// Copies a written archive to the place the user chose, replacing what is there whole or not at
// all. Nothing is written when the archive cannot be read or the place belongs to the store at
// `storeFile` (as for writeDatabaseArchive).
Status saveDatabaseArchiveCopy(
    const QString &archivePath, const QString &chosenPath, const QString &storeFile);

} // namespace DatabaseBackup
