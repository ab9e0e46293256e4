/*
 * Gives the store's file list and their paths in a data folder, finds where a write through a path
 * actually lands, and builds the names of the waiting and proposed archives from the localized
 * name and a formatted time.
 */
#include "reports/DatabaseBackupPaths.h"

#include "util/DateTexts.h"
#include "util/Localization.h"

#include <QDir>
#include <QFileInfo>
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

QString resolvedPath(const QString &path)
{
    // As deep as the kernel follows links before it gives up.
    constexpr int deepestLink = 40;
    // Made absolute and cleaned before any link is followed.
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // A link loop stops after 40 hops and goes on with the last target reached.
    for (int depth = 0; info.isSymLink() && depth < deepestLink; ++depth)
        info.setFile(info.symLinkTarget());
    if (info.exists())
        return info.canonicalFilePath();
    // A missing file is resolved through its folder, and its own name is kept: "/a/link/new.zip"
    // with link pointing to "/b" gives "/b/new.zip".
    const QString folder = info.absolutePath();
    // The root is its own folder and ends the recursion.
    if (folder == info.absoluteFilePath())
        return folder;
    return QDir(resolvedPath(folder)).filePath(info.fileName());
}

QString cachesDirectoryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString temporaryArchiveFileName(Source source, Timestamp firstBackupOfRun)
{
    const QString name = Localization::text("DATABASE_EXPORT_NEUER_DATEINAME");
    // Without a time prefix, every records-view backup replaces the same waiting file.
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
