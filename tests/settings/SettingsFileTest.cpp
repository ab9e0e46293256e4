/*
 * Checks that SettingsFile keeps values intact through a file in a temporary directory. Every test
 * goes through the fixture's single path, writing raw bytes with writeFile or reading them back
 * with content, so it can check both what SettingsFile::read returns and the exact text left on
 * disk. The cases cover texts that clash with the file's own syntax, keeping the lines and
 * sections that other code wrote, and telling a missing file apart from text that is not valid
 * INI.
 */
#include "settings/SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SettingsFileTest : public testing::Test {
protected:
    // Every test uses this one file name inside the fixture's temporary directory, so the file is
    // removed together with the fixture.
    QString path() const { return dir_.filePath(QStringLiteral("chronell.conf")); }

    void writeFile(const QByteArray &content) const
    {
        QFile file(path());
        // ASSERT_TRUE in a void helper returns only from the helper, not from the calling test, so
        // the test carries on without a file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray content() const
    {
        QFile file(path());
        // A file that can't be opened reads as empty bytes, so a missing file shows up as a failed
        // comparison rather than an error.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(SettingsFileTest, EveryTextReadsBackAsItWasWrittenOnALineOfItsOwn)
{
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"plain", QStringLiteral("3.2")},
        {"empty", QString()},
        {"blanks at the ends", QStringLiteral(" 1.7 ")},
        {"the file's own characters", QStringLiteral("a;b,c=d#e\"f\\g[h]")},
        {"a leading at sign", QStringLiteral("@Variant(x)")},
        {"control characters", QStringLiteral("two\nlines\r\t\x1b[2J\x7f")},
        {"beyond ASCII", QStringLiteral("Müller ✓")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new SettingsFile for each case, so no key from the previous case is written again; the
        // write replaces the file on disk each time.
        SettingsFile file;
        file.setValue("appVersion", c.text);
        ASSERT_TRUE(file.write(path()).ok());

        const Result<SettingsFile> read = SettingsFile::read(path());
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read->value("appVersion"), c.text);
        // Exactly two newlines means one header line plus one key line, so the control-character
        // case passes only if the value's own line breaks never reach the raw text.
        EXPECT_EQ(content().count('\n'), 2) << content().toStdString();
    }
}

TEST_F(SettingsFileTest, LinesOfOthersStayAndOnlyTheGeneralSectionIsOurs)
{
    // The file holds a comment, a key this code doesn't set, and a second section whose key has
    // the same name as one set later in [General].
    writeFile("; kept comment\n"
              "[General]\n"
              "anzahlAppStarts=3\n"
              "someoneElsesKey=x\n"
              "\n"
              "[Other]\n"
              "backgroundColor=99\n");
    Result<SettingsFile> file = SettingsFile::read(path());
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->value("anzahlAppStarts"), QStringLiteral("3"));
    // Only keys under [General] are read, so backgroundColor from [Other] stays invisible.
    EXPECT_FALSE(file->contains("backgroundColor")) << "a key of another section";

    file->setValue("anzahlAppStarts", QStringLiteral("4"));
    file->setValue("backgroundColor", QStringLiteral("2"));
    ASSERT_TRUE(file->write(path()).ok());

    // Existing lines keep their places, an updated key is changed where it stands, and a new key
    // is added at the end of [General] before its blank line. [Other] is left as it was, even
    // though it holds a key of the same name.
    EXPECT_EQ(content(),
        "; kept comment\n"
        "[General]\n"
        "anzahlAppStarts=4\n"
        "someoneElsesKey=x\n"
        "backgroundColor=2\n"
        "\n"
        "[Other]\n"
        "backgroundColor=99\n");
}

TEST_F(SettingsFileTest, ReadingTellsAMissingFileFromOneThatIsNoIniText)
{
    const struct {
        const char *name;
        std::optional<QByteArray> content;
        bool readable;
    } cases[] = {
        {"no file", std::nullopt, true},
        {"keys before any section", "anzahlAppStarts=1\r\n", true},
        {"unclosed section", "[General\nanzahlAppStarts=1\n", false},
        {"a line without a key", "[General]\njust words\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so a file left by the previous case never counts as "no file".
        QFile::remove(path());
        if (c.content)
            writeFile(*c.content);

        const Result<SettingsFile> file = SettingsFile::read(path());

        // A missing file reads as success. So do keys with CRLF endings before any header, which
        // are read as if they were in [General]; only the two broken texts fail.
        ASSERT_EQ(file.ok(), c.readable);
        if (!c.readable) {
            // Broken text fails with SettingsFile::malformed, which is how a caller tells it apart
            // from a missing file.
            EXPECT_EQ(file.error().code, SettingsFile::malformed);
        } else if (c.content) {
            EXPECT_EQ(file->value("anzahlAppStarts"), QStringLiteral("1"));
        }
    }
}

} // namespace
