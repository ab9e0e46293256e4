/*
 * Drives stores into failures and checks what is left behind: a save that fails partway writes
 * nothing and keeps its changes pending, a writer killed inside its transaction is rolled back by
 * whoever opens next, a schema read cut short fails the open, links to deleted rows read as no
 * link, and foreign or newer files are refused untouched. Each test works on the fixture's
 * StoreFile. It seeds the file through saveParents or through raw SQL on a separate connection,
 * and then reopens it with a fresh context to see what actually reached disk. Faults are injected
 * on the store's own connection through FailingWrites, sqlite3_limit or progress handlers, so only
 * that connection's statements are hit.
 */
#include "store/StoreTestEntities.h"

#include "store/StoreErrors.h"
#include "store/StoreLock.h"
#include "support/FailingWrites.h"
#include "support/LogCapture.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

using namespace StoreTestEntities;

namespace {

class StoreFailureTest : public testing::Test {
protected:
    // Runs SQL on a connection of the test's own, outside the store.
    void runSql(const char *sql) const
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(file.path().toUtf8().constData(), &db), SQLITE_OK);
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    // Opens, inserts n parents with the same name and saves. The context is destroyed on return,
    // before the test goes on.
    void saveParents(int n, const QString &name) const
    {
        std::unique_ptr<ObjectContext> context = file.open();
        ASSERT_TRUE(context);
        for (int i = 0; i < n; ++i)
            context->insertNewObject("Parent")->setValue("name", name);
        ASSERT_TRUE(context->save().ok());
    }

    StoreFile file;
};

TEST_F(StoreFailureTest, AFailedSaveWritesNothingAndKeepsEveryChangePending)
{
    {
        std::unique_ptr<ObjectContext> context = file.open();
        context->insertNewObject("Parent")->setValue("name", QString("before"));
        context->insertNewObject("Tag")->setValue("name", QString("doomed"));
        ASSERT_TRUE(context->save().ok());
    }
    // Snapshot of the committed file, compared byte for byte after the failed save.
    const QByteArray before = file.bytes();

    PersistentStore *store = nullptr;
    std::unique_ptr<ObjectContext> context = file.open(PersistentStore::Access::ReadWrite, &store);
    ASSERT_TRUE(context);
    // Deletes are written last, so the failure comes after every insert and update of the save.
    FailingWrites::set(store->connection(), {{"Tag"}, {"DELETE"}}, true);
    ManagedObject *parent = context->fetch("Parent").front();
    parent->setValue("name", QString("after"));
    // Fifty new children, plus the rename, make the save write many rows before it reaches the
    // delete that fails.
    for (int i = 0; i < 50; ++i) {
        ManagedObject *child = context->insertNewObject("Child");
        child->setToOne(rel(*child, "parent"), parent);
    }
    context->deleteObject(context->fetch("Tag").front());
    // told counts did-save notifications, which must not fire for a failed save. The result
    // observer, by contrast, hears both outcomes.
    int told = 0;
    context->addDidSaveObserver([&](const SaveNotification &) { ++told; });
    std::vector<QString> outcomes; // the error message, empty for a save that went through
    context->addSaveResultObserver(
        [&](const Status &outcome) { outcomes.push_back(outcome ? QString() : outcome.error().message); });

    const Status failed = context->save();
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().message.contains("injected"));
    EXPECT_EQ(told, 0);
    EXPECT_EQ(outcomes, std::vector<QString>{failed.error().message});
    // The file is unchanged and no journal is left, so the transaction was rolled back as a whole
    // rather than half committed.
    EXPECT_EQ(file.bytes(), before);
    EXPECT_FALSE(QFile::exists(file.path() + "-journal"));
    EXPECT_TRUE(context->hasChanges());
    // count already reflects the context's pending delete, even though nothing reached the file.
    EXPECT_EQ(context->count("Tag"), 0u);

    // The same pending changes go through once the fault is gone.
    FailingWrites::set(store->connection(), {{"Tag"}, {"DELETE"}}, false);
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(outcomes, (std::vector<QString>{failed.error().message, QString()}));
    // Reopening reads what actually reached the file rather than the old context's memory.
    context.reset();
    context = file.open();
    parent = context->fetch("Parent").front();
    EXPECT_EQ(parent->value("name"), Value(QString("after")));
    EXPECT_EQ(context->count("Child"), 50u);
    // The parent's inverse to-many sees all fifty children, so the links were stored along with
    // the rows.
    EXPECT_EQ(parent->toMany(rel(*parent, "children")).size(), 50u);
    EXPECT_EQ(context->count("Tag"), 0u);
}

// Kills the process from inside SQLite, once the save's transaction has written for a while.
int killInsideTransaction(void *connection)
{
    // The counter lives in the process that gets killed and counts only calls made while a
    // transaction is open (autocommit off). With the handler called every 1000 instructions, the
    // kill comes after about 40 000 instructions inside the save.
    static int calls = 0;
    if (!sqlite3_get_autocommit(static_cast<sqlite3 *>(connection)) && ++calls == 40)
        std::raise(SIGKILL);
    return 0;
}

class KilledWriterTest : public StoreFailureTest {
protected:
    // 200 parents named "saved", then a writer killed while it saves their renaming to "unsaved" and
    // 5000 new children: the store file is written half-way and its journal is hot.
    void SetUp() override
    {
        // The committed state that the interrupted save must not disturb.
        saveParents(200, "saved");
        // EXPECT_EXIT runs the block in a child process, so SIGKILL ends only the child, and its
        // open files and locks go with it. The _Exit(0) after the save makes a save that finished
        // show up as a normal exit, which fails the KilledBySignal expectation.
        EXPECT_EXIT(
            {
                PersistentStore *store = nullptr;
                std::unique_ptr<ObjectContext> context
                    = file.open(PersistentStore::Access::ReadWrite, &store);
                for (ManagedObject *parent : context->fetch("Parent"))
                    parent->setValue("name", QString("unsaved"));
                for (int i = 0; i < 5000; ++i)
                    context->insertNewObject("Child")->setValue("name", QString("unsaved"));
                // A tiny page cache makes SQLite write into the file itself before the commit.
                sqlite3_exec(store->connection(), "PRAGMA cache_size = 2", nullptr, nullptr, nullptr);
                sqlite3_progress_handler(
                    store->connection(), 1000, killInsideTransaction, store->connection());
                (void)context->save();
                std::_Exit(0);
            },
            testing::KilledBySignal(SIGKILL), "");
        // A hot journal shows that the kill fell inside the transaction and left something to roll
        // back.
        ASSERT_TRUE(QFile::exists(file.path() + "-journal")) << "the kill came after the commit";
    }

    // A fresh open with the given access must see only the 200 parents named "saved", no children
    // and no journal: the interrupted save has been undone and cleaned up.
    void expectLastSavedState(PersistentStore::Access access) const
    {
        std::unique_ptr<ObjectContext> context = file.open(access);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->count("Child"), 0u);
        ASSERT_EQ(context->count("Parent"), 200u);
        for (ManagedObject *parent : context->fetch("Parent"))
            EXPECT_EQ(parent->value("name"), Value(QString("saved")));
        EXPECT_FALSE(QFile::exists(file.path() + "-journal"));
    }
};

TEST_F(KilledWriterTest, TheNextWriterRollsTheInterruptedSaveBack)
{
    // The dead writer's lock is gone with it.
    expectLastSavedState(PersistentStore::Access::ReadWrite);
}

TEST_F(KilledWriterTest, AReaderRollsItBackWhenNoWriterIsAtWork)
{
    // While a writer holds the lock, its files are its own: the reader is told and touches nothing.
    const QByteArray store = file.bytes();
    QFile journal(file.path() + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray journalBytes = journal.readAll();
    journal.close();
    {
        // A lock taken by the test itself makes the reader see a writer at work.
        Result<StoreLock> writer = StoreLock::acquire(file.path() + ".lock");
        ASSERT_TRUE(writer.ok());
        Result<std::unique_ptr<ObjectContext>> refused = file.tryOpen(PersistentStore::Access::ReadOnly);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().domain, StoreErrors::domain) << StoreFile::describe(refused);
        EXPECT_EQ(refused.error().code, StoreErrors::InUse);
        EXPECT_EQ(refused.error().message, StoreErrors::beingWritten(file.path()).message);
        EXPECT_EQ(file.bytes(), store);
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        EXPECT_EQ(journal.readAll(), journalBytes);
        journal.close();
    }
    // Once writer has gone out of scope, a read-only open performs the rollback itself.
    expectLastSavedState(PersistentStore::Access::ReadOnly);
    // The reader released the lock it took for the rollback.
    EXPECT_TRUE(StoreLock::acquire(file.path() + ".lock").ok());
}

// A progress handler that interrupts the connection's statement with this SQL while it runs.
struct Interruption {
    sqlite3 *connection;
    std::string_view sqlFragment;

    // A nonzero return from a progress handler interrupts the connection's running statement with
    // SQLITE_INTERRUPT. check walks every prepared statement of the connection and interrupts only
    // while a running one contains the fragment, so the open's other reads go through.
    static int check(void *self)
    {
        const auto *interruption = static_cast<const Interruption *>(self);
        for (sqlite3_stmt *statement = sqlite3_next_stmt(interruption->connection, nullptr); statement;
             statement = sqlite3_next_stmt(interruption->connection, statement))
            if (sqlite3_stmt_busy(statement)
                && std::string_view(sqlite3_sql(statement)).find(interruption->sqlFragment)
                    != std::string_view::npos)
                return 1;
        return 0;
    }
};

TEST_F(StoreFailureTest, AShapeReadCutShortFailsTheOpen)
{
    // Three saved parents give both reads rows to return, so an empty result could not pass for
    // success.
    saveParents(3, "kept");
    // Without the table list the store would read as empty; without a table's columns, its values
    // as absent.
    for (std::string_view read : {"FROM sqlite_schema WHERE type", "pragma_table_info"}) {
        SCOPED_TRACE(read);
        Result<std::unique_ptr<PersistentStore>> store
            = PersistentStore::open(file.path(), PersistentStore::Access::ReadOnly);
        ASSERT_TRUE(store.ok()) << StoreFile::describe(store);
        Interruption interruption{store.value()->connection(), read};
        // Called every single instruction, the handler cuts the matching statement as soon as it
        // starts.
        sqlite3_progress_handler(store.value()->connection(), 1, &Interruption::check, &interruption);
        Result<std::unique_ptr<ObjectContext>> context
            = ObjectContext::open(classes(), std::move(store).value());
        ASSERT_FALSE(context.ok());
        // The open must report SQLite's interrupt rather than produce a context with missing
        // tables or missing values.
        EXPECT_EQ(context.error().code, SQLITE_INTERRUPT) << StoreFile::describe(context);
    }
}

TEST_F(StoreFailureTest, AValueThatCannotBeBoundFailsTheSaveInsteadOfStoringNothing)
{
    saveParents(1, "short");
    const QByteArray before = file.bytes();
    PersistentStore *store = nullptr;
    std::unique_ptr<ObjectContext> context = file.open(PersistentStore::Access::ReadWrite, &store);
    ASSERT_TRUE(context);
    // Caps the connection's string and blob length at 100 bytes. sqlite3_limit returns the
    // previous limit, which is kept for restoring it.
    const int usualLimit = sqlite3_limit(store->connection(), SQLITE_LIMIT_LENGTH, 100);
    // 200 characters exceed the 100-byte cap, so binding the new name fails with SQLITE_TOOBIG.
    const QString longName(200, QLatin1Char('x'));
    context->fetch("Parent").front()->setValue("name", longName);

    const Status failed = context->save();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, SQLITE_TOOBIG);
    EXPECT_EQ(file.bytes(), before);
    EXPECT_TRUE(context->hasChanges());

    // With the limit restored, the same pending change saves and reads back in full.
    sqlite3_limit(store->connection(), SQLITE_LIMIT_LENGTH, usualLimit);
    ASSERT_TRUE(context->save().ok());
    context = file.open(PersistentStore::Access::ReadOnly);
    EXPECT_EQ(context->fetch("Parent").front()->value("name"), Value(longName));
}

TEST_F(StoreFailureTest, LinksToMissingRowsReadAsNoLinkAndAreReportedOnce)
{
    {
        std::unique_ptr<ObjectContext> context = file.open();
        ManagedObject *parent = context->insertNewObject("Parent");
        ManagedObject *tag = context->insertNewObject("Tag");
        parent->addToMany(rel(*parent, "tags"), tag);
        for (int i = 0; i < 3; ++i) {
            ManagedObject *child = context->insertNewObject("Child");
            child->setToOne(rel(*child, "parent"), parent);
        }
        ASSERT_TRUE(context->save().ok());
    }
    // Another program's delete: three children and a join pair keep the parent's row id.
    runSql("DELETE FROM \"Parent\"");

    LogCapture log;
    std::unique_ptr<ObjectContext> context = file.open(PersistentStore::Access::ReadOnly);
    ASSERT_TRUE(context);
    for (ManagedObject *child : context->fetch("Child"))
        EXPECT_EQ(child->toOne(rel(*child, "parent")), nullptr);
    ManagedObject *tag = context->fetch("Tag").front();
    EXPECT_TRUE(tag->toMany(rel(*tag, "parents")).empty());
    // All four dangling links are reported in a single log line, not one line per link.
    ASSERT_EQ(LogCapture::lines().size(), 1) << LogCapture::lines().join('\n').toStdString();
    EXPECT_TRUE(
        LogCapture::lines().front().startsWith(file.path() + ": 4 links point to data that no longer exists"))
        << LogCapture::lines().front().toStdString();
}

// Fixed-seed linear congruential bytes, each taken from the top 8 bits of the 32-bit state. The
// same size always gives the same bytes, so a failure repeats.
QByteArray noise(int size)
{
    QByteArray bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    return bytes;
}

TEST_F(StoreFailureTest, AFileThatIsNotOurStoreIsRefusedAndLeftByteForByte)
{
    // A real SQLite database with someone else's schema, read back as bytes so it can be written
    // over the store file.
    QTemporaryDir scratch;
    const QString other = scratch.filePath("other.sqlite");
    {
        sqlite3 *db = nullptr;
        sqlite3_open(other.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')", nullptr,
            nullptr, nullptr);
        sqlite3_close(db);
    }
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    const struct {
        const char *title;
        QByteArray content;
    } cases[] = {
        {"a short text", "hello\n"},
        {"a page of noise", noise(4096)},
        {"an SQLite header over noise", QByteArray("SQLite format 3", 16) + noise(8192)},
        {"a database of another program", otherFile.readAll()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        file.write(c.content);
        // Both access modes must refuse. A read-write open must not repair, convert or overwrite
        // the file.
        for (PersistentStore::Access access :
            {PersistentStore::Access::ReadWrite, PersistentStore::Access::ReadOnly}) {
            Result<std::unique_ptr<ObjectContext>> context = file.tryOpen(access);
            ASSERT_FALSE(context.ok());
            EXPECT_EQ(context.error().domain, StoreErrors::domain) << StoreFile::describe(context);
            EXPECT_EQ(context.error().code, StoreErrors::NotAStore) << StoreFile::describe(context);
        }
        // Neither attempt wrote to the file or created a journal.
        EXPECT_EQ(file.bytes(), c.content);
        EXPECT_FALSE(QFile::exists(file.path() + "-journal"));
    }
}

TEST_F(StoreFailureTest, AStoreOfANewerVersionIsRefusedAndLeftAlone)
{
    saveParents(1, "kept");
    // user_version 2 marks the file as a newer store. It is set on a separate connection after the
    // save.
    runSql("PRAGMA user_version = 2");
    const QByteArray before = file.bytes();
    Result<std::unique_ptr<ObjectContext>> context = file.tryOpen();
    ASSERT_FALSE(context.ok());
    EXPECT_EQ(context.error().code, StoreErrors::NewerVersion);
    // The details name the version that was found in the file.
    EXPECT_TRUE(context.error().details.contains("version 2"));
    EXPECT_EQ(file.bytes(), before);
}

} // namespace
