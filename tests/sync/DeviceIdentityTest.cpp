/*
 * Checks how DeviceIdentity::inFolder gives a data folder its device identifier. The identifier is
 * made on the first call and returned unchanged by later ones. It is renewed once when the folder
 * turns up copied to another place or on another machine, and the identifier it replaced is
 * reported only on that call. A file without a valid identifier is refused and left untouched.
 * Each test uses its own temporary folders, so nothing carries over between tests.
 */
#include "sync/DeviceIdentity.h"

#include "sync/SyncErrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Machine name passed to inFolder; the cases below swap it to stand for another machine.
const QString thisMachine = QStringLiteral("machine-a");

TEST(DeviceIdentityTest, IsMadeOnceAndKept)
{
    QTemporaryDir folder;
    Result<DeviceIdentity::Identity> first = DeviceIdentity::inFolder(folder.path(), thisMachine);
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(DeviceIdentity::isWellFormed(first->identifier));
    EXPECT_TRUE(first->replaced.isEmpty());
    // The second call on the same folder must read back the first identifier, and replaced stays
    // empty because nothing was renewed.
    Result<DeviceIdentity::Identity> again = DeviceIdentity::inFolder(folder.path(), thisMachine);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->identifier, first->identifier);
    EXPECT_TRUE(again->replaced.isEmpty());

    QTemporaryDir otherStore;
    // A fresh folder gets an identifier of its own even on the same machine.
    EXPECT_NE(DeviceIdentity::inFolder(otherStore.path(), thisMachine)->identifier, first->identifier);
}

// A data folder copied to another place or machine carries the identifier along; the copy makes
// itself a new one, once, and the original keeps its own. A link to the folder is the folder.
TEST(DeviceIdentityTest, ACopyElsewhereMakesItselfANewIdentifier)
{
    QTemporaryDir original;
    const QString kept = DeviceIdentity::inFolder(original.path(), thisMachine)->identifier;
    QTemporaryDir elsewhere;
    const QString copyFolder = elsewhere.filePath(QStringLiteral("copy"));
    const QString link = elsewhere.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QDir().mkpath(copyFolder));
    ASSERT_TRUE(QFile::link(original.path(), link));
    // Only the two identity files are copied, so the copy holds exactly what inFolder wrote into
    // the original.
    for (const char *name : {DeviceIdentity::fileName, DeviceIdentity::homeFileName})
        ASSERT_TRUE(
            QFile::copy(original.filePath(QLatin1String(name)), copyFolder + u'/' + QLatin1String(name)));

    // renewed says whether inFolder should give an identifier other than kept; when it does,
    // replaced must name kept. The other-machine case comes last because it renews the original
    // folder's identifier, while the cases before it still expect kept there.
    const struct {
        const char *name;
        QString folder;
        QString machine;
        bool renewed;
    } cases[] = {
        {"the original", original.path(), thisMachine, false},
        {"the original through a link", link, thisMachine, false},
        {"the original on a machine without an identifier", original.path(), QString(), false},
        {"a copy in another folder", copyFolder, thisMachine, true},
        {"the original folder on another machine", original.path(), QStringLiteral("machine-b"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Result<DeviceIdentity::Identity> found = DeviceIdentity::inFolder(c.folder, c.machine);
        ASSERT_TRUE(found.ok()) << found.error().message.toStdString();
        EXPECT_EQ(found->identifier != kept, c.renewed);
        EXPECT_EQ(found->replaced, c.renewed ? kept : QString());
        // A second call must return the same identifier with an empty replaced, so a renewal is
        // reported once.
        Result<DeviceIdentity::Identity> again = DeviceIdentity::inFolder(c.folder, c.machine);
        EXPECT_EQ(again->identifier, found->identifier) << "the new identifier is kept";
        EXPECT_TRUE(again->replaced.isEmpty()) << "and told once";
    }
}

TEST(DeviceIdentityTest, AFileWithoutAnIdentifierIsAnErrorAndStaysAsItIs)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(DeviceIdentity::fileName));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("../../etc");
    file.close();

    // Called without a machine argument, unlike the calls above.
    Result<DeviceIdentity::Identity> read = DeviceIdentity::inFolder(folder.path());
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, SyncErrors::DeviceIdentifier);
    // Reopening the file shows inFolder left the refused content in place rather than writing a
    // new identifier over it.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("../../etc"));
}

} // namespace
