/*
 * Builds the store's paths by joining strings with '/': the group container inside the writable
 * generic data folder, the store folder in it, the store file, and that file with its two
 * companions.
 */
#include "store/StoreLocation.h"

#include <QStandardPaths>

namespace StoreLocation {

QString applicationGroupContainer()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + QLatin1String(applicationGroup);
}

QString databaseDirectory()
{
    return applicationGroupContainer() + QLatin1Char('/') + QLatin1String(databaseDirectoryName);
}

QString databaseFile()
{
    return databaseFileIn(databaseDirectory());
}

QString databaseFileIn(const QString &folder)
{
    return folder + QLatin1Char('/') + QLatin1String(databaseFileName);
}

QStringList databaseFilePaths()
{
    const QString file = databaseFile();
    return {file, file + QStringLiteral("-shm"), file + QStringLiteral("-wal")};
}

} // namespace StoreLocation
