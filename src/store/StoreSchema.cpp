/*
 * Derives the table layout from the entity descriptions and builds the SQL strings that depend on
 * it. build checks every name and gives each entity a table whose columns are '_pk', the
 * attributes, then one per to-one relationship. It records a join table for each to-many
 * relationship whose side owns one, then links each join to its owner's and target's table by
 * index. columnsOf and insertSql read the layout back in the same column order build counted.
 */
#include "store/StoreSchema.h"

#include "store/StoreErrors.h"

#include <algorithm>

namespace {

// Accepts an ASCII letter followed only by ASCII letters, digits and underscores, and rejects the
// 'sqlite_' prefix and a leading underscore. For example 'Account2_x' passes, while '2Account',
// '_x' and 'naïve' fail.
bool isPlainIdentifier(std::string_view name)
{
    if (name.empty() || name.starts_with("sqlite_") || name.starts_with('_'))
        return false;
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!isLetter(name.front()))
        return false;
    return std::all_of(
        name.begin(), name.end(), [&](char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

// Decimals map to TEXT and timestamps to REAL; a value outside the listed cases falls through to
// TEXT.
const char *sqlTypeOf(AttributeType type)
{
    switch (type) {
    case AttributeType::Text:
    case AttributeType::Decimal:
        return "TEXT";
    case AttributeType::Integer:
    case AttributeType::Boolean:
        return "INTEGER";
    case AttributeType::Timestamp:
    case AttributeType::Double:
        return "REAL";
    }
    return "TEXT";
}

// Linear search in which the first entity with a matching name wins; nullopt makes build report an
// invalid schema.
std::optional<std::size_t> indexOfEntity(
    std::span<const EntityDescription *const> entities, std::string_view name)
{
    for (std::size_t i = 0; i < entities.size(); ++i)
        if (entities[i]->name == name)
            return i;
    return std::nullopt;
}

// The side of a to-many pair that keeps the join table.
bool ownsJoin(const EntityDescription &entity, const RelationshipDescription &relationship,
    const EntityDescription &destination)
{
    // A to-many relationship without an inverse keeps its own join table.
    if (relationship.inverseName.empty())
        return true;
    const int inverse = destination.relationshipIndex(relationship.inverseName);
    // A to-one inverse holds the link in the destination's own column, and an inverse name the
    // destination lacks also yields no table on this side.
    if (inverse < 0 || !destination.relationships[std::size_t(inverse)].toMany)
        return false;
    // Of a to-many pair, the side whose (entity, relationship) sorts first owns the table:
    // ('Account','tags') against ('Tag','accounts') compares 'Account' < 'Tag', so Account owns
    // it. A relationship that is its own inverse compares equal and owns it through <=.
    return std::pair(entity.name, relationship.name) <= std::pair(destination.name, relationship.inverseName);
}

} // namespace

// Double quotes make SQLite read the name as an identifier, so Account becomes "Account".
std::string quotedIdentifier(std::string_view identifier)
{
    std::string quoted;
    quoted.reserve(identifier.size() + 2);
    quoted.append(1, '"').append(identifier).append(1, '"');
    return quoted;
}

Result<StoreSchema> StoreSchema::build(std::span<const EntityDescription *const> entities)
{
    StoreSchema schema;
    // Tables are sized up front so that table e belongs to entity e, and joins can name tables by
    // entity index.
    schema.tables.resize(entities.size());
    for (std::size_t e = 0; e < entities.size(); ++e) {
        const EntityDescription &entity = *entities[e];
        if (!isPlainIdentifier(entity.name))
            return StoreErrors::invalidSchema(QString::fromUtf8(entity.name));
        EntityTable &table = schema.tables[e];
        table.entity = &entity;
        table.name = quotedIdentifier(entity.name);
        // Relationships start at -1, and only to-one ones get a column below.
        table.columnOfRelationship.assign(entity.relationships.size(), -1);
        for (const AttributeDescription &attribute : entity.attributes)
            if (!isPlainIdentifier(attribute.name))
                return StoreErrors::invalidSchema(QString::fromUtf8(attribute.name));
        // Column 0 is '_pk' and the attributes take 1..n, so the first to-one column is n+1: with
        // 3 attributes, the to-ones get columns 4, 5 and so on.
        int column = 1 + int(entity.attributes.size());
        for (std::size_t r = 0; r < entity.relationships.size(); ++r) {
            const RelationshipDescription &relationship = entity.relationships[r];
            const std::optional<std::size_t> destination
                = indexOfEntity(entities, relationship.destinationEntity);
            if (!isPlainIdentifier(relationship.name) || !destination)
                return StoreErrors::invalidSchema(
                    QString::fromUtf8(entity.name) + QLatin1Char('.') + QString::fromUtf8(relationship.name));
            if (!relationship.toMany) {
                table.toOneRelationships.push_back(int(r));
                table.columnOfRelationship[r] = column++;
            } else if (ownsJoin(entity, relationship, *entities[*destination])) {
                JoinTable join;
                join.ownerEntity = e;
                join.relationshipIndex = int(r);
                join.targetEntity = *destination;
                // Account.tags gives "_Account_tags"; the leading underscore keeps it apart from
                // entity tables, whose names cannot start with one.
                join.name = quotedIdentifier(
                    std::string("_").append(entity.name).append("_").append(relationship.name));
                schema.joins.push_back(std::move(join));
            }
        }
    }
    // Runs after every entity is laid out so both ends of each join exist; a join to its own
    // entity lands in both lists of one table.
    for (std::size_t j = 0; j < schema.joins.size(); ++j) {
        schema.tables[schema.joins[j].ownerEntity].ownedJoins.push_back(j);
        schema.tables[schema.joins[j].targetEntity].inboundJoins.push_back(j);
    }
    return schema;
}

std::vector<ColumnShape> StoreSchema::columnsOf(const EntityTable &table)
{
    std::vector<ColumnShape> columns;
    for (const AttributeDescription &attribute : table.entity->attributes)
        columns.push_back({std::string(attribute.name), sqlTypeOf(attribute.type)});
    for (int r : table.toOneRelationships)
        columns.push_back({std::string(table.entity->relationships[std::size_t(r)].name), "INTEGER"});
    return columns;
}

std::string StoreSchema::insertSql(const EntityTable &table)
{
    // '_pk' comes first, then one '?' per column in columnsOf order: two attributes and one to-one
    // give four placeholders.
    std::string names = "\"_pk\"";
    std::string marks = "?";
    for (const ColumnShape &column : columnsOf(table)) {
        names += ", " + quotedIdentifier(column.name);
        marks += ", ?";
    }
    return "INSERT INTO " + table.name + " (" + names + ") VALUES (" + marks + ")";
}

std::string StoreSchema::insertPairSql(const JoinTable &join)
{
    return "INSERT INTO " + join.name + " (\"_source\", \"_target\") VALUES (?, ?)";
}

std::string StoreSchema::bareName(const JoinTable &join)
{
    // Drops the first and last characters, the quotes added by quotedIdentifier.
    return join.name.substr(1, join.name.size() - 2);
}

std::string StoreSchema::joinIndexName(const JoinTable &join, std::string_view column)
{
    // '_Account_tags' with '_source' gives '_Account_tags_source'.
    return bareName(join).append(column);
}
