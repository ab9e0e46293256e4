// Synchronisation at the command line: two computers, each with its own data folder, sharing one
// sync folder as a sync client would keep it.
#include "cli/CliRunner.h"
#include "support/QtPrinting.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CliSyncTest : public testing::Test {
protected:
    QStringList recordNotes(const CliRunner &computer) const
    {
        QStringList notes;
        for (const QJsonValue &record : computer.ok({"list", "records", "--json"}).json().array())
            notes << record[QStringLiteral("notiz")].toString();
        notes.sort();
        return notes;
    }

    QTemporaryDir shared;
    QString syncFolder = shared.path();
    CliRunner laptop;
    CliRunner desktop;
};

TEST_F(CliSyncTest, ARecordMadeOnOneComputerAppearsOnTheOtherAndBack)
{
    laptop.ok({"client", "add", "Acme"});
    laptop.ok({"job", "add", "Website", "--client", "Acme"});
    laptop.ok({"record", "add", "--job", "Acme/Website", "--start", "2024-03-05 09:00", "--stop",
        "2024-03-05 11:00", "--note", "from the laptop"});
    const CliResult first = laptop.ok({"sync", "--folder", syncFolder});
    EXPECT_TRUE(first.out.startsWith("Received 0 changes in 0 files; sent ")) << first.out.toStdString();

    const CliResult arrived = desktop.ok({"sync", "--folder", syncFolder});
    EXPECT_FALSE(arrived.out.startsWith("Received 0 ")) << arrived.out.toStdString();
    EXPECT_EQ(recordNotes(desktop), QStringList{"from the laptop"});

    // The desktop books on the same job and syncs with the place it remembered.
    desktop.ok({"record", "add", "--job", "Acme/Website", "--start", "2024-03-06 14:00", "--stop",
        "2024-03-06 15:30", "--note", "from the desktop"});
    desktop.ok({"sync"});
    laptop.ok({"sync"});
    EXPECT_EQ(recordNotes(laptop), (QStringList{"from the desktop", "from the laptop"}));
    EXPECT_EQ(laptop.ok({"list", "jobs", "--json"}).json().array().size(), 1) << "no job was duplicated";

    // Nothing new: nothing comes in, nothing goes out.
    EXPECT_EQ(laptop.ok({"sync"}).line(), "Received 0 changes in 0 files; sent 0 changes.");
}

TEST_F(CliSyncTest, StatusShowsThePlaceAndOffTurnsSynchronisationOff)
{
    EXPECT_EQ(laptop.ok({"sync", "status"}).out, "Synchronisation: off\nPlace: No place chosen\n");
    laptop.ok({"sync", "--folder", syncFolder});
    const CliResult status = laptop.ok({"sync", "status"});
    EXPECT_TRUE(status.out.startsWith("Synchronisation: on\nPlace: " + syncFolder + "\nThis computer: "))
        << status.out.toStdString();

    laptop.ok({"sync", "off"});
    EXPECT_TRUE(laptop.ok({"sync", "status"}).out.startsWith("Synchronisation: off\nPlace: " + syncFolder));
    EXPECT_EQ(laptop.run({"sync", "off"}).exitCode, 4);
}

TEST_F(CliSyncTest, APlaceThatCannotBeUsedIsRefusedAndNotRemembered)
{
    laptop.ok({"client", "add", "Acme"});
    const QByteArray before = laptop.storeFingerprint();
    const struct {
        const char *name;
        QStringList arguments;
        int exitCode;
        const char *says;
        std::optional<QByteArray> standardInput = std::nullopt;
    } cases[] = {
        {"no place yet", {"sync"}, 2, "No sync place is remembered yet"},
        {"two places", {"sync", "--folder", "/tmp", "--webdav", "https://dav.example.org"}, 2, "not both"},
        {"a user without a server", {"sync", "--user", "me"}, 2, "--user belongs to --webdav"},
        {"a server without a user", {"sync", "--webdav", "https://dav.example.org/chronell"}, 2, "user name"},
        {"a password in the address",
            {"sync", "--webdav", "https://me:secret@dav.example.org", "--user", "me"}, 2,
            "must not contain a user name or password"},
        {"not a server", {"sync", "--webdav", "ftp://dav.example.org", "--user", "me"}, 2, "not the address"},
        {"no password kept in the keyring", {"sync", "--webdav", "https://dav.example.org", "--user", "me"},
            1, "keyring"},
        {"a folder that is not there", {"sync", "--folder", shared.filePath("missing")}, 1, "does not exist"},
        // A password on standard input serves a WebDAV place only, and is never repeated.
        {"a password for a folder", {"sync", "--folder", "/tmp", "--password-stdin"}, 2,
            "--password-stdin belongs to a WebDAV place", QByteArray("secret\n")},
        {"no password on standard input",
            {"sync", "--webdav", "https://dav.example.org", "--user", "me", "--password-stdin"}, 2,
            "No password on standard input", QByteArray()},
        {"a given password, and no server there",
            {"sync", "--webdav", "https://127.0.0.1:9/chronell", "--user", "me", "--password-stdin"}, 1,
            "Could not reach the server https://127.0.0.1:9/chronell/", QByteArray("secret\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        laptop.setStandardInput(c.standardInput);
        const CliResult refused = laptop.run(c.arguments);
        EXPECT_EQ(refused.exitCode, c.exitCode) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QString::fromUtf8(c.says))) << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains("secret")) << "a password is never repeated";
        laptop.setStandardInput(std::nullopt);
        EXPECT_TRUE(
            laptop.ok({"sync", "status"}).out.startsWith("Synchronisation: off\nPlace: No place chosen\n"));
    }
    EXPECT_EQ(laptop.storeFingerprint(), before);
}

} // namespace
