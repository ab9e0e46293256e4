#include "sync/MergeState.h"
#include "sync/MergeStateFile.h"

#include "support/QtPrinting.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

QString text(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

QString text(const std::optional<Stamp> &stamp)
{
    return stamp ? QStringLiteral("%1.%2.%3").arg(stamp->wallMs).arg(stamp->counter).arg(stamp->device)
                 : QStringLiteral("-");
}

// The whole merged state as text, to compare two of them.
QString dump(const MergeState &state)
{
    QString out;
    for (const auto &[key, history] : state.objects()) {
        out += key.entity + u'/' + key.uniqueIdentifier + QStringLiteral(" created ") + text(history.created)
            + QStringLiteral(" deleted ") + text(history.deleted) + u'\n';
        for (const auto &[property, winner] : history.properties)
            out += QStringLiteral("  ") + property + u'=' + text(winner.value) + u'@' + text(winner.stamp)
                + u'\n';
    }
    return out;
}

// Changes of a few objects and properties from three devices with few distinct clock readings, so
// that equal wall times, equal counters and deletions racing edits are common.
std::vector<Change> randomChanges(std::mt19937 &random)
{
    auto number
        = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const QString devices[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    std::vector<Change> changes;
    for (int i = 0; i < 60; ++i) {
        const ObjectKey object{QStringLiteral("OLEintrag"), QStringLiteral("R%1").arg(number(0, 4))};
        const Stamp stamp{number(0, 3), number(0, 2), devices[number(0, 2)]};
        const int kind = number(0, 9);
        if (kind == 0)
            changes.push_back({Change::Kind::deletion, object, {}, {}, stamp});
        else if (kind == 1)
            changes.push_back({Change::Kind::creation, object, {}, {}, stamp});
        else
            changes.push_back({Change::Kind::property, object, QStringLiteral("p%1").arg(number(0, 2)),
                number(0, 3) == 0 ? QJsonValue(QJsonValue::Null)
                                  : QJsonValue(QStringLiteral("v%1").arg(number(0, 5))),
                stamp});
    }
    return changes;
}

TEST(MergeStateTest, TheResultDoesNotDependOnOrderOrRepetition)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const std::vector<Change> changes = randomChanges(random);
        MergeState inOrder;
        for (const Change &change : changes)
            inOrder.absorb(change);
        for (int shuffle = 0; shuffle < 5; ++shuffle) {
            std::vector<Change> reordered = changes;
            reordered.insert(
                reordered.end(), changes.begin(), changes.begin() + std::ptrdiff_t(changes.size() / 2));
            std::shuffle(reordered.begin(), reordered.end(), random);
            MergeState other;
            for (const Change &change : reordered)
                other.absorb(change);
            EXPECT_EQ(dump(other), dump(inOrder));
        }
    }
}

TEST(MergeStateTest, TheGreatestStampWinsAndADeletionIsFinal)
{
    const ObjectKey record{QStringLiteral("OLEintrag"), QStringLiteral("R")};
    auto set = [&](const char *value, std::int64_t wall, std::int64_t counter, const char *device) {
        return Change{Change::Kind::property, record, QStringLiteral("notiz"), QString::fromLatin1(value),
            {wall, counter, QString::fromLatin1(device)}};
    };
    MergeState state;
    // Edits of an object whose creation has not arrived wait for it.
    EXPECT_FALSE(state.absorb(set("late", 20, 0, "a")));
    EXPECT_FALSE(state.alive(record));
    EXPECT_TRUE(state.absorb({Change::Kind::creation, record, {}, {}, {1, 0, QStringLiteral("a")}}));
    EXPECT_EQ(state.expected(record, QStringLiteral("notiz")), QJsonValue(QStringLiteral("late")));
    EXPECT_FALSE(state.absorb(set("early", 10, 5, "z")));
    EXPECT_TRUE(state.absorb(set("same time, later counter", 20, 1, "a")));
    EXPECT_TRUE(state.absorb(set("same reading, greater device", 20, 1, "b")));
    EXPECT_EQ(state.expected(record, QStringLiteral("notiz")),
        QJsonValue(QStringLiteral("same reading, greater device")));
    EXPECT_TRUE(state.alive(record));

    EXPECT_TRUE(state.absorb({Change::Kind::deletion, record, {}, {}, {5, 0, QStringLiteral("c")}}));
    EXPECT_FALSE(state.absorb(set("edit after the deletion", 99, 0, "a")));
    EXPECT_FALSE(state.absorb({Change::Kind::creation, record, {}, {}, {100, 0, QStringLiteral("a")}}));
    EXPECT_FALSE(state.alive(record));
}

} // namespace

namespace {

// The merged state kept beside the store reads back as it was written, for the store and notes it
// was kept for, and not at all for others or when the file is cut short.
TEST(MergeStateFileTest, TheKeptStateReadsBackWholeOrNotAtAll)
{
    const QString a = QStringLiteral("0a0a0a0a-0000-4000-8000-000000000001");
    const QString b = QStringLiteral("0b0b0b0b-0000-4000-8000-000000000002");
    MergeState merged;
    const ObjectKey client{QStringLiteral("OLAuftraggeber"), QStringLiteral("C1")};
    const ObjectKey gone{QStringLiteral("OLEintrag"), QStringLiteral("R1")};
    const std::vector<Change> changes{
        {Change::Kind::creation, client, {}, {}, {100, 0, a}, 1},
        {Change::Kind::property, client, QStringLiteral("name"), QStringLiteral("Acme"), {100, 0, a}, 1},
        {Change::Kind::property, client, QStringLiteral("stundensatz"), QStringLiteral("80.5"), {105, 2, b},
            4},
        {Change::Kind::property, client, QStringLiteral("archiviert"), true, {101, 0, a}, 2},
        {Change::Kind::property, client, QStringLiteral("notiz"), QJsonValue(), {101, 0, a}, 2},
        {Change::Kind::property, client, QStringLiteral("laengengrad"), 13.25, {101, 0, a}, 2},
        {Change::Kind::creation, gone, {}, {}, {102, 0, b}, 3},
        {Change::Kind::deletion, gone, {}, {}, {103, 1, a}, 3},
    };
    for (const Change &change : changes)
        merged.absorb(change);
    QTemporaryDir folder;
    ASSERT_TRUE(MergeStateFile::save(folder.path(), "store/files", merged).ok());

    const std::optional<MergeState> read = MergeStateFile::load(folder.path(), "store/files");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(dump(*read), dump(merged));
    EXPECT_EQ(text(read->latest()), text(merged.latest()));
    EXPECT_EQ(read->latestWallMs(), merged.latestWallMs());
    EXPECT_EQ(read->find(client)->properties.at(QStringLiteral("stundensatz")).sequence, 4);
    EXPECT_EQ(read->find(gone)->deletedSequence, 3);

    EXPECT_FALSE(MergeStateFile::load(folder.path(), "another store/files").has_value());
    const QString path = folder.filePath(QString::fromLatin1(MergeStateFile::fileName));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() - 3));
    file.close();
    EXPECT_FALSE(MergeStateFile::load(folder.path(), "store/files").has_value());
}

} // namespace
