#include "SyncComputers.h"

#include <QFileInfo>

#include <cmath>

namespace {

// A store whose changes together are larger than a change file may be goes out in several files,
// each far below what a reader accepts: the other computer takes every one, and the next attach
// finds the store in its files and sends nothing again.
TEST(ChangeFileSizeTest, ALargeStoreGoesOutInFilesEveryComputerReads)
{
    Computer laptop;
    auto *job = laptop.insert<OLAuftrag>();
    job->setName(QStringLiteral("Website"));
    const QString note(120'000, u'n');
    for (int i = 0; i < 150; ++i) {
        auto *record = laptop.insert<OLEintrag>();
        record->setAuftrag(job);
        record->setNotiz(note + QString::number(i));
    }
    laptop.save();
    const SyncReport sent = laptop.attach();
    EXPECT_TRUE(sent.unsent.empty());
    for (const QString &file : laptop.files())
        EXPECT_LT(QFileInfo(pathIn(laptop, file)).size(), ChangeFile::maxBytes / 2) << file.toStdString();

    Computer desktop;
    desktop.attach();
    desktop.receiveAll(laptop);
    const SyncReport received = desktop.merge();
    EXPECT_TRUE(received.skipped.empty());
    // Not EXPECT_EQ: a difference would print every note.
    EXPECT_TRUE(contentsOf(*desktop.context) == contentsOf(*laptop.context));

    laptop.engine.detach();
    EXPECT_EQ(laptop.attach().changesSent, 0);
}

// A value the store took before the rules of every reader (a start that is not a number) is not
// sent: the attach reports it with its object and property, and the rest of the store goes out.
TEST(ChangeFileSizeTest, AValueNoComputerTakesIsReportedAndNotSent)
{
    Computer laptop;
    auto *record = laptop.insert<OLEintrag>();
    record->setStartZeit(Timestamp::fromSecondsSinceEpoch(std::nan("")));
    record->setNotiz(QStringLiteral("Meeting"));
    laptop.save();
    const SyncReport sent = laptop.attach();
    ASSERT_EQ(sent.unsent.size(), 1u);
    EXPECT_EQ(sent.unsent[0].code, SyncErrors::Unsendable);
    EXPECT_TRUE(sent.unsent[0].message.contains(record->uniqueIdentifier()));
    EXPECT_TRUE(sent.unsent[0].message.contains(QStringLiteral("startZeit")));

    Computer desktop;
    desktop.attach();
    desktop.receiveAll(laptop);
    EXPECT_TRUE(desktop.merge().skipped.empty());
    OLEintrag *received = desktop.find<OLEintrag>(record->uniqueIdentifier());
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->notiz(), QStringLiteral("Meeting"));
    const std::optional<Timestamp> start = received->startZeit();
    EXPECT_TRUE(!start || std::isfinite(start->secondsSinceEpoch()));
}

} // namespace
