// Store files of every schema version, kept under tests/data and read back value by value: a column
// renamed, retyped or dropped by a later layout, or a migration that forgets one, loses the user's
// data, and this is where it shows. tests/data/README.md says when and how a file is written.
#include "model/Entities.h"
#include "store/ObjectContext.h"
#include "store/PersistentStore.h"
#include "support/DecimalLiteral.h"
#include "util/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

// One stored object: every attribute but its identifier, and every relationship as the identifiers
// of the objects it leads to (to-one: none or one). A to-many side must list what its inverse links.
struct StoredObject {
    // Name of the entity, matched against the entity description's name when counting, fetching
    // and inserting.
    std::string_view entity;
    // Held apart from the attributes: the generator writes it as uniqueIdentifier, and the
    // read-back finds the object by it with a Latin-1 comparison.
    const char *identifier;
    // Each key must be an attribute of the entity, because the read-back stops on an index below
    // zero. Values are compared with same(), so an absent value and an empty text are different
    // expectations.
    std::vector<std::pair<std::string_view, Value>> attributes;
    // Relationship name and its target identifiers. Order does not matter, because both sides are
    // sorted before they are compared.
    std::vector<std::pair<std::string_view, std::vector<const char *>>> links;
};

// A kept file's objects and the moment it was saved (every object's changedDate).
struct KeptContents {
    // Fixed as the clock's present moment while the generator saves. This is why each object's
    // expected changedDate equals it.
    Timestamp savedAt;
    std::vector<StoredObject> objects;
};

// Takes seconds as a double, so fractions such as 1709625615.5 survive into the expected
// timestamp.
Timestamp at(double secondsSinceEpoch)
{
    return Timestamp::fromSecondsSinceEpoch(secondsSinceEpoch);
}

// The monostate alternative is how an unset value appears. same() checks the alternative first, so
// absent never matches text(""), dec("0") or false.
const Value absent = std::monostate{};
// Decodes UTF-8, so literals such as "Müller & Söhne" arrive as the intended letters and not as
// Latin-1 bytes.
Value text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
// Pins the value to the std::int64_t alternative. same() compares alternatives before values, so
// the expected kind must be exact.
Value integer(std::int64_t value)
{
    return value;
}

namespace V1 {

// Fixed identifiers that tie this table to the rows of the kept version 1 file. The generator also
// uses them as keys to resolve links.
const char *const clientA = "6F0D1C0A-0001-4C11-8000-00000000C11A";
const char *const clientB = "6F0D1C0A-0002-4C11-8000-00000000C11B";
const char *const jobA = "6F0D1C0A-0003-4C11-8000-000000000A0A";
const char *const jobB = "6F0D1C0A-0004-4C11-8000-000000000A0B";
const char *const taskA = "6F0D1C0A-0005-4C11-8000-00000000AF0A";
const char *const taskB = "6F0D1C0A-0006-4C11-8000-00000000AF0B";
const char *const recordA = "6F0D1C0A-0007-4C11-8000-00000000E00A";
const char *const recordB = "6F0D1C0A-0008-4C11-8000-00000000E00B";
const char *const recordC = "6F0D1C0A-0009-4C11-8000-00000000E00C";
const char *const filter = "6F0D1C0A-000A-4C11-8000-00000000F117";
const char *const positionA = "6F0D1C0A-000B-4C11-8000-00000000B05A";
const char *const positionB = "6F0D1C0A-000C-4C11-8000-00000000B05B";

// 2024-06-01 12:00:00 UTC.
const Timestamp savedAt = at(1717243200);

// Everything the version 1 file holds. Decimals with many digits, NaN, zero and negative amounts,
// absent values beside set ones, texts with line breaks, quotes and non-ASCII letters, a running
// record, a record without any link, timestamps with fractions of a second, and both join tables
// (positions of jobs and of clients).
KeptContents contents()
{
    // Each link is listed from both of its ends because the read-back checks every relationship of
    // every object on its own. For example, clientA's auftraege holds jobA and jobA's auftraggeber
    // holds clientA, and positionA's auftraggeber holds clientA and clientB while both clients
    // list positionA.
    return {savedAt,
        {
            {"OLAuftraggeber", clientA,
                {{"changedDate", savedAt}, {"notiz", text("Hauptkunde\nzweite Zeile")},
                    {"stundensatz", dec("87.125")}, {"zuschlag", dec("10")}, {"zuschlagTyp", integer(1)},
                    {"abzug", dec("2.5")}, {"abzugTyp", integer(0)}, {"archiviert", false},
                    {"name", text("Müller & Söhne")}, {"budget", dec("1000")}, {"budgetTyp", integer(0)},
                    {"rundungsInterval", integer(15)}, {"rundungsModus", integer(3)},
                    {"adressbuchId", integer(42)}},
                {{"auftraege", {jobA}}, {"eintraege", {recordA}}, {"positionen", {positionA}}}},
            {"OLAuftraggeber", clientB,
                {{"changedDate", savedAt}, {"notiz", absent}, {"stundensatz", absent},
                    {"zuschlag", Decimal::nan()}, {"zuschlagTyp", absent}, {"abzug", dec("0")},
                    {"abzugTyp", integer(1)}, {"archiviert", true}, {"name", text("Beta \"B\" Ltd")},
                    {"budget", absent}, {"budgetTyp", absent}, {"rundungsInterval", absent},
                    {"rundungsModus", absent}, {"adressbuchId", absent}},
                {{"auftraege", {jobB}}, {"eintraege", {}}, {"positionen", {positionA}}}},
            {"OLAuftrag", jobA,
                {{"changedDate", savedAt}, {"notiz", text("")}, {"stundensatz", dec("95.50")},
                    {"zuschlag", dec("-3.75")}, {"zuschlagTyp", integer(0)}, {"abzug", absent},
                    {"abzugTyp", absent}, {"archiviert", false}, {"name", text("Website")},
                    {"budget", dec("12345678901234567890.123456789012345678")}, {"budgetTyp", integer(1)},
                    {"rundungsInterval", integer(30)}, {"rundungsModus", integer(5)}},
                {{"auftraggeber", {clientA}}, {"aufgaben", {taskA}}, {"eintraege", {recordA, recordB}},
                    {"positionen", {positionA}}}},
            {"OLAuftrag", jobB,
                {{"changedDate", savedAt}, {"notiz", absent}, {"stundensatz", dec("0")}, {"zuschlag", absent},
                    {"zuschlagTyp", absent}, {"abzug", absent}, {"abzugTyp", absent}, {"archiviert", true},
                    {"name", text("Print")}, {"budget", dec("0.5")}, {"budgetTyp", integer(0)},
                    {"rundungsInterval", absent}, {"rundungsModus", absent}},
                {{"auftraggeber", {clientB}}, {"aufgaben", {}}, {"eintraege", {}}, {"positionen", {}}}},
            {"OLAufgabe", taskA,
                {{"changedDate", savedAt}, {"notiz", text("Entwurf; DROP TABLE \"OLAufgabe\"")},
                    {"stundensatz", dec("120")}, {"zuschlag", dec("0.01")}, {"zuschlagTyp", integer(1)},
                    {"abzug", dec("5")}, {"abzugTyp", integer(1)}, {"archiviert", false},
                    {"name", text("Design")}, {"budget", dec("-2")}, {"budgetTyp", integer(1)},
                    {"rundungsInterval", integer(6)}, {"rundungsModus", integer(1)}},
                {{"auftrag", {jobA}}, {"eintraege", {recordA}}}},
            {"OLAufgabe", taskB,
                {{"changedDate", savedAt}, {"notiz", absent}, {"stundensatz", absent}, {"zuschlag", absent},
                    {"zuschlagTyp", absent}, {"abzug", absent}, {"abzugTyp", absent}, {"archiviert", absent},
                    {"name", text("Loose task")}, {"budget", absent}, {"budgetTyp", absent},
                    {"rundungsInterval", absent}, {"rundungsModus", absent}},
                {{"auftrag", {}}, {"eintraege", {}}}},
            // 2024-03-05 08:00:15.5 to 09:30:00 UTC.
            {"OLEintrag", recordA,
                {{"changedDate", savedAt}, {"notiz", text("Sitzung mit Frau Groß\n– Ergebnisse")},
                    {"stundensatz", dec("0")}, {"zuschlag", dec("7.5")}, {"zuschlagTyp", integer(0)},
                    {"abzug", dec("0.333")}, {"abzugTyp", integer(1)}, {"archiviert", false},
                    {"startZeit", at(1709625615.5)}, {"stopZeit", at(1709631000)}, {"importQuelle", absent}},
                {{"auftraggeber", {clientA}}, {"auftrag", {jobA}}, {"aufgabe", {taskA}},
                    {"beginnPosition", {positionA}}, {"endPosition", {positionB}}}},
            // Running since 2024-06-01 11:45:00.25 UTC.
            {"OLEintrag", recordB,
                {{"changedDate", savedAt}, {"notiz", absent}, {"stundensatz", absent}, {"zuschlag", absent},
                    {"zuschlagTyp", absent}, {"abzug", absent}, {"abzugTyp", absent}, {"archiviert", absent},
                    {"startZeit", at(1717242300.25)}, {"stopZeit", absent}, {"importQuelle", absent}},
                {{"auftraggeber", {}}, {"auftrag", {jobA}}, {"aufgabe", {}}, {"beginnPosition", {}},
                    {"endPosition", {}}}},
            // 2024-10-27 00:30 to 01:30 UTC: 02:30 to 02:30 in Berlin, across the end of daylight saving.
            {"OLEintrag", recordC,
                {{"changedDate", savedAt}, {"notiz", text("ohne Auftrag")}, {"stundensatz", Decimal::nan()},
                    {"zuschlag", absent}, {"zuschlagTyp", absent}, {"abzug", absent}, {"abzugTyp", absent},
                    {"archiviert", true}, {"startZeit", at(1729989000)}, {"stopZeit", at(1729992600)},
                    {"importQuelle", absent}},
                {{"auftraggeber", {}}, {"auftrag", {}}, {"aufgabe", {}}, {"beginnPosition", {}},
                    {"endPosition", {}}}},
            {"OLFilter", filter,
                {{"changedDate", savedAt}, {"filterText", text("Web")}, {"filterVon", at(1704063600)},
                    {"filterBis", at(1735685999)}, {"filterZeitraum", integer(2)},
                    {"filterZeitraumShift", integer(-3)}, {"sicherungsDatum", at(1717200000.125)}},
                {{"filterAuftraggeber", {clientA}}, {"filterAuftrag", {jobA}}, {"filterAufgabe", {taskA}}}},
            {"OLPosition", positionA,
                {{"changedDate", savedAt}, {"laengengrad", 13.404954}, {"breitengrad", 52.520008},
                    {"genauigkeit", 5.5}},
                {{"auftraege", {jobA}}, {"auftraggeber", {clientA, clientB}},
                    {"beginnPositionsEintraege", {recordA}}, {"endPositionsEintraege", {}}}},
            {"OLPosition", positionB,
                {{"changedDate", savedAt}, {"laengengrad", -0.1}, {"breitengrad", absent},
                    {"genauigkeit", absent}},
                {{"auftraege", {}}, {"auftraggeber", {}}, {"beginnPositionsEintraege", {}},
                    {"endPositionsEintraege", {recordA}}}},
        }};
}

} // namespace V1

// The contents of the kept file of each schema version; a new version adds its own file and table,
// and the older ones stay.
KeptContents contentsOfVersion(int version)
{
    // A version without a table yields no objects. The first test then fails on EXPECT_GT for
    // every entity, and the generator stops with its "write the table" message.
    switch (version) {
    case 1:
        return V1::contents();
    default:
        return {};
    }
}

// Points into the source tree through the CHRONELL_TESTS_SOURCE_DIR definition. Version 1 gives
// <source>/data/store-v1.sqlite.
QString keptFile(int version)
{
    return QStringLiteral(CHRONELL_TESTS_SOURCE_DIR "/data/store-v%1.sqlite").arg(version);
}

// Renders a Value for failure messages, with one branch per variant alternative. The final branch
// handles the object alternative and prints the target's identifier, or "none" for a null pointer.
std::string describe(const Value &value)
{
    std::ostringstream out;
    std::visit(
        [&](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            // The branches are chosen at compile time, so each lambda instantiation only compiles
            // the output that fits its type.
            if constexpr (std::is_same_v<T, std::monostate>)
                out << "absent";
            else if constexpr (std::is_same_v<T, bool>)
                out << "flag " << (v ? "yes" : "no");
            else if constexpr (std::is_same_v<T, std::int64_t>)
                out << "integer " << v;
            else if constexpr (std::is_same_v<T, double>)
                out << "double " << v;
            else if constexpr (std::is_same_v<T, Decimal>)
                out << "decimal " << v.toString();
            else if constexpr (std::is_same_v<T, QString>)
                out << "text \"" << v.toStdString() << '"';
            else if constexpr (std::is_same_v<T, Timestamp>)
                out << "time " << std::fixed << v.secondsSinceEpoch();
            else
                out << "object " << (v ? v->uniqueIdentifier().toStdString() : "none");
        },
        value);
    return out.str();
}

// Equal kind and equal value; a decimal by its canonical text, so NaN equals NaN and 95.50 is 95.5.
bool same(const Value &stored, const Value &expected)
{
    // Different alternatives never match. For example, integer 0 against decimal 0, or absent
    // against an empty text, fails here before any value is looked at.
    if (stored.index() != expected.index())
        return false;
    // After the index check both sides hold a Decimal, so std::get on expected cannot throw.
    if (const Decimal *number = std::get_if<Decimal>(&stored))
        return number->toString() == std::get<Decimal>(expected).toString();
    // Every other kind uses the variant's equality, so doubles must read back exactly. For
    // example, 13.404954 must be stored bit for bit.
    return stored == expected;
}

// Takes the list by value and returns it sorted, so the order written in the table never decides
// the comparison.
std::vector<std::string> identifiers(std::vector<const char *> texts)
{
    std::vector<std::string> sorted(texts.begin(), texts.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Reads one relationship of a stored object as sorted identifier text. It uses the description's
// toMany flag to pick the to-many set, or the to-one target, which yields zero or one entry.
std::vector<std::string> identifiersOf(const ManagedObject &object, int relationship)
{
    std::vector<std::string> linked;
    // The index comes from relationshipIndex and the caller has already asserted it is not
    // negative before this cast.
    if (object.entity().relationships[std::size_t(relationship)].toMany) {
        for (const ManagedObject *target : object.toMany(relationship))
            linked.push_back(target->uniqueIdentifier().toStdString());
    } else if (const ManagedObject *target = object.toOne(relationship)) {
        linked.push_back(target->uniqueIdentifier().toStdString());
    }
    std::sort(linked.begin(), linked.end());
    return linked;
}

// Every entity has objects in the table, and each names every stored key of its entity: an
// attribute or relationship added later must be given its value in the older files (absent, or what
// the migration puts there).
TEST(KeptStoreFile, EachTableNamesEveryEntityAttributeAndRelationship)
{
    // Every version, including the oldest, is checked against the current entity descriptions, not
    // against the layout that version had.
    for (int version = 1; version <= PersistentStore::schemaVersion; ++version)
        for (const EntityClass &entity : chronellEntities()) {
            const EntityDescription &description = *entity.description;
            SCOPED_TRACE("version " + std::to_string(version) + ", " + std::string(description.name));
            std::set<std::string_view> stored;
            // uniqueIdentifier is left out because each StoredObject carries it in its identifier
            // field instead.
            for (const AttributeDescription &attribute : description.attributes)
                if (attribute.name != "uniqueIdentifier")
                    stored.insert(attribute.name);
            for (const RelationshipDescription &relationship : description.relationships)
                stored.insert(relationship.name);
            // Counts the listed objects of this entity, so an entity missing from a version's
            // table fails the EXPECT_GT below.
            int objects = 0;
            for (const StoredObject &object : contentsOfVersion(version).objects) {
                if (object.entity != description.name)
                    continue;
                ++objects;
                // Attribute and relationship keys share one set. A key named twice counts once,
                // and a key the description lacks makes the sets differ.
                std::set<std::string_view> named;
                for (const auto &[key, value] : object.attributes)
                    named.insert(key);
                for (const auto &[key, targets] : object.links)
                    named.insert(key);
                EXPECT_EQ(named, stored) << object.identifier;
            }
            EXPECT_GT(objects, 0);
        }
}

TEST(KeptStoreFile, EveryValueAndLinkOfEveryVersionReadsBack)
{
    // The file of the current version must be there, or the next layout change has nothing to read.
    ASSERT_TRUE(QFileInfo::exists(keptFile(PersistentStore::schemaVersion)))
        << keptFile(PersistentStore::schemaVersion).toStdString()
        << ": write it as tests/data/README.md says";
    // ASSERT failures inside this loop return from the whole test, so a broken older version hides
    // the checks of the later ones.
    for (int version = 1; version <= PersistentStore::schemaVersion; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        // Opening migrates an older file forward, so the test reads a copy.
        QTemporaryDir folder;
        // The temporary directory lives for one iteration, so each version gets a fresh folder and
        // the copy never meets an existing file.
        const QString copy = folder.filePath(QStringLiteral("db.sqlite"));
        // Fails when the kept file of this version is missing. Only the current version's file is
        // checked up front.
        ASSERT_TRUE(QFile::copy(keptFile(version), copy));
        // Gives the copy owner read and write rights whatever rights the kept file has, because
        // the store is opened read-write and may migrate it.
        ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
        Result<std::unique_ptr<PersistentStore>> store
            = PersistentStore::open(copy, PersistentStore::Access::ReadWrite);
        ASSERT_TRUE(store.ok()) << store.error().message.toStdString();
        Result<std::unique_ptr<ObjectContext>> opened
            = ObjectContext::open(chronellEntities(), std::move(store).value());
        ASSERT_TRUE(opened.ok()) << opened.error().message.toStdString();
        ObjectContext &context = *opened.value();

        const std::vector<StoredObject> expected = contentsOfVersion(version).objects;
        for (const EntityClass &entity : chronellEntities()) {
            // Compares the per-entity totals first, so an object that was lost or invented by a
            // migration fails even though the loop below only visits listed objects.
            const std::size_t listed = std::size_t(std::count_if(expected.begin(), expected.end(),
                [&](const StoredObject &object) { return object.entity == entity.description->name; }));
            EXPECT_EQ(context.fetch(entity.description->name).size(), listed) << entity.description->name;
        }
        for (const StoredObject &object : expected) {
            SCOPED_TRACE(std::string(object.entity) + ' ' + object.identifier);
            // Fetches the whole entity for each listed object and searches it linearly by
            // identifier. This is small, because the table holds a handful of objects.
            const std::vector<ManagedObject *> all = context.fetch(object.entity);
            const auto found = std::find_if(all.begin(), all.end(), [&](const ManagedObject *candidate) {
                return candidate->uniqueIdentifier() == QLatin1String(object.identifier);
            });
            ASSERT_NE(found, all.end());
            const ManagedObject &stored = **found;
            for (const auto &[key, value] : object.attributes) {
                // attributeIndex gives a negative index for a key the entity no longer has, for
                // example a column that was dropped without its table entry being updated.
                const int index = stored.entity().attributeIndex(key);
                ASSERT_GE(index, 0) << key;
                EXPECT_TRUE(same(stored.primitiveValue(index), value))
                    << key << ": read " << describe(stored.primitiveValue(index)) << ", expected "
                    << describe(value);
            }
            for (const auto &[key, targets] : object.links) {
                const int index = stored.entity().relationshipIndex(key);
                ASSERT_GE(index, 0) << key;
                // Both sides are sorted identifier lists, so to-many order in the store and in the
                // table do not have to agree.
                EXPECT_EQ(identifiersOf(stored, index), identifiers(targets)) << key;
            }
        }
    }
}

// The generator of the kept file of the current version: run by hand, once, when a new schema
// version needs its file (tests/data/README.md). It refuses to replace a file that is there.
TEST(KeptStoreFile, DISABLED_WriteTheFileOfTheCurrentVersion)
{
    // Only the current schema version is ever generated. Older files are read but never rewritten
    // by this test.
    const int version = PersistentStore::schemaVersion;
    const QString target = keptFile(version);
    ASSERT_FALSE(QFileInfo::exists(target)) << target.toStdString() << " is kept as it is";
    const KeptContents contents = contentsOfVersion(version);
    const std::vector<StoredObject> &objects = contents.objects;
    // An empty table means contentsOfVersion has no case for this version yet.
    ASSERT_FALSE(objects.empty()) << "write the table of version " << version << " first";

    // The store is built in a temporary folder and copied into the source tree only after a
    // successful save, so a failed run leaves nothing under tests/data.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("db.sqlite"));
    {
        Result<std::unique_ptr<PersistentStore>> store
            = PersistentStore::open(path, PersistentStore::Access::ReadWrite);
        ASSERT_TRUE(store.ok());
        Result<std::unique_ptr<ObjectContext>> opened
            = ObjectContext::open(chronellEntities(), std::move(store).value());
        ASSERT_TRUE(opened.ok());
        ObjectContext &context = *opened.value();
        // Resolves the identifiers in links to the inserted objects. It is filled completely
        // before any link is set, because links may point forward in the table.
        std::map<std::string, ManagedObject *> byIdentifier;
        for (const StoredObject &object : objects) {
            ManagedObject *made = context.insertNewObject(object.entity);
            // Gives the object the table's fixed identifier, so the read-back can find it by that
            // text.
            made->setPrimitiveValue(
                made->entity().attributeIndex("uniqueIdentifier"), text(object.identifier));
            // The attribute index is not checked here. The first test is what guarantees every key
            // exists on the entity.
            for (const auto &[key, value] : object.attributes)
                made->setPrimitiveValue(made->entity().attributeIndex(key), value);
            byIdentifier[object.identifier] = made;
        }
        // Each link once, from the side that names it first; its inverse follows.
        for (const StoredObject &object : objects) {
            ManagedObject *source = byIdentifier.at(object.identifier);
            for (const auto &[key, targets] : object.links) {
                const int index = source->entity().relationshipIndex(key);
                for (const char *identifier : targets) {
                    // at() throws for an identifier that names no object in the table.
                    ManagedObject *target = byIdentifier.at(identifier);
                    // Setting a to-one again with the same target is harmless. A to-many is added
                    // only when absent, because its inverse may already have put the target there.
                    // For example, clientA's positionen adds positionA, and later positionA's
                    // auftraggeber finds clientA already present.
                    if (!source->entity().relationships[std::size_t(index)].toMany)
                        source->setToOne(index, target);
                    else if (std::find(source->toMany(index).begin(), source->toMany(index).end(), target)
                        == source->toMany(index).end())
                        source->addToMany(index, target);
                }
            }
        }
        // Saving stamps changedDate with the present moment: the table's.
        Clock::fix(contents.savedAt);
        const Status saved = context.save();
        // Resets the clock before the save result is asserted, because a failing ASSERT returns at
        // once and would otherwise leave the clock fixed for later tests.
        Clock::reset();
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    }
    // QFile::copy does not overwrite, which matches the earlier refusal if the target file has
    // appeared meanwhile.
    ASSERT_TRUE(QFile::copy(path, target));
}

} // namespace
