#include "reports/DatabaseBackupPaths.h"

#include "util/DateTexts.h"
#include "util/Localization.h"

#include <QDir>
#include <QStandardPaths>

namespace DatabaseBackupPaths {

QStringList databaseFileNames()
{
    return {storeFileName, storeFileName + QStringLiteral("-shm"), storeFileName + QStringLiteral("-wal")};
}

QStringList pathsForDatabaseFiles(const QString &dataFolder)
{
    const QDir folder(dataFolder);
    QStringList paths;
    for (const QString &name : databaseFileNames())
        paths.append(folder.filePath(name));
    return paths;
}

QString cachesDirectoryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString temporaryArchiveFileName(Source source, Timestamp firstBackupOfRun)
{
    const QString name = Localization::text("DATABASE_EXPORT_NEUER_DATEINAME");
    if (source == Source::RecordsView)
        return name;
    return formattedShortDateAndTimeString(firstBackupOfRun) + QLatin1Char('_') + name;
}

QString proposedArchiveFileName(Source source, Timestamp now)
{
    const QChar separator = source == Source::ApplicationMenu ? QLatin1Char('_') : QLatin1Char(' ');
    return formattedShortDateAndTimeString(now) + separator
        + Localization::text("DATABASE_EXPORT_NEUER_DATEINAME");
}

} // namespace DatabaseBackupPaths
