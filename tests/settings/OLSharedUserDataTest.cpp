/*
 * Tests OLSharedUserData, which keeps texts and row lists under fixed keys of a JSON file read by
 * another program (the widget). Most checks read the file through SharedSuite::read and
 * SharedSuite::rows, as that other reader would. The tests cover first use, publishing and
 * reloading, keys removed for absent values, which JSON values count as rows, replacement of an
 * unparsable file, keeping other programs' keys, a failed write, and reads that run while a
 * publication is being written.
 */
#include "settings/OLSharedUserData.h"

#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

namespace Key = SharedSuite::Key;
using Rows = OLSharedUserData::Rows;

const QLatin1String allKeys[]
    = {Key::startzeit, Key::stopzeit, Key::auftrag, Key::aufgabe, Key::eintraege, Key::auftraege};

// Builds count rows of RecordSummary::length cells named tag-row-column, for example "r-0-0",
// "r-0-1" and so on; the tag keeps lists from different calls unequal.
Rows summaries(int count, const QString &tag)
{
    Rows rows;
    for (int i = 0; i < count; ++i) {
        QStringList row;
        for (int column = 0; column < SharedSuite::RecordSummary::length; ++column)
            row.append(QStringLiteral("%1-%2-%3").arg(tag).arg(i).arg(column));
        rows.append(row);
    }
    return rows;
}

class OLSharedUserDataTest : public testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("suite.json")); }

    void writeFile(const QByteArray &content) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // What a reader in another program sees.
    QJsonObject stored() const { return SharedSuite::read(path()); }

    QTemporaryDir dir_;
};

TEST_F(OLSharedUserDataTest, TheProgramsDataLivesInTheSuiteFileOfTheConfigurationFolder)
{
    EXPECT_EQ(OLSharedUserData::sharedInstance().filePath(),
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
            .filePath(QStringLiteral("Q2W9RM4XH3.group.com.orlwenapps.chronell.json")));
    EXPECT_EQ(&OLSharedUserData::sharedInstance(), &OLSharedUserData::sharedInstance());
}

// First use writes the empty text under all six keys; since that text is no list, both lists read
// as no rows at all, not as an empty list.
TEST_F(OLSharedUserDataTest, FirstUseWritesTheEmptyTextUnderEveryKeyAndTheWidgetSeesNoRecords)
{
    OLSharedUserData data(path());

    const QJsonObject suite = stored();
    for (QLatin1String key : allKeys) {
        SCOPED_TRACE(key.data());
        ASSERT_TRUE(suite.value(key).isString());
        EXPECT_EQ(suite.value(key).toString(), QString());
    }
    EXPECT_EQ(SharedSuite::rows(suite, Key::eintraege), std::nullopt);
    EXPECT_EQ(data.eintraege(), std::nullopt);
    EXPECT_EQ(data.auftraege(), std::nullopt);
    EXPECT_EQ(data.startzeit(), QString());
    EXPECT_EQ(data.aufgabe(), QString());
}

// Without startzeit the file counts as unused, so the list it holds is replaced by the empty text,
// while the unknown key "other" is kept.
TEST_F(OLSharedUserDataTest, AFileWithoutStartzeitCountsAsFirstUseEvenWhenItHoldsLists)
{
    writeFile(R"({"eintraege": [["a"]], "other": 1})");

    OLSharedUserData data(path());

    EXPECT_EQ(data.eintraege(), std::nullopt);
    EXPECT_EQ(stored().value(Key::eintraege).toString(), QString());
    EXPECT_EQ(stored().value(QLatin1String("other")).toInt(), 1);
}

// setStartzeit alone does not write; the later veroeffentliche saves the lists together with the
// carried text.
TEST_F(OLSharedUserDataTest, PublishedListsAndCarriedTextsComeBackOnTheNextLoad)
{
    const Rows records = summaries(3, QStringLiteral("r"));
    const Rows jobs = {{QStringLiteral("id"), QStringLiteral("Job"), QString(), QStringLiteral("note")}};
    {
        OLSharedUserData data(path());
        data.setStartzeit(QStringLiteral("09:00"));
        ASSERT_TRUE(data.veroeffentliche(records, jobs));
    }
    OLSharedUserData reloaded(path());

    EXPECT_EQ(reloaded.eintraege(), records);
    EXPECT_EQ(reloaded.auftraege(), jobs);
    EXPECT_EQ(reloaded.startzeit(), QStringLiteral("09:00"));
    EXPECT_EQ(reloaded.stopzeit(), QString());
    EXPECT_EQ(SharedSuite::rows(stored(), Key::eintraege), records);
}

// std::nullopt removes the key from the file rather than storing an empty value, and a missing key
// reads back as empty text or no rows.
TEST_F(OLSharedUserDataTest, AFieldHoldingNothingRemovesItsKeyAndReadsBackEmpty)
{
    OLSharedUserData data(path());
    data.setEintraege(summaries(1, QStringLiteral("x")));
    data.setAuftrag(std::nullopt);
    data.setAuftraege(std::nullopt);
    ASSERT_TRUE(data.sichereBenutzerEinstellungen());

    EXPECT_FALSE(stored().contains(Key::auftrag));
    EXPECT_FALSE(stored().contains(Key::auftraege));
    EXPECT_TRUE(stored().contains(Key::eintraege));

    OLSharedUserData reloaded(path());
    EXPECT_EQ(reloaded.auftrag(), QString());
    EXPECT_EQ(reloaded.auftraege(), std::nullopt);
}

// startzeit is present, so the file is not treated as first use. Only a JSON array gives rows;
// inside it, an element that is no array becomes an empty row and a cell that is no string becomes
// an empty string.
TEST_F(OLSharedUserDataTest, OnlyAListUnderAListKeyReadsAsRows)
{
    const struct {
        const char *name;
        QByteArray eintraege;
        std::optional<Rows> expected;
    } cases[] = {
        {"text", R"("abc")", std::nullopt},
        {"number", "5", std::nullopt},
        {"null", "null", std::nullopt},
        {"object", R"({"a": ["b"]})", std::nullopt},
        {"empty list", "[]", Rows{}},
        {"rows with a stray text and number", R"([["a", "b"], "c", [1, "d"]])",
            Rows{{QStringLiteral("a"), QStringLiteral("b")}, {}, {QString(), QStringLiteral("d")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(R"({"startzeit": "", "eintraege": )" + c.eintraege + "}");
        OLSharedUserData data(path());
        EXPECT_EQ(data.eintraege(), c.expected);
        EXPECT_EQ(SharedSuite::rows(stored(), Key::eintraege), c.expected);
    }
}

// Unparsable JSON is replaced by first-use content: startzeit empty and every key present.
TEST_F(OLSharedUserDataTest, AnUnreadableFileIsReplacedByAFreshOne)
{
    writeFile("{not json");

    OLSharedUserData data(path());

    EXPECT_EQ(data.eintraege(), std::nullopt);
    EXPECT_EQ(stored().value(Key::startzeit).toString(), QString());
    EXPECT_TRUE(stored().contains(Key::auftraege));
}

// A save rewrites only its own keys and keeps "widgetState"; a path that cannot be written makes
// veroeffentliche fail with the user message and details naming the path.
TEST_F(OLSharedUserDataTest, SavingKeepsKeysOfOtherProgramsAndReportsAFailedWrite)
{
    writeFile(R"({"startzeit": "", "widgetState": "open"})");
    OLSharedUserData data(path());
    ASSERT_TRUE(data.veroeffentliche(summaries(1, QStringLiteral("a")), {}));
    EXPECT_EQ(stored().value(QLatin1String("widgetState")).toString(), QStringLiteral("open"));

    // A folder where the file should be: nothing can be written there.
    const QString blocked = dir_.filePath(QStringLiteral("blocked"));
    // mkpath creates a folder named suite.json, so the data file's path points at a directory.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/suite.json")));
    OLSharedUserData unwritable(blocked + QStringLiteral("/suite.json"));
    const Status saved = unwritable.veroeffentliche(summaries(1, QStringLiteral("b")), {});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, QStringLiteral("The records for the widget could not be published."));
    EXPECT_TRUE(saved.error().details.contains(QStringLiteral("blocked")));
}

// The widget reads while chronell publishes: every read must show one whole publication.
TEST_F(OLSharedUserDataTest, AReaderSeesEitherTheOldOrTheNewListNeverAPart)
{
    // The two lists differ in size and tags, so a read that mixes parts of both, or finds the file
    // missing, matches neither.
    const Rows small = summaries(50, QStringLiteral("small"));
    const Rows large = summaries(400, QStringLiteral("large"));
    OLSharedUserData data(path());
    ASSERT_TRUE(data.veroeffentliche(small, {}));

    std::atomic<bool> writing = true;
    std::thread writer([&] {
        for (int i = 0; i < 30; ++i)
            EXPECT_TRUE(data.veroeffentliche(i % 2 ? small : large, {}));
        writing = false;
    });
    int torn = 0;
    int reads = 0;
    // Reads at least once even if the writer is already done, so the check never passes on zero
    // reads.
    while (writing || reads == 0) {
        const std::optional<Rows> seen = SharedSuite::rows(SharedSuite::read(path()), Key::eintraege);
        if (!(seen == small || seen == large))
            ++torn;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

} // namespace
