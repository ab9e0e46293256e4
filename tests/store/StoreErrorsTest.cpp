// SQLite's own failures as a person is told them: what the failure amounts to and what to do, never
// the statement or the schema object SQLite met.
#include "store/StoreTestEntities.h"

#include "store/StoreErrors.h"
#include "store/sqlite/Database.h"

#include <sqlite3.h>

using namespace StoreTestEntities;

namespace {

// The helpers are static so that the capture-less lambdas in the case table below can call them.
// The test body is a subclass of this fixture.
class StoreErrorsTest : public testing::Test {
protected:
    // A store with one object.
    static void seed(const StoreFile &file)
    {
        std::unique_ptr<ObjectContext> context = file.open();
        ASSERT_TRUE(context);
        context->insertNewObject("Parent")->setValue("name", QString("first"));
        ASSERT_TRUE(context->save().ok());
    }

    // Runs SQL on a connection the caller opened and owns. A failure fails the test with SQLite's
    // own message, and the message buffer is freed either way.
    static void runSql(sqlite3 *connection, const char *sql)
    {
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(connection, sql, nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "");
        sqlite3_free(message);
    }

    // The failure of a save after `prepare` ran on the store's connection.
    static Error failedSave(const StoreFile &file, const char *prepare, int parents)
    {
        // open fills in store so that the prepare SQL runs on the very connection the save will
        // use. A max_page_count or a TEMP trigger applies only to that connection.
        PersistentStore *store = nullptr;
        std::unique_ptr<ObjectContext> context = file.open(PersistentStore::Access::ReadWrite, &store);
        runSql(store->connection(), prepare);
        // Names of 2000 characters make each row large, so fifty of them cannot fit in a database
        // held to a single page.
        for (int i = 0; i < parents; ++i)
            context->insertNewObject("Parent")->setValue("name", QString(2000, QLatin1Char('x')));
        const Status saved = context->save();
        EXPECT_FALSE(saved.ok());
        // Yields an empty Error if the save went through, so the caller's domain check fails
        // rather than the test reading a missing error.
        return saved ? Error{} : saved.error();
    }
};

TEST_F(StoreErrorsTest, SQLiteFailuresBecomeWhatTheyAmountTo)
{
    const struct {
        const char *name;
        std::function<Error(const StoreFile &)> fail;
        StoreErrors::Code expected;
    } cases[] = {
        {"writing a read-only database",
            [](const StoreFile &file) {
                // A second connection opened read-only, so the insert is refused by SQLite itself
                // and not by any store code.
                Result<Database> reader = Database::open(file.path(), Database::Mode::ReadOnly);
                const Status inserted = reader->execute("INSERT INTO \"Parent\" (\"name\") VALUES ('x')");
                return inserted.error();
            },
            StoreErrors::ReadOnlyLocation},
        {"a malformed schema",
            [](const StoreFile &file) {
                // Uses writable_schema to overwrite Parent's stored CREATE statement with an
                // unfinished one, so the store's next open cannot parse its schema.
                sqlite3 *connection = nullptr;
                sqlite3_open(file.path().toUtf8().constData(), &connection);
                runSql(connection,
                    "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql='CREATE TABLE \"Parent\"(' "
                    "WHERE name='Parent'");
                sqlite3_close(connection);
                return file.tryOpen().error();
            },
            StoreErrors::Damaged},
        {"a full disk", [](const StoreFile &file) { return failedSave(file, "PRAGMA max_page_count=1", 50); },
            StoreErrors::DiskFull},
        {"another writer",
            [](const StoreFile &) {
                // Built directly in SQLite's domain with the statement as the last field, these
                // errors go through the same checks as the provoked ones.
                return Error{sqliteErrorDomain, SQLITE_BUSY, "database is locked", "BEGIN"};
            },
            StoreErrors::Busy},
        {"a reader meeting a writer's journal",
            [](const StoreFile &) {
                // SQLITE_READONLY_ROLLBACK is an extended code for a hot journal that a read-only
                // connection cannot roll back. It must count as Busy, not as ReadOnlyLocation.
                return Error{sqliteErrorDomain, SQLITE_READONLY_ROLLBACK,
                    "attempt to write a readonly database", "SELECT count(*) FROM sqlite_schema"};
            },
            StoreErrors::Busy},
        {"anything else",
            [](const StoreFile &file) {
                // A TEMP trigger that aborts every insert into Parent gives an error with no
                // specific meaning, which must fall to StorageFailed.
                return failedSave(file,
                    "CREATE TEMP TRIGGER failing BEFORE INSERT ON \"Parent\" BEGIN "
                    "SELECT RAISE(ABORT, 'injected'); END",
                    1);
            },
            StoreErrors::StorageFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own seeded file, so a damaged schema or a filled page limit never
        // reaches the next case.
        const StoreFile file;
        seed(file);
        const Error raw = c.fail(file);
        // Guards that the case really produced an SQLite error. Errors of other domains pass
        // through fromSqlite unchanged, as the second test shows.
        ASSERT_EQ(raw.domain, sqliteErrorDomain) << raw.message.toStdString();

        const Error told = StoreErrors::fromSqlite(raw, file.path());

        EXPECT_EQ(told.domain, StoreErrors::domain);
        EXPECT_EQ(told.code, c.expected);
        const QString text = told.message + QLatin1Char(' ') + told.details;
        // Neither SQLite's wording nor any SQL keyword or the seeded table's name may reach the
        // person, in the message or in the details.
        EXPECT_FALSE(text.contains(raw.message)) << text.toStdString();
        for (const char *sql : {"INSERT", "CREATE", "SELECT", "PRAGMA", "BEGIN", "Parent"})
            EXPECT_FALSE(text.contains(QLatin1String(sql))) << text.toStdString();
        EXPECT_TRUE(told.details.startsWith(file.folder())) << told.details.toStdString();
        // Only Busy counts as in use, so isInUse must be false for every other case.
        EXPECT_EQ(StoreErrors::isInUse(told), c.expected == StoreErrors::Busy);
    }
}

TEST_F(StoreErrorsTest, OurOwnFailuresPassUnchanged)
{
    const StoreFile file;
    const Error ours = StoreErrors::inUse(file.path());
    // An error already in StoreErrors' domain keeps its code and message when it goes through
    // fromSqlite again.
    const Error told = StoreErrors::fromSqlite(ours, file.path());
    EXPECT_EQ(told.code, StoreErrors::InUse);
    EXPECT_EQ(told.message, ours.message);
    EXPECT_TRUE(StoreErrors::isInUse(told));
}

} // namespace
