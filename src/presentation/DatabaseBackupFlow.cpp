/*
 * Runs the backup export and import around the program's dialogs. Export saves pending changes,
 * writes the archive to a caches path under a progress dialog, asks where to save it and copies it
 * there. Import confirms, asks for a file, saves pending changes, stages the restore under
 * progress and hands it to the host, which quits and replaces the store; finishRestore then
 * replaces the store and reports the outcome. firstBackupOfRun_ fixes the temporary archive's time
 * for the whole run.
 */
#include "presentation/DatabaseBackupFlow.h"

#include "reports/DatabaseBackup.h"
#include "store/ObjectContext.h"
#include "store/StoreErrors.h"
#include "util/Clock.h"
#include "util/Localization.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString downloadsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

} // namespace

DatabaseBackupFlow::DatabaseBackupFlow(ApplicationHost &host, Dialogs &dialogs)
    : host_(host)
    , dialogs_(dialogs)
{
}

void DatabaseBackupFlow::exportDatenbank(DatabaseBackupPaths::Source source)
{
    // The archive holds what the store file holds: changes still in memory would be missing.
    if (!savePendingChanges())
        return;
    const QString archive = temporaryArchivePath(source);
    Status written = success();
    const QStringList files = DatabaseBackupPaths::pathsForDatabaseFiles(host_.dataFolder());
    // A false return from the progress dialog ends the flow without a message.
    if (!dialogs_.runWithProgress(Localization::text("PROGRESS_BACKUP"),
            [&] { written = DatabaseBackup::writeDatabaseArchive(files, archive); }))
        return;
    if (!written) {
        // Offering to save after a failure would save nothing, or an older archive of this run.
        dialogs_.presentError(written.error());
        return;
    }
    const std::optional<QString> chosen = dialogs_.chooseFileToSave({
        Localization::text("ALERT_TEXT_WHERE_TO_SAVE_DATABASE_EXPORT"),
        downloadsFolder(),
        // The desktop's file panels add no extension of their own.
        DatabaseBackupPaths::proposedArchiveFileName(source, Clock::now()) + QStringLiteral(".zip"),
        {Localization::text("FILE_FILTER_BACKUP") + QStringLiteral(" (*.zip)")},
    });
    if (!chosen)
        return;
    // The first database file is passed along with the archive and the chosen path.
    if (Status copied = DatabaseBackup::saveDatabaseArchiveCopy(archive, *chosen, files.first()); !copied)
        dialogs_.presentError(copied.error());
}

void DatabaseBackupFlow::importDatenbank()
{
    const Alert confirmation = Alert::fromKeys("ALERT_TITLE_IMPORT", "ALERT_TEXT_SURETOIMPORTDATABASE",
        {"BUTTON_TITLE_OK", "BUTTON_TITLE_ABBRECHEN"});
    // Only the first button, OK, goes on; any other answer ends the import.
    if (dialogs_.runAlert(confirmation) != 0)
        return;
    const std::optional<QString> chosen = dialogs_.chooseFileToOpen({
        Localization::text("ALERT_TEXT_WHICH_DATABASE_TO_IMPORT"),
        downloadsFolder(),
        {},
        {Localization::text("FILE_FILTER_BACKUP") + QStringLiteral(" (*.zip *.dbs)"),
            Localization::text("FILE_FILTER_ALL") + QStringLiteral(" (*)")},
    });
    if (!chosen)
        return;
    // Should the restore fail after the program has let go of its store, nothing must be lost.
    if (!savePendingChanges())
        return;
    // Optional because it is filled inside the progress callback.
    std::optional<Result<DatabaseRestore::StagedRestore>> staged;
    const QString dataFolder = host_.dataFolder();
    if (!dialogs_.runWithProgress(Localization::text("PROGRESS_RESTORE"),
            [&] { staged.emplace(DatabaseRestore::stageRestore(*chosen, dataFolder)); }))
        return; // dropping the staged restore removes what was unpacked
    if (!staged->ok()) {
        dialogs_.presentError(staged->error());
        return;
    }
    // The staged restore is moved out to the host, which takes it over.
    host_.quitAndReplaceStore(std::move(*staged).value());
}

void DatabaseBackupFlow::finishRestore(DatabaseRestore::StagedRestore &restore, Dialogs &dialogs)
{
    // A failed replacement is reported and the success alert is skipped.
    if (Status replaced = restore.replaceStore(); !replaced) {
        dialogs.presentError(replaced.error());
        return;
    }
    dialogs.runAlert(
        Alert::fromKeys("ALERT_TITLE_HINWEIS", "DATABASE_IMPORT_SUCCESSFUL", {"BUTTON_TITLE_OK"}));
}

bool DatabaseBackupFlow::savePendingChanges()
{
    ObjectContext &context = host_.mainContext();
    // Nothing to save counts as success; a failed save is told in terms of the first database
    // file.
    if (!context.hasChanges())
        return true;
    if (Status saved = context.save(); !saved) {
        dialogs_.presentError(StoreErrors::fromSqlite(
            saved.error(), DatabaseBackupPaths::pathsForDatabaseFiles(host_.dataFolder()).first()));
        return false;
    }
    return true;
}

QString DatabaseBackupFlow::temporaryArchivePath(DatabaseBackupPaths::Source source)
{
    // The time is taken once per run, so every export of the same source in one run writes to the
    // same temporary path.
    if (!firstBackupOfRun_)
        firstBackupOfRun_ = Clock::now();
    return QDir(DatabaseBackupPaths::cachesDirectoryPath())
        .filePath(DatabaseBackupPaths::temporaryArchiveFileName(source, *firstBackupOfRun_));
}
