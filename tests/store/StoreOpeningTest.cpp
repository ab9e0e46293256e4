/*
 * Checks how StoreOpening::openContext finds, creates and refuses the store, and what
 * StoreLocation reports as its paths. Every failed opening carries the same domain, code and
 * message, checked by expectOpeningError; only the details and the underlying error tell the
 * causes apart. The first two tests use the real location, which lies under the temporary
 * XDG_DATA_HOME that TestMain sets. The others pass a folder inside their own QTemporaryDir, so
 * each starts from nothing and cleans up after itself.
 */
#include "store/StoreOpening.h"
#include "store/StoreTestEntities.h"

#include "store/StoreErrors.h"

#include <QDir>
#include <QFileInfo>

using namespace StoreTestEntities;

namespace {

// The details for every failure after the folder check: the cause is then only in `underlying`.
const QString genericReason = "There was an error creating or loading the application's saved data.";

// Only `details` differs between failures; the other three fields are the same for each of them.
void expectOpeningError(const Error &error, const QString &reason)
{
    EXPECT_EQ(error.domain, "YOUR_ERROR_DOMAIN");
    EXPECT_EQ(error.code, 9999);
    EXPECT_EQ(error.message, "Failed to initialize the application's saved data");
    EXPECT_EQ(error.details, reason);
}

TEST(StoreOpeningTest, TheStoreLivesInTheApplicationGroupContainerOfTheDataHome)
{
    // The expected container is built from the environment when the test runs, so it follows
    // whatever data home the process was given.
    const QString container = qEnvironmentVariable("XDG_DATA_HOME") + "/Q2W9RM4XH3.group.com.orlwenapps";
    EXPECT_EQ(StoreLocation::applicationGroupContainer(), container);
    EXPECT_EQ(StoreLocation::databaseDirectory(), container + "/Orlwen-Chronell");
    EXPECT_EQ(StoreLocation::databaseFile(), container + "/Orlwen-Chronell/db.sqlite");
    // Besides the store file, the list names SQLite's shared-memory and write-ahead-log
    // companions, in that order.
    EXPECT_EQ(StoreLocation::databaseFilePaths(),
        QStringList({container + "/Orlwen-Chronell/db.sqlite", container + "/Orlwen-Chronell/db.sqlite-shm",
            container + "/Orlwen-Chronell/db.sqlite-wal"}));
}

TEST(StoreOpeningTest, AFirstOpenCreatesTheFolderAndAnEmptyStore)
{
    // Removing the whole container makes openContext create both folders itself, so the checks
    // below test creation and not a store left by an earlier test.
    QDir(StoreLocation::applicationGroupContainer()).removeRecursively();
    Result<std::unique_ptr<ObjectContext>> context = StoreOpening::openContext(classes());
    ASSERT_TRUE(context.ok()) << StoreFile::describe(context);
    EXPECT_TRUE(QFileInfo(StoreLocation::databaseDirectory()).isDir());
    EXPECT_TRUE(QFileInfo::exists(StoreLocation::databaseFile()));
    // `0u` matches the unsigned type that count returns.
    EXPECT_EQ(context.value()->count("Parent"), 0u);
}

TEST(StoreOpeningTest, AFileWhereTheFolderBelongsStopsTheOpening)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Orlwen-Chronell");
    QFile plain(folder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a folder");
    plain.close();

    // The folder argument points at the plain file, so openContext meets a file where it expects
    // the store's folder.
    Result<std::unique_ptr<ObjectContext>> context
        = StoreOpening::openContext(classes(), PersistentStore::Access::ReadWrite, folder);
    ASSERT_FALSE(context.ok());
    expectOpeningError(
        context.error(), "Expected a folder to store application data, found a file " + folder + ".");
    // Even this early refusal carries an underlying error from the store behind the file.
    EXPECT_TRUE(context.error().underlying) << "the store behind a file cannot open either";
    // The failed opening leaves the file in place and does not replace it with a folder.
    EXPECT_TRUE(QFileInfo(folder).isFile());
}

TEST(StoreOpeningTest, AStoreThatCannotBeOpenedIsReportedWithItsCause)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Orlwen-Chronell");
    const QString storeFile = folder + "/db.sqlite";
    // The cases run in order against the same folder; each prepare step sets up the state its case
    // needs.
    const struct {
        const char *title;
        std::function<void()> prepare;
        PersistentStore::Access access;
        QString underlyingDomain;
        int underlyingCode;
    } cases[] = {
        {"garbage in the store file",
            [&] {
                QDir().mkpath(folder);
                QFile garbage(storeFile);
                ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
                // 8192 bytes of 'x' have no SQLite header, so the store reports NotAStore in its
                // own domain and not an SQLite code.
                garbage.write(QByteArray(8192, 'x'));
            },
            PersistentStore::Access::ReadWrite, StoreErrors::domain, StoreErrors::NotAStore},
        {"no folder for a reader", [&] { QDir(folder).removeRecursively(); },
            PersistentStore::Access::ReadOnly, "SQLite", 14 /* SQLITE_CANTOPEN */},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        c.prepare();
        Result<std::unique_ptr<ObjectContext>> context
            = StoreOpening::openContext(classes(), c.access, folder);
        ASSERT_FALSE(context.ok());
        expectOpeningError(context.error(), genericReason);
        ASSERT_TRUE(context.error().underlying);
        EXPECT_EQ(context.error().underlying->domain, c.underlyingDomain);
        // Masking with 0xff keeps SQLite's primary result code, because extended codes carry it in
        // the low byte.
        EXPECT_EQ(context.error().underlying->code & 0xff, c.underlyingCode);
    }
    // This holds only because the read-only opening did not create the folder that the second case
    // removed.
    EXPECT_FALSE(QFileInfo::exists(folder)) << "a reader creates nothing";
}

TEST(StoreOpeningTest, ASecondWriterGetsTheInUseCause)
{
    QTemporaryDir root;
    // `first` stays open until the end of the test, so the second writer finds the store in use.
    Result<std::unique_ptr<ObjectContext>> first
        = StoreOpening::openContext(classes(), PersistentStore::Access::ReadWrite, root.path());
    ASSERT_TRUE(first.ok());
    Result<std::unique_ptr<ObjectContext>> second
        = StoreOpening::openContext(classes(), PersistentStore::Access::ReadWrite, root.path());
    ASSERT_FALSE(second.ok());
    expectOpeningError(second.error(), genericReason);
    ASSERT_TRUE(second.error().underlying);
    EXPECT_EQ(second.error().underlying->code, StoreErrors::InUse);
    // A reader still opens while the writer holds the store.
    EXPECT_TRUE(StoreOpening::openContext(classes(), PersistentStore::Access::ReadOnly, root.path()).ok());
}

} // namespace
