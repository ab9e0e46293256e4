#pragma once

#include "presentation/ApplicationHost.h"
#include "presentation/Dialogs.h"
#include "reports/DatabaseBackupPaths.h"
#include "util/Timestamp.h"

#include <optional>

// The backup and restore of the whole store as the user runs them from the menu, the settings view
// and the export view: the questions, the file panels, the progress and the messages around the core's
// archive writer and staged restore. One object per program run (the waiting archive keeps the name of the
// run's first backup).
class DatabaseBackupFlow {
public:
    DatabaseBackupFlow(ApplicationHost &host, Dialogs &dialogs);

    // Saves pending changes, writes the archive to the caches folder and copies it where the user
    // chooses. The source decides the file names only.
    void exportDatenbank(DatabaseBackupPaths::Source source = DatabaseBackupPaths::Source::ApplicationMenu);
    // Asks, lets the user choose a backup, checks it completely beside the store and hands it to
    // the shell, which quits and puts it in place. A backup that fails its checks costs nothing.
    void importDatenbank();

    // The last step of a restore, once the program has let go of its store.
    static void finishRestore(DatabaseRestore::StagedRestore &restore, Dialogs &dialogs);

private:
    bool savePendingChanges();
    QString temporaryArchivePath(DatabaseBackupPaths::Source source);

    ApplicationHost &host_;
    Dialogs &dialogs_;
    std::optional<Timestamp> firstBackupOfRun_;
};
