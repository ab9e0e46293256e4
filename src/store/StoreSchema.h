#pragma once

#include "store/EntityDescription.h"
#include "store/sqlite/Statement.h"
#include "util/Result.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// How the entities lie in SQLite tables. Every name in the SQL comes from the entity descriptions
// (our own constants, checked to be plain identifiers), never from data.
//
// Entity table "<Entity>": "_pk" INTEGER PRIMARY KEY, one column per attribute (TEXT, INTEGER or
// REAL; decimals as their canonical text so money stays exact; timestamps as REAL seconds; flags
// as INTEGER), one INTEGER column per to-one relationship holding the target's "_pk".
// Join table "_<Entity>_<relationship>" ("_source", "_target") for a to-many relationship whose
// inverse is to-many or absent; of a to-many pair, the side whose "entity.relationship" sorts
// first owns the table.

struct JoinTable {
    std::size_t ownerEntity = 0;
    int relationshipIndex = 0;
    std::size_t targetEntity = 0;
    std::string name; // quoted
    std::optional<Statement> insertPair;
    std::optional<Statement> deleteBySource;
    std::optional<Statement> deleteByTarget;
};

struct EntityTable {
    const EntityDescription *entity = nullptr;
    std::string name; // quoted
    // Relationship index of each to-one column, in column order after the attributes.
    std::vector<int> toOneRelationships;
    // Column of each relationship in a row read by selectSql(); -1 for the to-many ones.
    std::vector<int> columnOfRelationship;
    // Join tables this entity owns and those it is the target of (indexes into StoreSchema::joins).
    std::vector<std::size_t> ownedJoins;
    std::vector<std::size_t> inboundJoins;
    std::optional<Statement> insert;
    std::optional<Statement> update;
    std::optional<Statement> remove;
};

// A column's name and its declared SQLite type.
struct ColumnShape {
    std::string name; // unquoted
    std::string type;
};

struct StoreSchema {
    std::vector<EntityTable> tables;
    std::vector<JoinTable> joins;

    // Fails when a name is not a plain identifier or a relationship names an unknown entity.
    static Result<StoreSchema> build(std::span<const EntityDescription *const> entities);

    // The columns after "_pk", in the order rows are read and written.
    static std::vector<ColumnShape> columnsOf(const EntityTable &table);

    // The statements that write a row ("_pk", then the columns of columnsOf) and a pair.
    static std::string insertSql(const EntityTable &table);
    static std::string insertPairSql(const JoinTable &join);

    // A join table's name without its quotes, and the names of its two indexes ("_source" and
    // "_target").
    static std::string bareName(const JoinTable &join);
    static std::string joinIndexName(const JoinTable &join, std::string_view column);
};

std::string quotedIdentifier(std::string_view identifier);
