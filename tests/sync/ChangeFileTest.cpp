/*
 * Tests the change-file codec: encode turns a ChangeBatch into a file name and bytes, and decode
 * and decodeEach read them back against the schema, the name and the folder the file was found in.
 * The tests round-trip a sample batch and a baseline mark, damage good files in several ways and
 * expect a refusal code, check that decodeEach keeps the sound changes of a file while reporting
 * the one it refuses, and check how portions cuts a long list of changes into files. Every read
 * goes through one shared schema built from the entity descriptions.
 */
#include "sync/ChangeFile.h"

#include "model/Entities.h"
#include "sync/SyncErrors.h"
#include "sync/SyncSchema.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Files are written by device and by default read from its folder; otherDevice stands for a second
// computer, both as the maker of a passed-on change and as a wrong folder.
const QString device = QStringLiteral("0b5a3c8e-1f2d-4e6a-9b7c-8d9e0f1a2b3c");
const QString otherDevice = QStringLiteral("aaaaaaaa-1f2d-4e6a-9b7c-8d9e0f1a2b3c");

// Builds the schema on the first call and hands every test the same instance; descriptions is
// static too, so it lives as long as the schema built from it.
const SyncSchema &schema()
{
    static const std::vector<const EntityDescription *> descriptions = chronellEntityDescriptions();
    static const SyncSchema schema(descriptions);
    return schema;
}

// A batch of sequence 42 from device with every change kind: a creation, plain properties, a link
// given as the target's identifier, a null value, and a deletion with another device's stamp and
// sequence 7. A round trip must therefore keep stamp and sequence per change, not per batch.
ChangeBatch sampleBatch()
{
    const ObjectKey job{QStringLiteral("OLAuftrag"), QStringLiteral("JOB-1")};
    const ObjectKey record{QStringLiteral("OLEintrag"), QStringLiteral("REC-1")};
    const Stamp stamp{1'765'612'800'000, 3, device};
    return {device, 42,
        {
            {Change::Kind::creation, job, {}, {}, stamp, 42},
            {Change::Kind::property, job, QStringLiteral("name"), QStringLiteral("Website"), stamp, 42},
            {Change::Kind::property, job, QStringLiteral("stundensatz"), QStringLiteral("85.5"), stamp, 42},
            {Change::Kind::property, record, QStringLiteral("auftrag"), QStringLiteral("JOB-1"), stamp, 42},
            {Change::Kind::property, record, QStringLiteral("notiz"), QJsonValue::Null, stamp, 42},
            // Passed on by a baseline: made by another device, first carried by its file 7.
            {Change::Kind::deletion, {QStringLiteral("OLAufgabe"), QStringLiteral("T-9")}, {}, {},
                {1'765'612'700'000, 0, otherDevice}, 7},
        }};
}

// Field-by-field comparison of what a change carries, so a failing loop can stream the index of
// the change that differs.
bool sameChange(const Change &a, const Change &b)
{
    return a.kind == b.kind && a.object == b.object && a.property == b.property && a.value == b.value
        && a.stamp == b.stamp && a.sequence == b.sequence;
}

TEST(ChangeFileTest, AFileReadsBackAsWritten)
{
    const ChangeBatch batch = sampleBatch();
    // The name starts with the batch sequence and a dash; decode compares it with the content, as
    // the "under another sequence" fault shows.
    const ChangeFile::Encoded file = ChangeFile::encode(batch);
    EXPECT_TRUE(file.name.startsWith(QStringLiteral("42-")));
    // Read from device's own folder, which is where this writer's files live.
    Result<ChangeBatch> read = ChangeFile::decode(file.bytes, file.name, device, schema());
    ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
    EXPECT_EQ(read->sequence, 42);
    // ASSERT rather than EXPECT, so the loop below never indexes past the changes that were read.
    ASSERT_EQ(read->changes.size(), batch.changes.size());
    for (std::size_t i = 0; i < batch.changes.size(); ++i)
        EXPECT_TRUE(sameChange(read->changes[i], batch.changes[i])) << i;
}

// The mark that ends a baseline: no changes, the first part and what the baseline covers; its name
// says what it is, and a mark whose content disagrees with its name is refused.
TEST(ChangeFileTest, ABaselineMarkReadsBackAsWritten)
{
    // A mark of sequence 9 with no changes, first part 5, and per device a sequence number it
    // covers.
    const ChangeBatch mark{device, 9, {}, BaselineMark{5, {{device, 8}, {otherDevice, 12}}}};
    const ChangeFile::Encoded file = ChangeFile::encode(mark);
    // encode shows the mark in the name's suffix alone.
    EXPECT_TRUE(file.name.endsWith(QStringLiteral(".baseline.json")));
    Result<ChangeBatch> read = ChangeFile::decode(file.bytes, file.name, device, schema());
    ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
    ASSERT_TRUE(read->baseline.has_value());
    EXPECT_EQ(read->baseline->firstPart, 5);
    EXPECT_EQ(read->baseline->covers, mark.baseline->covers);

    // Name and content must agree both ways: the mark's bytes under a plain name are refused, and
    // so are a plain batch's bytes under a mark name.
    QString plainName = file.name;
    plainName.replace(QStringLiteral(".baseline.json"), QStringLiteral(".json"));
    EXPECT_FALSE(ChangeFile::decode(file.bytes, plainName, device, schema()).ok());
    const ChangeFile::Encoded changes = ChangeFile::encode(sampleBatch());
    QString markName = changes.name;
    markName.replace(QStringLiteral(".json"), QStringLiteral(".baseline.json"));
    EXPECT_FALSE(ChangeFile::decode(changes.bytes, markName, device, schema()).ok());
}

// A damaged or foreign file: how it is made from a good one, and the code it is refused with.
struct Fault {
    const char *name;
    // damage takes the bytes, name and folder by reference, so one fault can alter any of them
    // before the read.
    std::function<void(QByteArray &bytes, QString &name, QString &folder)> damage;
    int code;
};

// Returns a copy with every occurrence of from replaced by to; if from does not occur, the bytes
// come back unchanged.
QByteArray withContent(const QByteArray &bytes, const QByteArray &from, const QByteArray &to)
{
    QByteArray changed = bytes;
    changed.replace(from, to);
    return changed;
}

TEST(ChangeFileTest, AFileFailingACheckIsRefused)
{
    using SyncErrors::DamagedFile;
    // Each fault starts from a freshly encoded sample batch read from device's folder; every fault
    // but the last must give DamagedFile.
    const Fault faults[] = {
        {"cut short, as a half-copied file", [](QByteArray &bytes, QString &, QString &) { bytes.chop(40); },
            DamagedFile},
        {"empty", [](QByteArray &bytes, QString &, QString &) { bytes.clear(); }, DamagedFile},
        {"one byte of the content changed",
            [](QByteArray &bytes, QString &, QString &) {
                // Alters the content after encoding, so what the name and header record of those
                // bytes no longer matches them.
                bytes = withContent(bytes, "Website", "Webseite");
            },
            DamagedFile},
        {"length in the header wrong",
            [](QByteArray &bytes, QString &, QString &) {
                // Puts a 1 in front of the recorded length, so a length of 812 would read as 1812.
                bytes = withContent(bytes, "\"length\":", "\"length\":1");
            },
            DamagedFile},
        {"hash in the name of another file",
            [](QByteArray &, QString &name, QString &) {
                // A well-formed name for sequence 42, but with 64 zeros where the hash goes, as if
                // the bytes belonged to another file.
                name = QStringLiteral("42-%1.json").arg(QString(64, u'0'));
            },
            DamagedFile},
        {"a sync client's conflicted copy",
            [](QByteArray &, QString &name, QString &) {
                // Inserts the kind of suffix a sync client gives a duplicate copy before .json;
                // such a name is refused, not read as a further file.
                name.replace(QStringLiteral(".json"), QStringLiteral(" (conflicted copy 2026-12-13).json"));
            },
            DamagedFile},
        {"found in another device's folder",
            [](QByteArray &, QString &, QString &folder) {
                // Bytes and name are untouched, but the file is read from otherDevice's folder, so
                // the writer in the content and the folder disagree.
                folder = QStringLiteral("aaaaaaaa-1f2d-4e6a-9b7c-8d9e0f1a2b3c");
            },
            DamagedFile},
        {"under another sequence",
            [](QByteArray &, QString &name, QString &) { name.replace(0, 2, QStringLiteral("43")); },
            DamagedFile},
        {"written by a newer format",
            [](QByteArray &bytes, QString &, QString &) {
                // The only fault with its own code: a format number above what this reader knows
                // gives NewerFormat, which lets a caller tell it apart from damage.
                bytes = withContent(bytes, "{\"format\":1", "{\"format\":2");
            },
            SyncErrors::NewerFormat},
    };
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.name);
        ChangeFile::Encoded file = ChangeFile::encode(sampleBatch());
        QString folder = device;
        fault.damage(file.bytes, file.name, folder);
        Result<ChangeBatch> read = ChangeFile::decode(file.bytes, file.name, folder, schema());
        // ASSERT ends this iteration before read.error() is compared, so the code is only read
        // from a failed result.
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().code, fault.code);
    }
}

// A change this store cannot take, between two good ones in a file that is otherwise sound: the
// good ones are kept, the bad one is told with the file and which change it is; read as one of this
// computer's own files, the file is refused whole.
TEST(ChangeFileTest, AChangeTheStoreCannotTakeIsToldAndTheOthersKept)
{
    // Each row is one change that is unacceptable for its own reason; it is placed between before
    // and after, two good changes to the same record.
    const Stamp stamp{1000, 0, device};
    const ObjectKey job{QStringLiteral("OLAuftrag"), QStringLiteral("J")};
    const ObjectKey record{QStringLiteral("OLEintrag"), QStringLiteral("R")};
    const struct {
        const char *name;
        Change change;
    } rows[] = {
        {"unknown entity",
            {Change::Kind::creation, {QStringLiteral("OLRechnung"), QStringLiteral("X")}, {}, {}, stamp}},
        {"unknown property",
            {Change::Kind::property, job, QStringLiteral("farbe"), QStringLiteral("rot"), stamp}},
        {"identity is not a property",
            {Change::Kind::property, job, QStringLiteral("uniqueIdentifier"), QStringLiteral("K"), stamp}},
        {"value of the wrong type", {Change::Kind::property, job, QStringLiteral("budget"), true, stamp}},
        {"a to-many side is not a property",
            {Change::Kind::property, job, QStringLiteral("eintraege"), QStringLiteral("R"), stamp}},
        {"link to an empty identifier",
            {Change::Kind::property, job, QStringLiteral("auftraggeber"), QString(), stamp}},
        {"object without identifier",
            {Change::Kind::creation, {QStringLiteral("OLAuftrag"), QString()}, {}, {}, stamp}},
        {"negative clock", {Change::Kind::creation, job, {}, {}, {-1, 0, device}}},
        {"a start that is not a number",
            {Change::Kind::property, record, QStringLiteral("startZeit"), QStringLiteral("nan"), stamp}},
        {"a rate with 42 significant digits",
            {Change::Kind::property, record, QStringLiteral("stundensatz"),
                QStringLiteral("123456789012345678901234567890123456789012"), stamp}},
        {"a counter no clock reaches",
            {Change::Kind::creation, job, {}, {}, {1000, std::numeric_limits<std::int64_t>::max(), device}}},
        {"a wall time after the year 9999",
            {Change::Kind::creation, job, {}, {}, {Stamp::maxWallMs + 1, 0, device}}},
    };
    // before creates the record and after sets its note, so both stay valid whichever bad change
    // sits between them.
    const Change before{Change::Kind::creation, record, {}, {}, stamp};
    const Change after{
        Change::Kind::property, record, QStringLiteral("notiz"), QStringLiteral("kept"), stamp};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const ChangeFile::Encoded file = ChangeFile::encode({device, 1, {before, row.change, after}});
        // decodeEach succeeds for the file as a whole, returning the kept changes in their order
        // and one Error for each refused change.
        Result<ChangeFile::Decoded> read = ChangeFile::decodeEach(file.bytes, file.name, device, schema());
        ASSERT_TRUE(read.ok()) << read.error().message.toStdString();
        ASSERT_EQ(read->batch.changes.size(), 2u);
        EXPECT_TRUE(sameChange(read->batch.changes[0], before));
        EXPECT_TRUE(sameChange(read->batch.changes[1], after));
        ASSERT_EQ(read->refused.size(), 1u);
        const Error &refused = read->refused[0];
        EXPECT_EQ(refused.code, SyncErrors::DamagedFile);
        // Changes are counted from 1, so the middle of three is "change 2", and the file is named
        // as folder/name.
        EXPECT_TRUE(refused.message.contains(QStringLiteral("change 2 of %1/%2").arg(device, file.name)))
            << refused.message.toStdString();
        // The message names the entity and the identifier separated by a space; for creation rows
        // the property is empty, and that check then always holds.
        EXPECT_TRUE(
            refused.message.contains(row.change.object.entity + u' ' + row.change.object.uniqueIdentifier))
            << refused.message.toStdString();
        EXPECT_TRUE(refused.message.contains(row.change.property)) << refused.message.toStdString();

        // decode on the same bytes refuses the whole file with DamagedFile when any single change
        // is bad.
        Result<ChangeBatch> own = ChangeFile::decode(file.bytes, file.name, device, schema());
        ASSERT_FALSE(own.ok());
        EXPECT_EQ(own.error().code, SyncErrors::DamagedFile);
    }
}

// Changes go out in files of at most maxChanges, and a file takes no further change once its changes
// reach targetBytes; a change larger alone has a file alone. Every file stays below what a reader
// accepts.
TEST(ChangeFileTest, ChangesAreCutIntoFilesByCountAndBySize)
{
    // Makes count note changes for objects named "0", "1", …, each with a note of length
    // characters and the same stamp.
    const auto notes = [](std::size_t count, qsizetype length) {
        std::vector<Change> changes;
        for (std::size_t i = 0; i < count; ++i)
            changes.push_back({Change::Kind::property, {QStringLiteral("OLEintrag"), QString::number(i)},
                QStringLiteral("notiz"), QString(length, u'n'), {1000, 0, device}});
        return changes;
    };
    // The rows pin the limits: 12,001 small changes give 5000, 5000, 2001, a cut by count at 5000;
    // notes of 1.5 MB go two to a file, since one is below the target and two reach it; a 4.5 MB
    // note gets a file of its own, and that file must still be below maxBytes.
    const qsizetype megabyte = 1'000'000;
    const struct {
        const char *name;
        std::vector<Change> changes;
        std::vector<std::size_t> expected;
    } rows[] = {
        {"many small changes", notes(12'001, 10), {5000, 5000, 2001}},
        {"notes of 1.5 MB: two to a file", notes(5, megabyte * 3 / 2), {2, 2, 1}},
        {"a note larger than a file's target, between small ones",
            [&] {
                std::vector<Change> changes = notes(2, 10);
                changes.insert(changes.begin() + 1, notes(1, megabyte * 9 / 2).front());
                return changes;
            }(),
            {1, 1, 1}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::vector<Change>> files = ChangeFile::portions(row.changes, device);
        std::vector<std::size_t> sizes;
        // Each portion is encoded with a rising sequence only to measure its size against
        // maxBytes.
        std::int64_t sequence = 0;
        for (const std::vector<Change> &portion : files) {
            sizes.push_back(portion.size());
            EXPECT_LT(ChangeFile::encode({device, ++sequence, portion}).bytes.size(), ChangeFile::maxBytes);
        }
        EXPECT_EQ(sizes, row.expected);
    }
}

} // namespace
