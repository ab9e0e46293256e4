#include "store/StoreTestEntities.h"

#include "store/StoreErrors.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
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
    const QByteArray before = file.bytes();

    PersistentStore *store = nullptr;
    std::unique_ptr<ObjectContext> context = file.open(PersistentStore::Access::ReadWrite, &store);
    ASSERT_TRUE(context);
    // Deletes are written last, so the failure comes after every insert and update of the save.
    ASSERT_EQ(
        sqlite3_exec(store->connection(),
            "CREATE TEMP TRIGGER failing BEFORE DELETE ON \"Tag\" BEGIN SELECT RAISE(ABORT, 'injected'); END",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    ManagedObject *parent = context->fetch("Parent").front();
    parent->setValue("name", QString("after"));
    for (int i = 0; i < 50; ++i) {
        ManagedObject *child = context->insertNewObject("Child");
        child->setToOne(rel(*child, "parent"), parent);
    }
    context->deleteObject(context->fetch("Tag").front());
    int told = 0;
    context->addDidSaveObserver([&](const SaveNotification &) { ++told; });

    const Status failed = context->save();
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().message.contains("injected"));
    EXPECT_EQ(told, 0);
    EXPECT_EQ(file.bytes(), before);
    EXPECT_FALSE(QFile::exists(file.path() + "-journal"));
    EXPECT_TRUE(context->hasChanges());
    EXPECT_EQ(context->count("Tag"), 0u);

    // The same pending changes go through once the fault is gone.
    ASSERT_EQ(
        sqlite3_exec(store->connection(), "DROP TRIGGER failing", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(told, 1);
    context.reset();
    context = file.open();
    parent = context->fetch("Parent").front();
    EXPECT_EQ(parent->value("name"), Value(QString("after")));
    EXPECT_EQ(context->count("Child"), 50u);
    EXPECT_EQ(parent->toMany(rel(*parent, "children")).size(), 50u);
    EXPECT_EQ(context->count("Tag"), 0u);
}

// Kills the process from inside SQLite, once the save's transaction has written for a while.
int killInsideTransaction(void *connection)
{
    static int calls = 0;
    if (!sqlite3_get_autocommit(static_cast<sqlite3 *>(connection)) && ++calls == 40)
        std::raise(SIGKILL);
    return 0;
}

TEST_F(StoreFailureTest, AProcessKilledInTheMiddleOfASaveLeavesTheLastSavedState)
{
    saveParents(200, "saved");
    EXPECT_EXIT(
        {
            PersistentStore *store = nullptr;
            std::unique_ptr<ObjectContext> context = file.open(PersistentStore::Access::ReadWrite, &store);
            for (ManagedObject *parent : context->fetch("Parent"))
                parent->setValue("name", QString("unsaved"));
            for (int i = 0; i < 5000; ++i)
                context->insertNewObject("Child")->setValue("name", QString("unsaved"));
            // A tiny page cache makes SQLite write into the file itself before the commit.
            sqlite3_exec(store->connection(), "PRAGMA cache_size = 2", nullptr, nullptr, nullptr);
            sqlite3_progress_handler(store->connection(), 1000, killInsideTransaction, store->connection());
            (void)context->save();
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGKILL), "");

    EXPECT_TRUE(QFile::exists(file.path() + "-journal")) << "the kill came after the commit";
    // The dead writer's lock is gone with it, and opening rolls the interrupted save back.
    std::unique_ptr<ObjectContext> context = file.open();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->count("Child"), 0u);
    ASSERT_EQ(context->count("Parent"), 200u);
    for (ManagedObject *parent : context->fetch("Parent"))
        EXPECT_EQ(parent->value("name"), Value(QString("saved")));
}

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
        for (PersistentStore::Access access :
            {PersistentStore::Access::ReadWrite, PersistentStore::Access::ReadOnly}) {
            Result<std::unique_ptr<ObjectContext>> context = file.tryOpen(access);
            ASSERT_FALSE(context.ok());
            EXPECT_EQ(context.error().domain, StoreErrors::domain) << StoreFile::describe(context);
            EXPECT_EQ(context.error().code, StoreErrors::NotAStore) << StoreFile::describe(context);
        }
        EXPECT_EQ(file.bytes(), c.content);
        EXPECT_FALSE(QFile::exists(file.path() + "-journal"));
    }
}

TEST_F(StoreFailureTest, AStoreOfANewerVersionIsRefusedAndLeftAlone)
{
    saveParents(1, "kept");
    runSql("PRAGMA user_version = 2");
    const QByteArray before = file.bytes();
    Result<std::unique_ptr<ObjectContext>> context = file.tryOpen();
    ASSERT_FALSE(context.ok());
    EXPECT_EQ(context.error().code, StoreErrors::NewerVersion);
    EXPECT_TRUE(context.error().details.contains("version 2"));
    EXPECT_EQ(file.bytes(), before);
}

} // namespace
