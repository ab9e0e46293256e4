#pragma once

#include <QString>
#include <QStringList>

// Where the store lives: the folder "Orlwen-Chronell" of the application-group container, which on
// this platform is a folder named after the group in the user's data home (XDG_DATA_HOME).
namespace StoreLocation {

inline constexpr char applicationGroup[] = "Q2W9RM4XH3.group.com.orlwenapps";
inline constexpr char databaseDirectoryName[] = "Orlwen-Chronell";
inline constexpr char databaseFileName[] = "db.sqlite";
// Left beside the store by a restore: the store in place is not the one that notes kept beside it
// describe (the synchronisation's), so whoever keeps such notes starts them anew and removes it.
inline constexpr char restoredMarkName[] = "db.sqlite.restored";

QString applicationGroupContainer();
QString databaseDirectory();
QString databaseFile();
// The store file in `folder` (a data folder given instead of the default one).
QString databaseFileIn(const QString &folder);
// The store file and its "-shm" and "-wal" companions, in this order: what a backup archives.
QStringList databaseFilePaths();

} // namespace StoreLocation
