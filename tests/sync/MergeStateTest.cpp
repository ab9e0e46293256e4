/*
 * Tests MergeState, which absorbs creation, deletion and property Changes into a history per
 * object. In each history the greatest stamp wins each property and a deletion is final. It also
 * tests KeptMergeState, which saves that state under a key in a file beside the store and loads it
 * back. The first group checks that random changes merged in any order, with repeats, give the
 * same dump, and steps through the rules of one history. The second group saves a fixed sample and
 * checks reading back per key, writing back only the histories that changed, and refusing a state
 * whose history can no longer be read.
 */
#include "sync/MergeState.h"
#include "sync/KeptMergeState.h"

#include "store/sqlite/Database.h"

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
    // Wrapping the value in an array lets QJsonDocument print scalars and null, which it cannot
    // hold alone; compact output keeps each property on one line.
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

QString text(const std::optional<Stamp> &stamp)
{
    // A missing stamp prints as "-", so an object never created or never deleted still shows in
    // the dump.
    return stamp ? QStringLiteral("%1.%2.%3").arg(stamp->wallMs).arg(stamp->counter).arg(stamp->device)
                 : QStringLiteral("-");
}

// The whole merged state as text, to compare two of them.
QString dump(const MergeState &state)
{
    // Equal dumps need the same objects, stamps and winning values, and the same iteration order
    // from objects() and properties.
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
    // Draws from the inclusive range from to to.
    auto number
        = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const QString devices[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    std::vector<Change> changes;
    for (int i = 0; i < 60; ++i) {
        // Only five identifiers, and 4 wall readings times 3 counters times 3 devices give 36
        // stamps for 60 changes, so many changes share a whole stamp.
        const ObjectKey object{QStringLiteral("OLEintrag"), QStringLiteral("R%1").arg(number(0, 4))};
        const Stamp stamp{number(0, 3), number(0, 2), devices[number(0, 2)]};
        // kind 0 (one in ten) deletes, 1 creates, 2 to 9 set one of p0 to p2; a quarter of
        // property values are null.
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
    // Twenty fixed seeds, so a failure repeats under the seed SCOPED_TRACE reports.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const std::vector<Change> changes = randomChanges(random);
        MergeState inOrder;
        for (const Change &change : changes)
            inOrder.absorb(change);
        for (int shuffle = 0; shuffle < 5; ++shuffle) {
            // Every change plus a repeat of the first half, 60 + 30 = 90 changes, shuffled, so
            // order and duplicates are both tested.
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
    // The creation makes the waiting "late" edit count at once.
    EXPECT_TRUE(state.absorb({Change::Kind::creation, record, {}, {}, {1, 0, QStringLiteral("a")}}));
    EXPECT_EQ(state.expected(record, QStringLiteral("notiz")), QJsonValue(QStringLiteral("late")));
    // {10, 5, z} is below {20, 0, a} because the wall compares first, so absorb returns false and
    // the value stays.
    EXPECT_FALSE(state.absorb(set("early", 10, 5, "z")));
    EXPECT_TRUE(state.absorb(set("same time, later counter", 20, 1, "a")));
    // Same wall and counter as the previous edit, so the device decides: "b" beats "a".
    EXPECT_TRUE(state.absorb(set("same reading, greater device", 20, 1, "b")));
    EXPECT_EQ(state.expected(record, QStringLiteral("notiz")),
        QJsonValue(QStringLiteral("same reading, greater device")));
    EXPECT_TRUE(state.alive(record));

    // The deletion at wall 5 is older than every edit, yet it wins; a later edit and a re-creation
    // at 100 are both refused.
    EXPECT_TRUE(state.absorb({Change::Kind::deletion, record, {}, {}, {5, 0, QStringLiteral("c")}}));
    EXPECT_FALSE(state.absorb(set("edit after the deletion", 99, 0, "a")));
    EXPECT_FALSE(state.absorb({Change::Kind::creation, record, {}, {}, {100, 0, QStringLiteral("a")}}));
    EXPECT_FALSE(state.alive(record));
}

} // namespace

namespace {

const QString deviceA = QStringLiteral("0a0a0a0a-0000-4000-8000-000000000001");
const QString deviceB = QStringLiteral("0b0b0b0b-0000-4000-8000-000000000002");
const ObjectKey client{QStringLiteral("OLAuftraggeber"), QStringLiteral("C1")};
const ObjectKey gone{QStringLiteral("OLEintrag"), QStringLiteral("R1")};
// record has no history in keptSample; it is only a link target there and is created in a later
// test.
const ObjectKey record{QStringLiteral("OLEintrag"), QStringLiteral("R2")};

// The sixth Change field is a sequence number, read back as a property's sequence and as
// deletedSequence. The values cover a non-ASCII string, a bool, null and a double, and gone is
// created and then deleted.
MergeState keptSample()
{
    MergeState merged;
    const std::vector<Change> changes{
        {Change::Kind::creation, client, {}, {}, {100, 0, deviceA}, 1},
        {Change::Kind::property, client, QStringLiteral("name"), QStringLiteral("Acme \u00e9"),
            {100, 0, deviceA}, 1},
        {Change::Kind::property, client, QStringLiteral("stundensatz"), QStringLiteral("80.5"),
            {105, 2, deviceB}, 4},
        {Change::Kind::property, client, QStringLiteral("archiviert"), true, {101, 0, deviceA}, 2},
        {Change::Kind::property, client, QStringLiteral("notiz"), QJsonValue(), {101, 0, deviceA}, 2},
        {Change::Kind::property, client, QStringLiteral("laengengrad"), 13.25, {101, 0, deviceA}, 2},
        {Change::Kind::creation, gone, {}, {}, {102, 0, deviceB}, 3},
        {Change::Kind::deletion, gone, {}, {}, {103, 1, deviceA}, 3},
    };
    for (const Change &change : changes)
        merged.absorb(change);
    return merged;
}

// The merged state kept beside the store reads back as it was written, a history at a time, for
// the key it was kept for, and not at all for another key or from a damaged file.
TEST(KeptMergeStateTest, TheKeptStateReadsBackForItsKeyOnly)
{
    const MergeState merged = keptSample();
    // Links from client to record, which has no history; they are saved with the state and must
    // read back equal.
    const ChangeApplier::DanglingLinks awaited{{client, record}};
    QTemporaryDir folder;
    // An empty file under the former file name, which save must remove.
    QFile former(folder.filePath(QString::fromLatin1(KeptMergeState::formerFileName)));
    ASSERT_TRUE(former.open(QIODevice::WriteOnly));
    former.close();
    ASSERT_TRUE(KeptMergeState::save(folder.path(), "store/files", merged, awaited).ok());
    EXPECT_FALSE(former.exists()) << "the former whole-state file is not left behind";

    std::optional<KeptMergeState::Kept> read = KeptMergeState::load(folder.path(), "store/files");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->awaited, awaited);
    EXPECT_EQ(text(read->merged.latest()), text(merged.latest()));
    EXPECT_EQ(read->merged.latestWallMs(), merged.latestWallMs());
    ASSERT_NE(read->merged.find(client), nullptr);
    EXPECT_EQ(read->merged.find(client)->properties.at(QStringLiteral("stundensatz")).sequence, 4);
    EXPECT_EQ(read->merged.find(gone)->deletedSequence, 3);
    // record has no history, so find gives nullptr.
    EXPECT_EQ(read->merged.find(record), nullptr);
    EXPECT_EQ(dump(read->merged), dump(merged));
    EXPECT_FALSE(read->merged.unreadable());
    // The loaded state is released before the file is loaded under another key and then cut.
    read.reset();

    // Another key gives nothing even though the file is intact.
    EXPECT_FALSE(KeptMergeState::load(folder.path(), "another store/files").has_value());
    const QString path = folder.filePath(QString::fromLatin1(KeptMergeState::fileName));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Cutting the file to half its size must make load return nothing rather than a partial state.
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();
    EXPECT_FALSE(KeptMergeState::load(folder.path(), "store/files").has_value());
}

// A state read from the file writes back the histories it changed, under the new key; what it did
// not touch stays as it was kept, and a state from elsewhere replaces the file whole.
TEST(KeptMergeStateTest, ATakeInWritesBackWhatItChanged)
{
    QTemporaryDir folder;
    ASSERT_TRUE(KeptMergeState::save(folder.path(), "first", keptSample(), {}).ok());
    std::optional<KeptMergeState::Kept> kept = KeptMergeState::load(folder.path(), "first");
    ASSERT_TRUE(kept.has_value());
    MergeState expected = keptSample();
    const std::vector<Change> later{
        {Change::Kind::property, client, QStringLiteral("name"), QStringLiteral("Acme Ltd"),
            {200, 0, deviceB}, 5},
        {Change::Kind::creation, record, {}, {}, {201, 0, deviceB}, 5},
        {Change::Kind::property, record, QStringLiteral("notiz"), QStringLiteral("new"), {201, 0, deviceB},
            5},
    };
    for (const Change &change : later) {
        kept->merged.absorb(change);
        expected.absorb(change);
    }
    // Only client, renamed, and record, created, are touched; gone is not.
    EXPECT_EQ(kept->merged.touched(), (std::set<ObjectKey>{client, record}));
    // Saving under "second" replaces the key, so "first" no longer loads.
    ASSERT_TRUE(KeptMergeState::save(folder.path(), "second", kept->merged, {}).ok());
    kept.reset();
    EXPECT_FALSE(KeptMergeState::load(folder.path(), "first").has_value());
    std::optional<KeptMergeState::Kept> again = KeptMergeState::load(folder.path(), "second");
    ASSERT_TRUE(again.has_value());
    // The reloaded state equals the sample plus the later changes, so gone's untouched history
    // survived as it was kept.
    EXPECT_EQ(dump(again->merged), dump(expected));
    EXPECT_EQ(text(again->merged.latest()), text(expected.latest()));
    again.reset();

    // elsewhere was not loaded from the file, so saving it replaces the file whole: the dump then
    // holds only record.
    MergeState elsewhere;
    elsewhere.absorb(later[1]);
    ASSERT_TRUE(KeptMergeState::save(folder.path(), "third", elsewhere, {}).ok());
    std::optional<KeptMergeState::Kept> replaced = KeptMergeState::load(folder.path(), "third");
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(dump(replaced->merged), dump(elsewhere));
}

// A history the file can no longer give back is not taken for an object it knows nothing of: the
// state says it is incomplete, and is not kept.
TEST(KeptMergeStateTest, AHistoryThatCannotBeReadMakesTheStateUnusable)
{
    QTemporaryDir folder;
    ASSERT_TRUE(KeptMergeState::save(folder.path(), "key", keptSample(), {}).ok());
    std::optional<KeptMergeState::Kept> kept = KeptMergeState::load(folder.path(), "key");
    ASSERT_TRUE(kept.has_value());
    {
        // A separate handle, closed on leaving the scope, writes one byte over every history after
        // kept was loaded.
        Result<Database> damaging = Database::open(
            folder.filePath(QString::fromLatin1(KeptMergeState::fileName)), Database::Mode::ReadWrite);
        ASSERT_TRUE(damaging.ok());
        ASSERT_TRUE(damaging->execute("UPDATE histories SET history = x'05'").ok());
    }
    // kept was loaded before the damage, yet find now gives nullptr for client and the state
    // reports itself unreadable.
    EXPECT_EQ(kept->merged.find(client), nullptr);
    EXPECT_TRUE(kept->merged.unreadable());
    // save refuses an unreadable state even under a new key.
    EXPECT_FALSE(KeptMergeState::save(folder.path(), "next", kept->merged, {}).ok());
}

} // namespace
