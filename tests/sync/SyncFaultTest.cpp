#include "SyncComputers.h"

#include "support/FailingStore.h"
#include "sync/ChangeFile.h"
#include "sync/SyncSchema.h"

namespace {

constexpr std::int64_t day = 24 * 60 * 60 * 1000;

std::size_t changesIn(const Computer &computer, const QString &file)
{
    const SyncSchema schema(Computer::descriptions());
    const QString name = file.mid(file.indexOf(u'/') + 1);
    Result<ChangeBatch> batch
        = ChangeFile::decode(bytesOf(pathIn(computer, file)), name, computer.engine.device(), schema);
    EXPECT_TRUE(batch.ok());
    return batch.ok() ? batch->changes.size() : 0;
}

// A file the sync client has brought only in part is skipped and reported once, not noted as
// merged, and taken once it is whole.
TEST_F(TwoComputersTest, AFileCutShortIsSkippedUntilItIsWhole)
{
    record->setNotiz(QStringLiteral("Meeting"));
    laptop.save();
    const QString file = laptop.newestOwnFile();
    const QByteArray whole = bytesOf(pathIn(laptop, file));
    desktop.receive(laptop, file);
    writeBytes(pathIn(desktop, file), whole.left(whole.size() / 2));
    const StoreContents before = contentsOf(*desktop.context);

    const SyncReport first = desktop.merge();
    ASSERT_EQ(first.skipped.size(), 1u);
    EXPECT_EQ(first.skipped[0].code, SyncErrors::DamagedFile);
    EXPECT_EQ(first.filesReceived, 0);
    EXPECT_EQ(contentsOf(*desktop.context), before);
    EXPECT_FALSE(noted(desktop, file));
    EXPECT_TRUE(desktop.merge().skipped.empty());

    writeBytes(pathIn(desktop, file), whole);
    const SyncReport later = desktop.merge();
    EXPECT_EQ(later.filesReceived, 1);
    EXPECT_TRUE(noted(desktop, file));
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

// A sync client's conflicted copy of a file is reported and left alone; the file itself is taken once.
TEST_F(TwoComputersTest, AConflictedCopyIsReportedAndTheOriginalTakenOnce)
{
    record->setNotiz(QStringLiteral("Meeting"));
    laptop.save();
    const QString file = laptop.newestOwnFile();
    desktop.receive(laptop, file);
    desktop.copyFile(
        pathIn(laptop, file), QString(file).replace(QStringLiteral(".json"), QStringLiteral(" (1).json")));

    const SyncReport report = desktop.merge();
    EXPECT_EQ(report.filesReceived, 1);
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_TRUE(report.skipped[0].message.contains(QStringLiteral(" (1).json")));
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

// A computer whose clock is days ahead would win every later edit; its files wait until this
// computer's clock comes within the tolerance of them.
TEST_F(TwoComputersTest, AFileFromFarInTheFutureIsQuarantined)
{
    laptop.wallMs += 10 * day;
    record->setNotiz(QStringLiteral("from the future"));
    laptop.save();
    desktop.receiveAll(laptop);
    const StoreContents before = contentsOf(*desktop.context);

    const SyncReport report = desktop.merge();
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].code, SyncErrors::FarFuture);
    EXPECT_TRUE(desktop.merge().skipped.empty()); // reported once
    EXPECT_EQ(report.filesReceived, 0);
    EXPECT_EQ(contentsOf(*desktop.context), before);
    desktop.find<OLEintrag>(record->uniqueIdentifier())->setNotiz(QStringLiteral("now"));
    desktop.save();

    desktop.wallMs += 9 * day + 1;
    EXPECT_EQ(desktop.merge().filesReceived, 1);
    laptop.receiveAll(desktop);
    laptop.merge();
    EXPECT_EQ(record->notiz(), QStringLiteral("from the future"));
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

// Changes that cannot be written (a full disk) stay with the engine and are written at a later
// merge; nothing is lost.
TEST_F(TwoComputersTest, ChangesThatCouldNotBeWrittenAreWrittenLater)
{
    laptop.transport.diskFull = true;
    record->setNotiz(QStringLiteral("Meeting"));
    laptop.save();
    const QStringList before = laptop.files();
    const SyncReport failing = laptop.merge();
    EXPECT_FALSE(failing.unsent.empty());
    EXPECT_EQ(failing.changesSent, 1);
    EXPECT_EQ(laptop.files(), before);

    laptop.transport.diskFull = false;
    const SyncReport later = laptop.merge();
    EXPECT_TRUE(later.unsent.empty());
    EXPECT_EQ(laptop.files().size(), before.size() + 1);
    exchange();
    EXPECT_EQ(desktop.find<OLEintrag>(record->uniqueIdentifier())->notiz(), QStringLiteral("Meeting"));
}

// Changes that could not be written outlast the program beside the store, with the stamps they were
// made with: after a new attach they go out first, and the laptop's later edit still wins over the
// desktop's earlier one of the same property, which arrived meanwhile.
TEST_F(TwoComputersTest, ChangesThatCouldNotBeWrittenOutlastTheProgram)
{
    desktop.wallMs = laptop.wallMs;
    desktop.find<OLEintrag>(record->uniqueIdentifier())->setNotiz(QStringLiteral("desktop, earlier"));
    desktop.save();
    laptop.wallMs += 60'000;
    laptop.transport.diskFull = true;
    record->setNotiz(QStringLiteral("laptop, later"));
    laptop.save();
    EXPECT_FALSE(laptop.merge().unsent.empty());

    laptop.engine.detach(); // the program ends
    laptop.transport.diskFull = false;
    laptop.receiveAll(desktop);
    const SyncReport back = laptop.attach();
    EXPECT_TRUE(back.unsent.empty());
    desktop.receiveAll(laptop);
    desktop.merge();
    EXPECT_EQ(record->notiz(), QStringLiteral("laptop, later"));
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

TEST_F(TwoComputersTest, AMissingSyncFolderFailsTheMergeAndLeavesTheStore)
{
    const StoreContents before = contentsOf(*desktop.context);
    ASSERT_TRUE(QDir(desktop.syncFolder.path()).removeRecursively());
    Result<SyncReport> merged = desktop.engine.merge();
    ASSERT_FALSE(merged.ok());
    EXPECT_EQ(merged.error().code, SyncErrors::FolderUnavailable);
    EXPECT_EQ(contentsOf(*desktop.context), before);
}

// A merge whose save fails notes nothing; the next merge after the store recovers brings the
// changes in.
TEST(SyncStoreFaultTest, AMergeWhoseSaveFailsIsTakenAgainLater)
{
    Computer laptop;
    FailingStore store;
    Computer desktop(laptop.wallMs, store.take());
    auto *job = laptop.insert<OLAuftrag>();
    job->setName(QStringLiteral("Website"));
    auto *record = laptop.insert<OLEintrag>();
    record->setAuftrag(job);
    laptop.save();
    laptop.attach();
    desktop.attach();
    desktop.receiveAll(laptop);

    store.setFailing(true);
    Result<SyncReport> failed = desktop.engine.merge();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, SyncErrors::StoreNotSaved);
    for (const QString &file : laptop.files())
        EXPECT_FALSE(noted(desktop, file));

    store.setFailing(false);
    desktop.merge();
    for (const QString &file : laptop.files())
        EXPECT_TRUE(noted(desktop, file));
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
    // Nothing of the desktop's own was written, besides the empty file that announces it.
    for (const QString &file : desktop.files()) {
        if (file.startsWith(desktop.engine.device())) {
            EXPECT_EQ(changesIn(desktop, file), 0u) << file.toStdString();
        }
    }
}

} // namespace
