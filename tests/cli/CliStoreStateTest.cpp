// The store as a user may find it: a writer killed in the middle of its save, a plain file where
// the data folder belongs, a file that refuses every write. Reading commands say what is wrong or go
// on; they never list nothing. Writing commands that cannot commit change nothing.
#include "cli/CliRunner.h"
#include "model/Entities.h"
#include "store/StoreLock.h"
#include "support/FailingWrites.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>

namespace {

class CliStoreStateTest : public testing::Test {
protected:
    CliRunner cli;

    QStringList clientNames() const
    {
        QStringList names;
        for (const QJsonValue &client : cli.ok({"list", "clients", "--json"}).json().array())
            names << client[QStringLiteral("name")].toString();
        return names;
    }
};

TEST_F(CliStoreStateTest, AWriterKilledInItsSaveDoesNotStopTheReaders)
{
    cli.ok({"client", "add", "Acme"});
    const QString store = cli.storeFile();
    const QString journal = store + QStringLiteral("-journal");
    EXPECT_EXIT(
        {
            Result<StoreLock> lock = StoreLock::acquire(store + QStringLiteral(".lock"));
            sqlite3 *db = nullptr;
            sqlite3_open(store.toUtf8().constData(), &db);
            // A tiny page cache makes SQLite write into the store itself before the commit.
            sqlite3_exec(db,
                "PRAGMA cache_size = 2; BEGIN IMMEDIATE; UPDATE \"OLAuftraggeber\" SET \"name\" = "
                "'half-saved';"
                "CREATE TABLE filler (bytes BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                "FROM n "
                "WHERE i < 2000) INSERT INTO filler SELECT randomblob(500) FROM n",
                nullptr, nullptr, nullptr);
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    ASSERT_TRUE(QFileInfo::exists(journal));

    {
        // A writer at work: the reader says so and leaves its files alone.
        Result<StoreLock> writer = StoreLock::acquire(store + QStringLiteral(".lock"));
        ASSERT_TRUE(writer.ok());
        const QByteArray before = cli.storeFingerprint();
        const CliResult refused = cli.run({"list", "clients"});
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_TRUE(refused.err.contains("Another program is writing the data just now"))
            << refused.err.toStdString();
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(cli.storeFingerprint(), before);
        EXPECT_TRUE(QFileInfo::exists(journal));
    }
    // The dead writer's save is rolled back, and every reading command after it works.
    EXPECT_EQ(clientNames(), QStringList{"Acme"});
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(clientNames(), QStringList{"Acme"});
}

TEST_F(CliStoreStateTest, APlainFileWhereTheDataFolderBelongsIsReportedToReaders)
{
    const QString folder = QFileInfo(cli.storeFile()).path();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    QFile plain(folder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a folder");
    plain.close();

    for (const QStringList &arguments : {QStringList{"list", "clients"}, QStringList{"list", "records"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliResult result = cli.run(arguments);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.contains(folder)) << result.err.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder).isFile());
}

TEST_F(CliStoreStateTest, ACommandWhoseCommitFailsSaysSoInOneLineAndChangesNothing)
{
    cli.ok({"client", "add", "Acme"});
    cli.ok({"job", "add", "Web", "--client", "Acme"});
    const QString record = cli.ok({"record", "add", "--job", "Acme/Web", "--start", "2024-03-05 09:00",
                                      "--stop", "2024-03-05 10:00"})
                               .line();
    {
        // Triggers kept in the file refuse every write, whichever program opens it.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(cli.storeFile().toUtf8().constData(), &db), SQLITE_OK);
        FailingWrites::Writes writes;
        writes.scope = FailingWrites::Scope::File;
        for (const EntityClass &entity : chronellEntities())
            writes.tables.emplace_back(entity.description->name);
        FailingWrites::set(db, writes, true);
        sqlite3_close(db);
    }
    const QByteArray before = cli.storeFingerprint();

    const QStringList commands[] = {
        {"client", "add", "Beta"},
        {"client", "set", "Acme", "--rate", "80"},
        {"client", "delete", "Acme"},
        {"record", "delete", record},
        {"start", "--job", "Acme/Web"},
    };
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const CliResult result = cli.run(command);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.endsWith(QLatin1Char('\n')));
        EXPECT_TRUE(result.err.contains("could not be read or written")) << result.err.toStdString();
        EXPECT_EQ(cli.storeFingerprint(), before);
    }
    EXPECT_EQ(clientNames(), QStringList{"Acme"});
}

} // namespace
