// backup and restore of the whole store.
#include "cli/CliFailure.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "reports/DatabaseBackup.h"
#include "reports/DatabaseRestore.h"
#include "store/StoreLocation.h"

#include <QDir>

namespace {

const QString outputOption = QStringLiteral("--output");

Command backup()
{
    return {{QStringLiteral("backup")}, {}, "CLI_HELP_BACKUP",
        {{outputOption, QStringLiteral("FILE"), "CLI_OPTION_BACKUP_OUTPUT", QStringLiteral("-o")}}, 0, 0,
        [](Invocation &invocation) -> Status {
            Result<QString> archive = CommandSupport::required(invocation, outputOption);
            if (!archive)
                return archive.error();
            // A reader: the archive is read under the store's own read transaction, never the lock.
            return DatabaseBackup::writeDatabaseArchive(StoreLocation::databaseFilePaths(), archive.value());
        }};
}

Command restore()
{
    return {{QStringLiteral("restore")}, QStringLiteral("FILE"), "CLI_HELP_RESTORE", {}, 1, 1,
        [](Invocation &invocation) -> Status {
            const QString folder = StoreLocation::databaseDirectory();
            if (!QDir().mkpath(folder))
                return CliFailure::failed(CliFailure::text("STORE_ERROR_FOLDER") + QStringLiteral(" (")
                    + folder + QLatin1Char(')'));
            // Checked completely beside the store, then put in place under the writer's lock.
            return DatabaseRestore::restoreDatabase(CommandSupport::operand(invocation, 0), folder);
        }};
}

} // namespace

namespace Commands {

std::vector<Command> backups()
{
    return {backup(), restore()};
}

} // namespace Commands
