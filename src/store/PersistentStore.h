#pragma once

#include "store/EntityDescription.h"
#include "store/Value.h"
#include "util/Result.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class ManagedObject;
struct sqlite3;
class Statement;
struct EntityTable;
class RepeatedTexts;

// One row of an entity's table as the context loads it.
class StoredRow {
public:
    std::int64_t id() const;
    // Whether the attribute's column holds a value (not NULL); attribute() may still read it as
    // absent (a number that does not parse).
    bool holds(int attributeIndex) const;
    Value attribute(int attributeIndex) const;
    // The row id of the to-one relationship's target; 0 when it has none.
    std::int64_t toOneId(int relationshipIndex) const;

private:
    friend class PersistentStore;
    StoredRow(const Statement &statement, const EntityTable &table, RepeatedTexts &texts)
        : statement_(statement)
        , table_(table)
        , texts_(texts)
    {
    }
    const Statement &statement_;
    const EntityTable &table_;
    RepeatedTexts &texts_;
};

// A pair of a to-many relationship kept in a join table, both sides by row id.
struct StoredLink {
    std::size_t entityIndex;
    int relationshipIndex;
    std::int64_t sourceId;
    std::int64_t targetId;
};

// What one save writes.
struct StoreChanges {
    std::span<ManagedObject *const> inserted;
    std::span<ManagedObject *const> updated;
    std::span<ManagedObject *const> deleted;
};

// The SQLite file behind an object context: one table per entity, one column per attribute and per
// to-one relationship (the target's row id), a join table per to-many relationship whose inverse is
// to-many (or absent). To-many sides of a to-one are derived from the to-one when loading.
class PersistentStore {
public:
    enum class Access { ReadWrite, ReadOnly };

    // The version of the table layout this program writes (PRAGMA user_version).
    static constexpr int schemaVersion = 1;
    // "CHRN" (PRAGMA application_id): tells our files from other SQLite databases.
    static constexpr std::int64_t applicationId = 0x4348524E;

    // Opens the file; for writing it takes the store's lock (a second writer is refused) and
    // creates the file when it does not exist. A file that is not a store of ours is refused and
    // never changed. A reader that meets the journal of a writer killed in mid-save rolls that save
    // back when no writer holds the lock, and is refused (InUse) while one does.
    static Result<std::unique_ptr<PersistentStore>> open(const QString &filePath, Access access);
    ~PersistentStore();

    const QString &filePath() const;
    Access access() const;

    // Brings the tables to the shape of the entities (creating or migrating them when writing).
    Status attach(std::span<const EntityDescription *const> entities);

    // Runs `reading` (readObjects, readLinks) on one committed state of the file: a save that
    // another connection commits meanwhile is seen whole or not at all.
    Status readConsistently(const std::function<Status()> &reading);
    // Every row of the entity, in the order of their ids.
    Status readObjects(std::size_t entityIndex, const std::function<void(const StoredRow &)> &each);
    // Every pair of every join table.
    Status readLinks(const std::function<void(const StoredLink &)> &each);

    // Writes the changes in one transaction: all of them or, on failure, none.
    Status write(const StoreChanges &changes);

    // The SQLite connection, for fault-injection tests and diagnostics; nothing else writes
    // through it.
    sqlite3 *connection() const;

private:
    struct State;
    explicit PersistentStore(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
