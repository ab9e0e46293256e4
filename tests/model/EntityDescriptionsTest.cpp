/*
 * Checks that the entity descriptions the model registers match a fixed table of the store's
 * attributes and relationships, and that each relationship with a named inverse is pointed back to
 * by that inverse. It also checks the values new objects read before anything is set, how integer
 * codes read whatever width they were stored with, and that setters round-trip through the getters
 * and value(). describedEntity finds a description by name for the relationship and shape checks.
 */
#include "ModelBuilders.h"

#include "model/OLPosition.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Linear search of the registered entities; returns nullptr when the name is not registered, which
// the callers assert against.
const EntityDescription *describedEntity(std::string_view name)
{
    for (const EntityClass &entityClass : chronellEntities())
        if (entityClass.description->name == name)
            return entityClass.description;
    return nullptr;
}

TEST(EntityDescriptions, EveryRelationshipPointsAtAnEntityWhoseInversePointsBack)
{
    for (const EntityClass &entityClass : chronellEntities()) {
        const EntityDescription &entity = *entityClass.description;
        // An object created from the entry must report the same entity name as its description.
        EXPECT_EQ(entityClass.create()->entityName(), entity.name);
        for (const RelationshipDescription &relationship : entity.relationships) {
            SCOPED_TRACE(std::string(entity.name) + "." + std::string(relationship.name));
            // Every relationship must target a registered entity, even one with no inverse.
            const EntityDescription *destination = describedEntity(relationship.destinationEntity);
            ASSERT_NE(destination, nullptr);
            // An empty inverse name marks a one-way link, like the filter's links, so there is
            // nothing to check back.
            if (relationship.inverseName.empty())
                continue;
            // A negative index means the destination has no relationship by that inverse name.
            const int inverse = destination->relationshipIndex(relationship.inverseName);
            ASSERT_GE(inverse, 0);
            EXPECT_EQ(destination->relationships[std::size_t(inverse)].destinationEntity, entity.name);
            EXPECT_EQ(destination->relationships[std::size_t(inverse)].inverseName, relationship.name);
        }
    }
}

// The store model as the rest of the system names it: attribute -> type, relationship -> "entity/inverse"
// with a '*' for to-many.
struct Shape {
    std::string_view entity;
    std::map<std::string_view, AttributeType> attributes;
    // Encoded as an optional '*' for to-many, then the destination, a '/' and the inverse; one-way
    // links end in a bare '/'.
    std::map<std::string_view, std::string> relationships;
};

// Only the model's own attributes are listed here; every entity also gets uniqueIdentifier and
// changedDate, which the test adds. OLAuftrag.positionen and OLPosition.auftraege are to-many on
// both sides.
const Shape shapes[] = {
    {"OLAuftraggeber",
        {{"name", AttributeType::Text}, {"notiz", AttributeType::Text},
            {"adressbuchId", AttributeType::Integer}, {"stundensatz", AttributeType::Decimal},
            {"zuschlag", AttributeType::Decimal}, {"zuschlagTyp", AttributeType::Integer},
            {"abzug", AttributeType::Decimal}, {"abzugTyp", AttributeType::Integer},
            {"budget", AttributeType::Decimal}, {"budgetTyp", AttributeType::Integer},
            {"rundungsInterval", AttributeType::Integer}, {"rundungsModus", AttributeType::Integer},
            {"archiviert", AttributeType::Boolean}},
        {{"auftraege", "*OLAuftrag/auftraggeber"}, {"eintraege", "*OLEintrag/auftraggeber"},
            {"positionen", "*OLPosition/auftraggeber"}}},
    {"OLAuftrag",
        {{"name", AttributeType::Text}, {"notiz", AttributeType::Text},
            {"stundensatz", AttributeType::Decimal}, {"zuschlag", AttributeType::Decimal},
            {"zuschlagTyp", AttributeType::Integer}, {"abzug", AttributeType::Decimal},
            {"abzugTyp", AttributeType::Integer}, {"budget", AttributeType::Decimal},
            {"budgetTyp", AttributeType::Integer}, {"rundungsInterval", AttributeType::Integer},
            {"rundungsModus", AttributeType::Integer}, {"archiviert", AttributeType::Boolean}},
        {{"auftraggeber", "OLAuftraggeber/auftraege"}, {"aufgaben", "*OLAufgabe/auftrag"},
            {"eintraege", "*OLEintrag/auftrag"}, {"positionen", "*OLPosition/auftraege"}}},
    {"OLAufgabe",
        {{"name", AttributeType::Text}, {"notiz", AttributeType::Text},
            {"stundensatz", AttributeType::Decimal}, {"zuschlag", AttributeType::Decimal},
            {"zuschlagTyp", AttributeType::Integer}, {"abzug", AttributeType::Decimal},
            {"abzugTyp", AttributeType::Integer}, {"budget", AttributeType::Decimal},
            {"budgetTyp", AttributeType::Integer}, {"rundungsInterval", AttributeType::Integer},
            {"rundungsModus", AttributeType::Integer}, {"archiviert", AttributeType::Boolean}},
        {{"auftrag", "OLAuftrag/aufgaben"}, {"eintraege", "*OLEintrag/aufgabe"}}},
    {"OLEintrag",
        {{"startZeit", AttributeType::Timestamp}, {"stopZeit", AttributeType::Timestamp},
            {"notiz", AttributeType::Text}, {"stundensatz", AttributeType::Decimal},
            {"zuschlag", AttributeType::Decimal}, {"zuschlagTyp", AttributeType::Integer},
            {"abzug", AttributeType::Decimal}, {"abzugTyp", AttributeType::Integer},
            {"archiviert", AttributeType::Boolean}, {"importQuelle", AttributeType::Text}},
        {{"auftraggeber", "OLAuftraggeber/eintraege"}, {"auftrag", "OLAuftrag/eintraege"},
            {"aufgabe", "OLAufgabe/eintraege"}, {"beginnPosition", "OLPosition/beginnPositionsEintraege"},
            {"endPosition", "OLPosition/endPositionsEintraege"}}},
    {"OLPosition",
        {{"laengengrad", AttributeType::Double}, {"breitengrad", AttributeType::Double},
            {"genauigkeit", AttributeType::Double}},
        {{"auftraege", "*OLAuftrag/positionen"}, {"auftraggeber", "*OLAuftraggeber/positionen"},
            {"beginnPositionsEintraege", "*OLEintrag/beginnPosition"},
            {"endPositionsEintraege", "*OLEintrag/endPosition"}}},
    {"OLFilter",
        {{"filterText", AttributeType::Text}, {"filterVon", AttributeType::Timestamp},
            {"filterBis", AttributeType::Timestamp}, {"filterZeitraum", AttributeType::Integer},
            {"filterZeitraumShift", AttributeType::Integer}, {"sicherungsDatum", AttributeType::Timestamp}},
        {{"filterAuftraggeber", "OLAuftraggeber/"}, {"filterAuftrag", "OLAuftrag/"},
            {"filterAufgabe", "OLAufgabe/"}}},
};

TEST(EntityDescriptions, DescribeExactlyTheStoreModel)
{
    // Equal counts plus a match for every row mean no entity is registered outside this table.
    ASSERT_EQ(chronellEntities().size(), std::size(shapes));
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(std::string(shape.entity));
        const EntityDescription *entity = describedEntity(shape.entity);
        ASSERT_NE(entity, nullptr);
        // The common attributes are added to a copy, so the table stays unchanged between
        // entities.
        std::map<std::string_view, AttributeType> attributes = shape.attributes;
        attributes.emplace("uniqueIdentifier", AttributeType::Text);
        attributes.emplace("changedDate", AttributeType::Timestamp);
        std::map<std::string_view, AttributeType> described;
        for (const AttributeDescription &attribute : entity->attributes)
            described.emplace(attribute.name, attribute.type);
        // Comparing whole maps catches missing, extra and mistyped attributes alike.
        EXPECT_EQ(described, attributes);
        std::map<std::string_view, std::string> relationships;
        // Builds the same encoding as the table, so the maps can be compared directly.
        for (const RelationshipDescription &r : entity->relationships)
            relationships.emplace(r.name,
                (r.toMany ? "*" : "") + std::string(r.destinationEntity) + "/" + std::string(r.inverseName));
        EXPECT_EQ(relationships, shape.relationships);
    }
}

class EntityDefaults : public ModelTest { };

TEST_F(EntityDefaults, NewObjectsReadAbsentValuesByTheSharedRules)
{
    // One object of each entity, each inserted into the fixture's context.
    OLEntity *const objects[] = {insert<OLAuftraggeber>(), insert<OLAuftrag>(), insert<OLAufgabe>(),
        insert<OLEintrag>(), insert<OLFilter>(), insert<OLPosition>()};
    std::vector<QString> identifiers;
    for (OLEntity *object : objects) {
        SCOPED_TRACE(std::string(object->entityName()));
        EXPECT_FALSE(object->uniqueIdentifier().isEmpty());
        identifiers.push_back(object->uniqueIdentifier());
        // Only billable entities carry amounts, type codes, flags and notes.
        if (auto *billable = dynamic_cast<OLBillableEntity *>(object)) {
            // A stored zero would override the parents' values, so the amounts start absent.
            EXPECT_EQ(billable->stundensatz(), std::nullopt);
            EXPECT_EQ(billable->zuschlag(), std::nullopt);
            EXPECT_EQ(billable->abzug(), std::nullopt);
            // The type codes read 0 even while their amounts are absent.
            EXPECT_EQ(billable->zuschlagTyp(), 0);
            EXPECT_EQ(billable->abzugTyp(), 0);
            EXPECT_FALSE(billable->getArchiviert());
            EXPECT_FALSE(billable->getMarkiert());
            EXPECT_FALSE(billable->angewaehlt());
            EXPECT_EQ(billable->notiz(), QString());
            // notiz() gives an empty string while value() reads absent; markiert instead reads a
            // present false.
            EXPECT_TRUE(isAbsent(billable->value("notiz")));
            EXPECT_EQ(billable->value("markiert"), Value(false));
        }
        // Levels add a name, a budget and rounding codes.
        if (auto *level = dynamic_cast<OLLevelEntity *>(object)) {
            EXPECT_EQ(level->name(), QString());
            EXPECT_EQ(level->budget(), std::nullopt);
            EXPECT_EQ(level->rundungsModus(), 0);
            EXPECT_EQ(level->rundungsInterval(), 0);
        }
    }
    // After sorting, unique returns end only if no two neighbours are equal, so every identifier
    // is distinct.
    std::sort(identifiers.begin(), identifiers.end());
    EXPECT_EQ(std::unique(identifiers.begin(), identifiers.end()), identifiers.end());
}

TEST_F(EntityDefaults, CodesReadAsThirtyTwoBitIntegersWhateverTheStoredWidth)
{
    auto *job = insert<OLAuftrag>();
    // Each stored value is paired with the 32-bit code it must read as. For example, 0x100000003
    // reads as 3, its low 32 bits; -1.0 reads as -1; the Decimal 2 reads as 2; and an absent value
    // reads as 0.
    const std::pair<Value, std::int32_t> cases[] = {
        {Value(std::int64_t(7)), 7},
        {Value(std::int64_t(0x100000003)), 3},
        {Value(-1.0), -1},
        {Value(Decimal::fromInt(2)), 2},
        {Value(), 0},
    };
    for (const auto &[stored, read] : cases) {
        // setValue must accept every one of these value kinds for an integer attribute.
        ASSERT_TRUE(job->setValue("rundungsModus", stored));
        EXPECT_EQ(job->rundungsModus(), read);
    }
}

TEST_F(EntityDefaults, SettersStoreWhatTheGettersAndValueRead)
{
    auto *record = insert<OLEintrag>();
    const Decimal rate = Decimal::fromInt(85);
    record->setStundensatz(rate);
    // A default-constructed Decimal is stored as a present zero.
    record->setZuschlag(Decimal());
    record->setZuschlagTyp(1);
    record->setNotiz(QStringLiteral("Notiz"));
    record->setStartZeit(Timestamp::fromSecondsSinceEpoch(1000));
    EXPECT_EQ(record->stundensatz(), rate);
    EXPECT_EQ(record->value("stundensatz"), Value(rate));
    // A present zero is a set amount, not an absent one.
    EXPECT_EQ(record->zuschlag(), Decimal());
    // By key, the type reads back as a 64-bit Value even though the setter takes a 32-bit code.
    EXPECT_EQ(record->value("zuschlagTyp"), Value(std::int64_t(1)));
    EXPECT_EQ(record->notiz(), QStringLiteral("Notiz"));
    EXPECT_EQ(record->startZeit(), Timestamp::fromSecondsSinceEpoch(1000));
    // Setting nullopt clears the stored value, so value() then reads absent.
    record->setStundensatz(std::nullopt);
    record->setNotiz(std::nullopt);
    EXPECT_TRUE(isAbsent(record->value("stundensatz")));
    EXPECT_TRUE(isAbsent(record->value("notiz")));
}

} // namespace
