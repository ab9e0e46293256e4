#include "SyncComputers.h"

#include <algorithm>

namespace {

bool holds(const Computer &computer, const QString &file)
{
    return computer.files().contains(file);
}

// A computer detached for longer than the others keep their files: while it is away, the laptop
// deletes a job and the desktop renames another, and both write baselines twice, which removes
// their older files. When it attaches again it takes the baselines in, learns of the deletion,
// and sends what it did offline; nothing is lost and all three hold the same store.
TEST_F(TwoComputersTest, AComputerAwayLongerThanTheKeptFilesAttachesAgainFromTheBaselines)
{
    Computer away{laptop.wallMs + 7};
    away.attach();
    away.receiveAll(laptop);
    away.receiveAll(desktop);
    away.merge();
    laptop.receiveAll(away);
    desktop.receiveAll(away);
    exchange();
    away.engine.detach();
    const QString firstLaptopFile = laptop.files().filter(laptop.engine.device()).first();

    OLEintrag *offline = away.find<OLEintrag>(record->uniqueIdentifier());
    offline->setNotiz(QStringLiteral("written on the train"));
    auto *newClient = away.insert<OLAuftraggeber>();
    newClient->setName(QStringLiteral("Met on the train"));
    away.save();

    const QString deletedJob = otherJob->uniqueIdentifier();
    laptop.context->deleteObject(otherJob);
    laptop.save();
    desktop.find<OLAuftrag>(job->uniqueIdentifier())->setName(QStringLiteral("Web shop"));
    desktop.save();
    for (int round = 0; round < 2; ++round) {
        exchange();
        for (Computer *computer : {&laptop, &desktop}) {
            Result<SyncReport> compacted = computer->engine.compact();
            ASSERT_TRUE(compacted.ok());
            EXPECT_TRUE(compacted->baselineWritten);
            EXPECT_TRUE(compacted->notRemoved.empty());
        }
    }
    exchange();
    EXPECT_FALSE(holds(laptop, firstLaptopFile)); // older than the laptop's previous baseline

    away.receiveAll(laptop);
    away.receiveAll(desktop);
    EXPECT_FALSE(holds(away, firstLaptopFile));
    const SyncReport back = away.attach();
    EXPECT_GT(back.changesSent, 0);
    laptop.receiveAll(away);
    desktop.receiveAll(away);
    exchange();
    away.receiveAll(laptop);
    away.receiveAll(desktop);
    away.merge();

    EXPECT_EQ(away.find<OLAuftrag>(deletedJob), nullptr);
    EXPECT_EQ(away.find<OLAuftrag>(job->uniqueIdentifier())->name(), QStringLiteral("Web shop"));
    EXPECT_EQ(record->notiz(), QStringLiteral("written on the train"));
    EXPECT_NE(laptop.find<OLAuftraggeber>(newClient->uniqueIdentifier()), nullptr);
    EXPECT_EQ(contentsOf(*away.context), contentsOf(*laptop.context));
    EXPECT_EQ(contentsOf(*desktop.context), contentsOf(*laptop.context));
}

// A new computer reads a baseline instead of the files it covers; a baseline one of whose parts is
// damaged is not used, and the files it would cover are read instead.
TEST_F(TwoComputersTest, ANewComputerReadsTheBaselineOrTheFilesWhenItIsDamaged)
{
    ASSERT_TRUE(laptop.engine.compact().ok());
    const QStringList laptopFiles = laptop.files().filter(laptop.engine.device());
    QString mark;
    for (const QString &file : laptopFiles)
        if (file.endsWith(QStringLiteral(".baseline.json")))
            mark = file;
    ASSERT_FALSE(mark.isEmpty());

    Computer newcomer;
    newcomer.attach();
    newcomer.receiveAll(laptop);
    const SyncReport whole = newcomer.merge();
    EXPECT_EQ(contentsOf(*newcomer.context), contentsOf(*laptop.context));
    // The baseline's part and mark, not the covered files.
    EXPECT_EQ(whole.filesReceived, 2);

    Computer another;
    another.attach();
    another.receiveAll(laptop);
    const QString part = laptopFiles.at(laptopFiles.indexOf(mark) - 1);
    QFile damaged(another.syncFolder.filePath(QStringLiteral("devices/") + part));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("{\"format\":1");
    damaged.close();
    const SyncReport fallback = another.merge();
    EXPECT_FALSE(fallback.skipped.empty());
    EXPECT_EQ(contentsOf(*another.context), contentsOf(*laptop.context));
}

// A baseline's mark is believed only for files that are there to have been read by its writer. One
// in a new device's folder that claims the laptop's files up to a sequence they never reached is
// refused: a newcomer reads the laptop's files, and its later ones, and the laptop, finding the mark
// in its copy of the folder, does not send its store again.
TEST_F(TwoComputersTest, AMarkClaimingFilesThatAreNotThereIsRefused)
{
    const QString forger = QStringLiteral("dddddddd-1f2d-4e6a-9b7c-8d9e0f1a2b3c");
    const ChangeFile::Encoded mark
        = ChangeFile::encode({forger, 1, {}, BaselineMark{1, {{laptop.engine.device(), 1'000'000'000'000}}}});
    const QString markFile = forger + u'/' + mark.name;

    Computer newcomer;
    newcomer.attach();
    newcomer.receiveAll(laptop);
    writeBytes(pathIn(newcomer, markFile), mark.bytes);
    const SyncReport report = newcomer.merge();
    EXPECT_EQ(contentsOf(*newcomer.context), contentsOf(*laptop.context));
    EXPECT_TRUE(std::any_of(report.skipped.begin(), report.skipped.end(),
        [&](const Error &skipped) { return skipped.message.contains(markFile); }));

    writeBytes(pathIn(laptop, markFile), mark.bytes);
    laptop.engine.detach();
    EXPECT_EQ(laptop.attach().changesSent, 0);

    record->setNotiz(QStringLiteral("written later"));
    laptop.save();
    newcomer.receiveAll(laptop);
    newcomer.merge();
    const OLEintrag *later = newcomer.find<OLEintrag>(record->uniqueIdentifier());
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->notiz(), QStringLiteral("written later"));
}

} // namespace
