// A writing command is one transaction: the model's operations save as they go, but nothing reaches
// the store file before the command's commit, and a command that stops early leaves the file as it was.
#include "cli/StoreSession.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "store/StoreLocation.h"
#include "store/StoreOpening.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

std::size_t storedClients()
{
    Result<StoreSession> reader = StoreSession::forReading();
    EXPECT_TRUE(reader.ok());
    return reader.ok() ? reader->context().count(OLAuftraggeber::entityName) : 0;
}

TEST(StoreSessionTest, OperationsThatSaveWaitForTheCommit)
{
    {
        Result<StoreSession> writer = StoreSession::forWriting();
        ASSERT_TRUE(writer.ok()) << writer.error().message.toStdString();
        // Each of them saves, and each save reports success while it waits.
        Result<OLAuftraggeber *> client = OLAuftraggeber::erstellen(writer->context());
        Result<OLAuftrag *> job = OLAuftrag::erstellen(writer->context());
        ASSERT_TRUE(client.ok() && job.ok());
        job.value()->setAuftraggeber(client.value());
        EXPECT_TRUE(client.value()->duplizieren(writer->context()).ok());
        EXPECT_EQ(storedClients(), 0u);
        ASSERT_TRUE(writer->commit().ok());
        EXPECT_EQ(storedClients(), 2u);

        // A command that fails after changing objects ends without commit.
        EXPECT_TRUE(OLAuftraggeber::erstellen(writer->context()).ok());
    }
    EXPECT_EQ(storedClients(), 2u);
}

TEST(StoreSessionTest, ReadingBeforeAnyWriteCreatesNoStore)
{
    const QString file = StoreLocation::databaseFile();
    QFile::remove(file);
    Result<StoreSession> reader = StoreSession::forReading();
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ(reader->context().count(OLAuftraggeber::entityName), 0u);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(StoreSessionTest, AReaderWhoseDataFolderIsAFileGetsTheOpeningError)
{
    const QString folder = StoreLocation::databaseDirectory();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    QFile plain(folder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    Result<StoreSession> reader = StoreSession::forReading();
    ASSERT_FALSE(reader.ok());
    EXPECT_EQ(reader.error().domain, StoreOpening::errorDomain);
    EXPECT_EQ(reader.error().code, StoreOpening::errorCode);
    EXPECT_EQ(
        reader.error().details, "Expected a folder to store application data, found a file " + folder + ".");
    EXPECT_TRUE(QFile::remove(folder));
}

} // namespace
