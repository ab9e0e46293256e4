#include "sync/DeviceIdentity.h"

#include "sync/SyncErrors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DeviceIdentityTest, IsMadeOnceAndKept)
{
    QTemporaryDir folder;
    Result<QString> first = DeviceIdentity::inFolder(folder.path());
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(DeviceIdentity::isWellFormed(first.value()));
    Result<QString> again = DeviceIdentity::inFolder(folder.path());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), first.value());

    QTemporaryDir otherStore;
    EXPECT_NE(DeviceIdentity::inFolder(otherStore.path()).value(), first.value());
}

TEST(DeviceIdentityTest, AFileWithoutAnIdentifierIsAnErrorAndStaysAsItIs)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(DeviceIdentity::fileName));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("../../etc");
    file.close();

    Result<QString> read = DeviceIdentity::inFolder(folder.path());
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, SyncErrors::DeviceIdentifier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("../../etc"));
}

} // namespace
