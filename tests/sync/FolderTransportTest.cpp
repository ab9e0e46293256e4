/*
 * Tests FolderTransport, which publishes change files under devices/<device>/ in a sync folder and
 * lists and reads them back. The tests cover listing that hides hidden .<name>.partial files,
 * reads bounded by a size limit, and the FolderUnavailable error for a root that is not there.
 * They also cover DamagedFile refusals for links, pipes and linked device folders, publishes that
 * replace whatever sits at the temporary name, and removal of this device's stale temporaries.
 * Each test builds its own temporary root and writes by hand into the same layout the transport
 * uses.
 */
#include "sync/FolderTransport.h"

#include "sync/SyncErrors.h"
#include "util/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace {

// Device folder name used throughout; tests needing a second device use another string of the same
// shape.
const QString device = QStringLiteral("0b5a3c8e-1f2d-4e6a-9b7c-8d9e0f1a2b3c");

// An ASSERT failing here only leaves this helper, so the calling test goes on after a failed
// write; QFile closes the file on return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(FolderTransportTest, PublishedFilesAreListedAndReadWhole)
{
    QTemporaryDir root;
    FolderTransport transport(root.path());
    ASSERT_TRUE(transport.publish({device, QStringLiteral("1-a.json")}, "first").ok());
    ASSERT_TRUE(transport.publish({device, QStringLiteral("2-b.json")}, "second").ok());
    // An upload still under way, this program's or a sync client's, is hidden.
    writeFile(root.filePath(QStringLiteral("devices/%1/.3-c.json.partial").arg(device)), "thi");

    // Two entries are expected: the .partial file written by hand is left out, and 1-a.json comes
    // first.
    Result<std::vector<ChangeTransport::FileEntry>> files = transport.list();
    ASSERT_TRUE(files.ok());
    ASSERT_EQ(files->size(), 2u);
    EXPECT_EQ(files->at(0).device, device);
    EXPECT_EQ(files->at(0).name, QStringLiteral("1-a.json"));
    // read takes an upper bound on the size: "second" has 6 bytes, so a limit of 100 reads it
    // whole while a limit of 5 gives DamagedFile rather than a cut-off content.
    EXPECT_EQ(transport.read(files->at(1), 100).value(), QByteArray("second"));
    Result<QByteArray> tooLarge = transport.read(files->at(1), 5);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.error().code, SyncErrors::DamagedFile);
    // A finished publish leaves no temporary file behind.
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("devices/%1/.1-a.json.partial").arg(device))));
}

// A sync folder that is not there (an unmounted drive) is an error; the program does not make a new
// empty one in its place.
TEST(FolderTransportTest, AMissingFolderIsAnErrorAndIsNotMade)
{
    QTemporaryDir parent;
    // The parent exists but the root does not, as with a sync folder on a drive that is not
    // mounted.
    const QString root = parent.filePath(QStringLiteral("Nextcloud/Chronell"));
    FolderTransport transport(root);
    Result<std::vector<ChangeTransport::FileEntry>> files = transport.list();
    ASSERT_FALSE(files.ok());
    EXPECT_EQ(files.error().code, SyncErrors::FolderUnavailable);
    Status published = transport.publish({device, QStringLiteral("1-a.json")}, "x");
    ASSERT_FALSE(published.ok());
    EXPECT_EQ(published.error().code, SyncErrors::FolderUnavailable);
    // Neither list nor publish made the missing root.
    EXPECT_FALSE(QDir(root).exists());
}

// Only plain files are read, never through a link, and a pipe is not waited on: each of these is
// listed as not plain and refused when read.
TEST(FolderTransportTest, OnlyPlainFilesAreRead)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    FolderTransport transport(root.path());
    ASSERT_TRUE(transport.publish({device, QStringLiteral("1-a.json")}, "plain").ok());
    writeFile(outside.filePath(QStringLiteral("2-b.json")), "outside");
    // Every unusual entry sits in this device's folder beside the one published file.
    const QString folder = root.filePath(QStringLiteral("devices/") + device);
    const QString linkedDevice = QStringLiteral("aaaaaaaa-1f2d-4e6a-9b7c-8d9e0f1a2b3c");
    // A link to /dev/zero, which a reader following it would never finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/3-endless.json")));
    // A link whose target lies outside the root.
    ASSERT_TRUE(
        QFile::link(outside.filePath(QStringLiteral("2-b.json")), folder + QStringLiteral("/2-b.json")));
    // A named pipe, which would block a reader while no writer opens it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/4-pipe.json")).constData(), 0600), 0);
    // A whole device folder that is a link to a folder outside the root.
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath(QStringLiteral("devices/") + linkedDevice)));

    Result<std::vector<ChangeTransport::FileEntry>> listed = transport.list();
    ASSERT_TRUE(listed.ok());
    // Keyed by device and name, so comparing maps checks both which entries are listed and each
    // plain flag.
    std::map<QString, bool> plain;
    for (const ChangeTransport::FileEntry &file : listed.value())
        plain[file.device + u'/' + file.name] = file.plain;
    // The linked device folder shows as one not-plain entry with an empty name; the 2-b.json
    // inside the folder it points to is not listed.
    const std::map<QString, bool> expected{
        {device + QStringLiteral("/1-a.json"), true},
        {device + QStringLiteral("/2-b.json"), false},
        {device + QStringLiteral("/3-endless.json"), false},
        {device + QStringLiteral("/4-pipe.json"), false},
        {linkedDevice + u'/', false},
    };
    EXPECT_EQ(plain, expected);

    EXPECT_EQ(transport.read({device, QStringLiteral("1-a.json")}, 100).value(), QByteArray("plain"));
    // Every refused read must be DamagedFile, including a name reached through the linked device
    // folder that list never offered.
    for (const ChangeTransport::FileEntry &file :
        {ChangeTransport::FileEntry{device, QStringLiteral("2-b.json")},
            ChangeTransport::FileEntry{device, QStringLiteral("3-endless.json")},
            ChangeTransport::FileEntry{device, QStringLiteral("4-pipe.json")},
            ChangeTransport::FileEntry{linkedDevice, QStringLiteral("2-b.json")}}) {
        SCOPED_TRACE(file.device.toStdString() + '/' + file.name.toStdString());
        Result<QByteArray> read = transport.read(file, 100);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().code, SyncErrors::DamagedFile);
    }
}

// What is under a temporary file's name (a leftover, a link put there) is replaced, never written
// through; and nothing is published into a device folder that is a link.
TEST(FolderTransportTest, APublishNeverWritesThroughALink)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    FolderTransport transport(root.path());
    ASSERT_TRUE(transport.publish({device, QStringLiteral("1-a.json")}, "first").ok());
    // victim lies outside the root; a link to it at the next publish's temporary name checks that
    // publish replaces the link instead of writing into its target.
    const QString victim = outside.filePath(QStringLiteral("kept.txt"));
    writeFile(victim, "kept");
    ASSERT_TRUE(
        QFile::link(victim, root.filePath(QStringLiteral("devices/%1/.2-b.json.partial").arg(device))));
    ASSERT_TRUE(transport.publish({device, QStringLiteral("2-b.json")}, "second").ok());
    // The published file holds the new content while victim still holds "kept".
    EXPECT_EQ(transport.read({device, QStringLiteral("2-b.json")}, 100).value(), QByteArray("second"));
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));

    const QString linkedDevice = QStringLiteral("aaaaaaaa-1f2d-4e6a-9b7c-8d9e0f1a2b3c");
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath(QStringLiteral("devices/") + linkedDevice)));
    // Publishing into a linked device folder fails, and nothing appears in the folder the link
    // points to.
    EXPECT_FALSE(transport.publish({linkedDevice, QStringLiteral("1-c.json")}, "third").ok());
    EXPECT_FALSE(QFile::exists(outside.filePath(QStringLiteral("1-c.json"))));
}

// Hidden temporary files of this device older than an hour are what cut-off publishes left; fresh
// ones, and those of other devices, stay.
TEST(FolderTransportTest, LeftoversOlderThanAnHourAreRemoved)
{
    QTemporaryDir root;
    FolderTransport transport(root.path());
    const QString other = QStringLiteral("aaaaaaaa-1f2d-4e6a-9b7c-8d9e0f1a2b3c");
    // Two hours before Clock::now, well past the one-hour limit the test name gives.
    const QDateTime twoHoursAgo
        = QDateTime::fromSecsSinceEpoch(qint64(Clock::now().secondsSinceEpoch()) - 2 * 60 * 60);
    // old says whether the modification time is set back; removed says whether
    // removeLeftovers(device) should delete the file. Only the old temporary of device itself
    // goes; the fresh one and the other device's old one stay.
    const struct {
        QString path;
        bool old;
        bool removed;
    } files[] = {
        {QStringLiteral("devices/%1/.1-a.json.partial").arg(device), true, true},
        {QStringLiteral("devices/%1/.2-b.json.partial").arg(device), false, false},
        {QStringLiteral("devices/%1/.1-c.json.partial").arg(other), true, false},
    };
    for (const auto &file : files) {
        // The device folders are made by hand because no publish runs in this test.
        QDir().mkpath(QFileInfo(root.filePath(file.path)).path());
        writeFile(root.filePath(file.path), "cut");
        QFile written(root.filePath(file.path));
        // setFileTime needs an open file, so it is reopened after writeFile closed it.
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        if (file.old) {
            ASSERT_TRUE(written.setFileTime(twoHoursAgo, QFileDevice::FileModificationTime));
        }
    }

    transport.removeLeftovers(device);
    for (const auto &file : files)
        EXPECT_EQ(QFile::exists(root.filePath(file.path)), !file.removed) << file.path.toStdString();
}

} // namespace
