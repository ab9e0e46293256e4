#include "sync/FolderTransport.h"

#include "sync/SyncErrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString device = QStringLiteral("0b5a3c8e-1f2d-4e6a-9b7c-8d9e0f1a2b3c");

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

    Result<std::vector<ChangeTransport::FileEntry>> files = transport.list();
    ASSERT_TRUE(files.ok());
    ASSERT_EQ(files->size(), 2u);
    EXPECT_EQ(files->at(0).device, device);
    EXPECT_EQ(files->at(0).name, QStringLiteral("1-a.json"));
    EXPECT_EQ(transport.read(files->at(1), 100).value(), QByteArray("second"));
    Result<QByteArray> tooLarge = transport.read(files->at(1), 5);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.error().code, SyncErrors::DamagedFile);
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("devices/%1/.1-a.json.partial").arg(device))));
}

// A sync folder that is not there (an unmounted drive) is an error; the program does not make a new
// empty one in its place.
TEST(FolderTransportTest, AMissingFolderIsAnErrorAndIsNotMade)
{
    QTemporaryDir parent;
    const QString root = parent.filePath(QStringLiteral("Nextcloud/Chronell"));
    FolderTransport transport(root);
    Result<std::vector<ChangeTransport::FileEntry>> files = transport.list();
    ASSERT_FALSE(files.ok());
    EXPECT_EQ(files.error().code, SyncErrors::FolderUnavailable);
    Status published = transport.publish({device, QStringLiteral("1-a.json")}, "x");
    ASSERT_FALSE(published.ok());
    EXPECT_EQ(published.error().code, SyncErrors::FolderUnavailable);
    EXPECT_FALSE(QDir(root).exists());
}

} // namespace
