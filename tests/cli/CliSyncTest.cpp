// Synchronisation at the command line: two computers, each with its own data folder, sharing one
// sync folder as a sync client would keep it.
#include "cli/CliRunner.h"
#include "support/QtPrinting.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

class CliSyncTest : public testing::Test {
protected:
    // One value of every object the list shows, sorted.
    QStringList sortedValues(const CliRunner &computer, const QString &list, const QString &key) const
    {
        QStringList values;
        for (const QJsonValue &object : computer.ok({"list", list, "--json"}).json().array())
            values << object[key].toString();
        values.sort();
        return values;
    }
    QStringList clientNames(const CliRunner &computer) const
    {
        return sortedValues(computer, "clients", "name");
    }
    QStringList recordNotes(const CliRunner &computer) const
    {
        return sortedValues(computer, "records", "notiz");
    }

    QString clientValue(const CliRunner &computer, const QString &name, const QString &key) const
    {
        for (const QJsonValue &client : computer.ok({"list", "clients", "--json"}).json().array())
            if (client[QStringLiteral("name")].toString() == name)
                return client[key].toVariant().toString();
        return {};
    }

    QString deviceOf(const CliRunner &computer) const
    {
        QFile device(computer.dataFolder() + QStringLiteral("/sync-device"));
        return device.open(QIODevice::ReadOnly) ? QString::fromLatin1(device.readAll()).trimmed() : QString();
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

// An edit saved at the command line counts from the moment it was saved: made a second after
// another computer's edit of the same value, it wins, however the sync folder's path is spelled.
TEST_F(CliSyncTest, ALaterEditWinsOverOneThatArrivedBeforeTheSync)
{
    const struct {
        const char *name;
        bool throughALink;
    } cases[] = {{"the same path", false}, {"a symbolic link to the folder", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir place;
        CliRunner first;
        CliRunner second;
        first.setNow(QStringLiteral("2026-03-02 10:00:00"));
        second.setNow(QStringLiteral("2026-03-02 10:00:00"));
        first.ok({"client", "add", "Acme", "--rate", "80"});
        first.ok({"sync", "--folder", place.path()});
        const QString link = second.path(QStringLiteral("link-to-place"));
        ASSERT_TRUE(QFile::link(place.path(), link));
        second.ok({"sync", "--folder", c.throughALink ? link : place.path()});

        first.setNow(QStringLiteral("2026-03-02 11:00:00"));
        first.ok({"client", "set", "Acme", "--rate", "91"});
        first.ok({"sync"});
        // The file with 91 is in the folder; a second later the other computer sets 92, then syncs.
        second.setNow(QStringLiteral("2026-03-02 11:00:01"));
        second.ok({"client", "set", "Acme", "--rate", "92"});
        const CliResult sent = second.ok({"sync", "--folder", place.path()});
        EXPECT_EQ(sent.line(), "Received 1 changes in 1 files; sent 1 changes.");
        first.ok({"sync"});
        EXPECT_EQ(clientValue(first, "Acme", "stundensatz"), "92");
        EXPECT_EQ(clientValue(second, "Acme", "stundensatz"), "92");

        // The earlier edit still loses to a later one that arrived before it was synchronised.
        second.setNow(QStringLiteral("2026-03-02 12:00:00"));
        second.ok({"client", "set", "Acme", "--rate", "93"});
        first.setNow(QStringLiteral("2026-03-02 12:00:01"));
        first.ok({"client", "set", "Acme", "--rate", "94"});
        first.ok({"sync"});
        second.ok({"sync"});
        first.ok({"sync"});
        EXPECT_EQ(clientValue(first, "Acme", "stundensatz"), "94");
        EXPECT_EQ(clientValue(second, "Acme", "stundensatz"), "94");
    }
}

// A restore starts a new history on its computer: what the backup holds comes back everywhere with
// the backup's values, and nothing made since the backup is deleted anywhere.
TEST_F(CliSyncTest, ARestoreFollowedByASyncLosesNothingAnywhere)
{
    laptop.ok({"client", "add", "Acme", "--rate", "80"});
    laptop.ok({"sync", "--folder", syncFolder});
    desktop.ok({"sync", "--folder", syncFolder});
    const QString backup = laptop.path(QStringLiteral("backup.zip"));
    laptop.ok({"backup", "-o", backup});
    const QString deviceBefore = deviceOf(laptop);

    laptop.ok({"client", "add", "AfterTheBackup"});
    laptop.ok({"client", "set", "Acme", "--rate", "85"});
    laptop.ok({"sync"});
    desktop.ok({"client", "add", "MadeOnB"});
    desktop.ok({"sync"});
    laptop.ok({"sync"});

    laptop.ok({"restore", backup});
    const CliResult restored = laptop.ok({"sync"});
    EXPECT_TRUE(restored.err.contains("restored from a backup")) << restored.err.toStdString();
    EXPECT_NE(deviceOf(laptop), deviceBefore);
    desktop.ok({"sync"});
    const QStringList everything{"Acme", "AfterTheBackup", "MadeOnB"};
    EXPECT_EQ(clientNames(laptop), everything);
    EXPECT_EQ(clientNames(desktop), everything);
    EXPECT_EQ(clientValue(laptop, "Acme", "stundensatz"), "80") << "the backup's value, set at the restore";
    EXPECT_EQ(clientValue(desktop, "Acme", "stundensatz"), "80");

    // After a mass delete, the restored objects come back everywhere (as new objects: a deletion
    // stays final for its identifier).
    const QString acmeBefore = clientValue(laptop, "Acme", "uniqueIdentifier");
    laptop.ok({"backup", "-o", backup});
    for (const QString &name : everything)
        laptop.ok({"client", "delete", name});
    laptop.ok({"sync"});
    desktop.ok({"sync"});
    EXPECT_TRUE(clientNames(desktop).isEmpty());
    laptop.ok({"restore", backup});
    laptop.ok({"sync"});
    desktop.ok({"sync"});
    laptop.ok({"sync"});
    EXPECT_EQ(clientNames(laptop), everything);
    EXPECT_EQ(clientNames(desktop), everything);
    EXPECT_NE(clientValue(desktop, "Acme", "uniqueIdentifier"), acmeBefore);
    EXPECT_EQ(laptop.ok({"sync"}).line(), "Received 0 changes in 0 files; sent 0 changes.");
}

// A data folder copied to another computer (a common way to move) must not write under the
// original's identity, or each would take the other's files for its own.
TEST_F(CliSyncTest, ADataFolderCopiedElsewhereSynchronisesUnderAnIdentityOfItsOwn)
{
    laptop.ok({"client", "add", "Acme"});
    laptop.ok({"sync", "--folder", syncFolder});
    CliRunner copy;
    for (const QString &name : QDir(laptop.dataFolder()).entryList(QDir::Files | QDir::Hidden)) {
        QDir().mkpath(copy.dataFolder());
        ASSERT_TRUE(QFile::copy(laptop.dataFolder() + u'/' + name, copy.dataFolder() + u'/' + name))
            << name.toStdString();
    }

    copy.ok({"client", "add", "MadeOnTheCopy"});
    const CliResult first = copy.ok({"sync", "--folder", syncFolder});
    EXPECT_TRUE(first.err.contains("copied from another place or computer")) << first.err.toStdString();
    EXPECT_NE(deviceOf(copy), deviceOf(laptop));
    laptop.ok({"client", "add", "MadeOnTheOriginal"});
    laptop.ok({"sync"});
    copy.ok({"sync"});
    laptop.ok({"sync"});
    const QStringList everything{"Acme", "MadeOnTheCopy", "MadeOnTheOriginal"};
    EXPECT_EQ(clientNames(laptop), everything);
    EXPECT_EQ(clientNames(copy), everything);
    EXPECT_FALSE(copy.ok({"sync"}).err.contains("copied")) << "told once";
}

// A sync that went through but left files it could not take says so with a status of its own.
TEST_F(CliSyncTest, ASyncThatLeavesFilesExitsWithItsOwnStatus)
{
    laptop.ok({"client", "add", "Acme"});
    laptop.ok({"sync", "--folder", syncFolder});
    const QString deviceFolder = syncFolder + QStringLiteral("/devices/") + deviceOf(laptop);
    QFile damaged(deviceFolder + QStringLiteral("/99-") + QString(64, u'a') + QStringLiteral(".json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"format\":1,");
    damaged.close();

    const CliResult left = desktop.run({"sync", "--folder", syncFolder});
    EXPECT_EQ(left.exitCode, 5) << left.err.toStdString();
    EXPECT_TRUE(left.out.startsWith("Received ")) << "the rest went through";
    EXPECT_TRUE(left.err.contains("1 change files were skipped")) << left.err.toStdString();
    EXPECT_EQ(clientNames(desktop), QStringList{"Acme"});
    EXPECT_TRUE(desktop.ok({"--help"}).out.contains("5  synchronised, but change files were skipped"));
}

// Once a sync has left nothing to do, the next one with nothing new does nothing; anything new,
// here or in the place, is still found.
TEST_F(CliSyncTest, ASyncAfterASettledOneMissesNothing)
{
    laptop.ok({"client", "add", "Acme"});
    laptop.ok({"sync", "--folder", syncFolder});
    desktop.ok({"sync", "--folder", syncFolder});
    laptop.ok({"sync"});
    const QString nothing = "Received 0 changes in 0 files; sent 0 changes.";
    ASSERT_EQ(laptop.ok({"sync"}).line(), nothing);
    // Nothing is read then: a file taken in long ago that a sync client has since damaged goes
    // unnoticed (its changes are in the store), where an attach that read the place would stop at it.
    QDir desktopFiles(syncFolder + QStringLiteral("/devices/") + deviceOf(desktop));
    const QString taken = desktopFiles.filePath(desktopFiles.entryList(QDir::Files).first());
    QFile damaged(taken);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    const QByteArray whole = damaged.readAll();
    ASSERT_TRUE(damaged.seek(0));
    damaged.write(QByteArray(whole.size(), 'x'));
    damaged.close();
    EXPECT_EQ(laptop.ok({"sync"}).line(), nothing);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(whole);
    damaged.close();

    const struct {
        const char *name;
        std::function<void()> change;
        const char *says;
    } cases[] = {
        {"an edit here",
            [&] {
                laptop.ok({"client", "set", "Acme", "--rate", "70"});
            },
            "sent 1 changes"},
        {"an edit while synchronisation was off",
            [&] {
                laptop.ok({"sync", "off"});
                laptop.ok({"client", "add", "Offline"});
            },
            "sent 2 changes"},
        {"a deletion here",
            [&] {
                laptop.ok({"client", "delete", "Offline"});
            },
            "sent 1 changes"},
        {"a file from the other computer",
            [&] {
                desktop.ok({"client", "add", "FromTheDesktop"});
                desktop.ok({"sync"});
            },
            "Received 2 changes in 1 files"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const CliResult found = laptop.ok({"sync"});
        EXPECT_TRUE(found.out.contains(QString::fromUtf8(c.says))) << found.out.toStdString();
        EXPECT_EQ(laptop.ok({"sync"}).line(), nothing);
    }
    desktop.ok({"sync"});
    EXPECT_EQ(clientNames(desktop), (QStringList{"Acme", "FromTheDesktop"}));
}

} // namespace
