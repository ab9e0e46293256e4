#pragma once

#include "util/Timestamp.h"

#include <QString>
#include <QStringList>

// Where the store's files are and what the backup files are called.
namespace DatabaseBackupPaths {

// The store file in the data folder.
inline const QString storeFileName = QStringLiteral("db.sqlite");

// The store file's name followed by its "-shm" and "-wal" companions: the files a backup holds.
QStringList databaseFileNames();
// The same three files in the data folder, in the same order.
QStringList pathsForDatabaseFiles(const QString &dataFolder);

// Where a path leads when a file is written through it: symbolic links followed to their target
// (also one whose target does not exist yet), the folders above made canonical, and a part that
// does not exist yet kept as named.
QString resolvedPath(const QString &path);

// Where a backup archive waits between being written and being saved where the user chooses.
QString cachesDirectoryPath();

// The two places a backup starts from differ in their file names.
enum class Source {
    ApplicationMenu, // the menu and the settings view
    RecordsView, // the button of the records view
};

// The name of the waiting archive in the caches folder. From the menu it carries the time of the
// run's first backup, so every later backup of the run replaces the same file.
QString temporaryArchiveFileName(Source source, Timestamp firstBackupOfRun);
// The name the save panel proposes.
QString proposedArchiveFileName(Source source, Timestamp now);

} // namespace DatabaseBackupPaths
