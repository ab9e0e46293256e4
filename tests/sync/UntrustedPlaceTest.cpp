#include "SyncComputers.h"

#include "util/Clock.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

namespace {

// A device whose files another program wrote into the place.
const QString foreignDevice = QStringLiteral("cccccccc-1f2d-4e6a-9b7c-8d9e0f1a2b3c");

// Writes the batch as its device's file into the computer's copy of the folder; returns its
// "device/name".
QString place(const Computer &computer, const ChangeBatch &batch)
{
    const ChangeFile::Encoded file = ChangeFile::encode(batch);
    const QString id = batch.device + u'/' + file.name;
    writeBytes(pathIn(computer, id), file.bytes);
    return id;
}

// One change no store could take, between good ones in a file of another device: the good ones are
// taken, the bad one is reported once, naming the file and the change, and the file is noted as
// merged, so it is not read again. A stamp beyond any clock's leaves this computer's clock as it was:
// the laptop takes its next edit.
TEST_F(TwoComputersTest, AChangeNoStoreTakesIsReportedOnceAndTheRestOfItsFileTaken)
{
    const ObjectKey onRecord{QStringLiteral("OLEintrag"), record->uniqueIdentifier()};
    const Stamp now{laptop.wallMs, 0, foreignDevice};
    const struct {
        const char *name;
        Change bad;
    } rows[] = {
        {"a start that is not a number",
            {Change::Kind::property, onRecord, QStringLiteral("startZeit"), QStringLiteral("nan"), now}},
        {"a counter no clock reaches",
            {Change::Kind::property, onRecord, QStringLiteral("notiz"), QStringLiteral("counted"),
                {laptop.wallMs, std::numeric_limits<std::int64_t>::max(), foreignDevice}}},
    };
    std::int64_t sequence = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const StoreContents before = contentsOf(*desktop.context);
        const ObjectKey client{
            QStringLiteral("OLAuftraggeber"), QStringLiteral("FOREIGN-%1").arg(++sequence)};
        const QString file = place(desktop,
            {foreignDevice, sequence,
                {{Change::Kind::creation, client, {}, {}, now},
                    {Change::Kind::property, client, QStringLiteral("name"), QStringLiteral("Foreign"), now},
                    row.bad}});

        const SyncReport report = desktop.merge();
        EXPECT_EQ(report.filesReceived, 1);
        ASSERT_EQ(report.skipped.size(), 1u);
        EXPECT_TRUE(report.skipped[0].message.contains(QStringLiteral("change 3 of ") + file))
            << report.skipped[0].message.toStdString();
        EXPECT_TRUE(report.skipped[0].message.contains(
            record->uniqueIdentifier() + QStringLiteral(", ") + row.bad.property));
        EXPECT_TRUE(noted(desktop, file));
        ASSERT_NE(desktop.find<OLAuftraggeber>(client.uniqueIdentifier), nullptr);
        EXPECT_EQ(desktop.find<OLAuftraggeber>(client.uniqueIdentifier)->name(), QStringLiteral("Foreign"));
        StoreContents unchanged = contentsOf(*desktop.context);
        std::erase_if(
            unchanged, [&](const auto &entry) { return entry.first.contains(client.uniqueIdentifier); });
        EXPECT_EQ(unchanged, before);
        EXPECT_TRUE(desktop.merge().skipped.empty());
    }

    desktop.find<OLEintrag>(record->uniqueIdentifier())->setNotiz(QStringLiteral("after the foreign files"));
    desktop.save();
    laptop.receiveAll(desktop);
    const SyncReport taken = laptop.merge();
    EXPECT_EQ(record->notiz(), QStringLiteral("after the foreign files"));
    for (const Error &skipped : taken.skipped)
        EXPECT_FALSE(skipped.message.contains(desktop.engine.device())) << skipped.message.toStdString();
}

// Only plain files are read: a link named as a change file (to an endless device, or to a change file
// outside the folder) and a device folder that is a link are reported, and nothing they lead to is
// taken in.
TEST_F(TwoComputersTest, LinksInTheFolderAreReportedAndNotFollowed)
{
    record->setNotiz(QStringLiteral("from outside"));
    laptop.save();
    const QString outsideFile = laptop.newestOwnFile();
    const QString outsideName = outsideFile.mid(outsideFile.indexOf(u'/') + 1);
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::copy(pathIn(laptop, outsideFile), outside.filePath(outsideName)));
    const StoreContents before = contentsOf(*desktop.context);

    const QString endless = laptop.engine.device() + QStringLiteral("/999-%1.json").arg(QString(64, u'a'));
    const struct {
        const char *name;
        QString link;
        QString target;
    } rows[] = {
        {"a change file's name for an endless device", endless, QStringLiteral("/dev/zero")},
        {"a change file's name for a file outside the folder", outsideFile, outside.filePath(outsideName)},
        {"a device's folder", foreignDevice, outside.path()},
    };
    for (const auto &row : rows) {
        QDir().mkpath(QFileInfo(pathIn(desktop, row.link)).path());
        ASSERT_TRUE(QFile::link(row.target, pathIn(desktop, row.link))) << row.name;
    }
    writeBytes(outside.filePath(QStringLiteral("1-%1.json").arg(QString(64, u'b'))), "{}");

    const SyncReport report = desktop.merge();
    EXPECT_EQ(report.filesReceived, 0);
    EXPECT_EQ(report.skipped.size(), std::size(rows));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(std::any_of(report.skipped.begin(), report.skipped.end(),
            [&](const Error &skipped) { return skipped.message.contains(row.link); }));
    }
    EXPECT_EQ(contentsOf(*desktop.context), before);
}

// What a publish cut off left in this computer's own folder is removed when it attaches again, once
// it is an hour old; another device's, and a fresh one, stay.
TEST_F(TwoComputersTest, LeftoversOfCutOffPublishesAreRemovedAtAttach)
{
    const QString own = desktop.engine.device();
    const QString leftover = own + QStringLiteral("/.7-%1.json.partial").arg(QString(64, u'c'));
    const QString fresh = own + QStringLiteral("/.8-%1.json.partial").arg(QString(64, u'c'));
    const QString others
        = laptop.engine.device() + QStringLiteral("/.9-%1.json.partial").arg(QString(64, u'c'));
    const QDateTime twoHoursAgo
        = QDateTime::fromSecsSinceEpoch(qint64(Clock::now().secondsSinceEpoch()) - 2 * 60 * 60);
    for (const QString &file : {leftover, fresh, others}) {
        writeBytes(pathIn(desktop, file), "{\"format\":1");
        QFile written(pathIn(desktop, file));
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        if (file != fresh) {
            ASSERT_TRUE(written.setFileTime(twoHoursAgo, QFileDevice::FileModificationTime));
        }
    }

    desktop.engine.detach();
    desktop.attach();
    EXPECT_FALSE(QFile::exists(pathIn(desktop, leftover)));
    EXPECT_TRUE(QFile::exists(pathIn(desktop, fresh)));
    EXPECT_TRUE(QFile::exists(pathIn(desktop, others)));
}

} // namespace
