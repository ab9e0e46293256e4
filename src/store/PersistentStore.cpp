/*
 * Reads and writes the SQLite file behind an object context. open() vets the file (lock, header,
 * owner and version) and sets it up; attach() then builds the table layout from the entity
 * descriptions and, for a writer, reads the file's shape, migrates it and prepares the write
 * statements. Reads go through readConsistently(), which re-reads the shape inside a read snapshot
 * before readObjects() and readLinks() stream rows out. write() runs every insert, update and
 * delete of one save in a single transaction. The order is open, attach, then reads and writes,
 * because the statements and shape sets that they use are filled by attach and readShape.
 */
#include "store/PersistentStore.h"

#include "store/ManagedObject.h"
#include "store/RepeatedTexts.h"
#include "store/StoreErrors.h"
#include "store/StoreLock.h"
#include "store/StoreSchema.h"
#include "store/sqlite/Database.h"

#include <QFile>

#include <sqlite3.h>

#include <optional>
#include <set>

namespace {

// Compared including its terminating zero byte, so the check reads and matches 16 bytes.
constexpr char sqliteMagic[] = "SQLite format 3";

// SQLite takes a file shorter than one page for an empty database and would write over it, so
// anything that is not empty must start like an SQLite file before SQLite sees it.
std::optional<QString> whyNotSqlite(const QString &filePath)
{
    QFile file(filePath);
    // A missing or empty file passes: SQLite makes a new database there.
    if (!file.exists() || file.size() == 0)
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // A file shorter than the header reads fewer bytes and fails the comparison.
    const QByteArray head = file.read(sizeof sqliteMagic);
    if (head != QByteArray(sqliteMagic, sizeof sqliteMagic))
        return QStringLiteral("no SQLite header");
    return std::nullopt;
}

// The zero defaults are what a fresh SQLite file reports, which open() uses to tell a new file
// from a foreign one.
struct VersionInfo {
    std::int64_t userVersion = 0;
    std::int64_t applicationId = 0;
    bool hasTables = false;
};

// The first query that fails ends the read with its error; open() calls this again after rolling a
// dead writer back.
Result<VersionInfo> readVersionInfo(Database &database)
{
    VersionInfo info;
    Result<std::int64_t> id = database.queryInteger("PRAGMA application_id");
    if (!id)
        return id.error();
    info.applicationId = id.value();
    Result<std::int64_t> version = database.queryInteger("PRAGMA user_version");
    if (!version)
        return version.error();
    info.userVersion = version.value();
    Result<std::int64_t> tables = database.queryInteger("SELECT count(*) FROM sqlite_schema");
    if (!tables)
        return tables.error();
    info.hasTables = tables.value() > 0;
    return info;
}

// Writers in open() and rollBackDeadWriter() take the same lock file ("a.db" gives "a.db.lock"),
// so they exclude each other.
QString lockFileOf(const QString &filePath)
{
    return filePath + QStringLiteral(".lock");
}

// A writer killed inside its transaction leaves a hot journal, and only a connection that may write
// can roll it back: until one does, every read-only open fails. When the writer's lock is free, the
// writer is gone and one open for writing rolls its transaction back. When the lock is held, a
// writer is at work (one that has just started rolls the journal back itself), and a reader must
// not take its files from under it.
Status rollBackDeadWriter(const QString &filePath)
{
    Result<StoreLock> lock = StoreLock::acquire(lockFileOf(filePath));
    if (!lock) {
        // A lock held by someone else means a live writer, reported as being written rather than
        // as a locking error.
        if (lock.error().domain == StoreErrors::domain && lock.error().code == StoreErrors::InUse)
            return StoreErrors::beingWritten(filePath);
        return lock.error();
    }
    // Opened in the mode without creation, so a file that has gone is not made anew here.
    Result<Database> database = Database::open(filePath, Database::Mode::ReadWrite);
    if (!database)
        return database.error();
    // The first read rolls the journal back.
    Result<std::int64_t> read = database->queryInteger("SELECT count(*) FROM sqlite_schema");
    if (!read)
        return read.error();
    return success();
}

// The separator goes only between parts: {"a", "b"} with ", " gives "a, b", and no parts give an
// empty string.
std::string joined(const std::vector<std::string> &parts, std::string_view separator)
{
    std::string result;
    for (const std::string &part : parts) {
        if (!result.empty())
            result += separator;
        result += part;
    }
    return result;
}

// Maps each Value alternative onto a column: flags as 0 or 1, decimals as their text, timestamps
// as seconds since the epoch, and objects as their store id. An absent value and a null object
// both bind NULL; StoredRow::attribute reverses these forms.
void bindValue(Statement &statement, int index, const Value &value)
{
    struct Binder {
        Statement &statement;
        int index;
        void operator()(std::monostate) const { statement.bindNull(index); }
        void operator()(bool flag) const { statement.bind(index, std::int64_t(flag)); }
        void operator()(std::int64_t number) const { statement.bind(index, number); }
        void operator()(double number) const { statement.bind(index, number); }
        void operator()(const Decimal &number) const { statement.bindText(index, number.toString()); }
        void operator()(const QString &text) const { statement.bind(index, text); }
        void operator()(Timestamp time) const { statement.bind(index, time.secondsSinceEpoch()); }
        void operator()(ManagedObject *object) const
        {
            if (object)
                statement.bind(index, object->storeId());
            else
                statement.bindNull(index);
        }
    };
    std::visit(Binder{statement, index}, value);
}

} // namespace

// One per open store; the lock is held only by a store opened for writing.
struct PersistentStore::State {
    QString filePath;
    Access access;
    std::optional<StoreLock> lock;
    Database database;
    StoreSchema schema;
    // Columns that a read-only store lacks read as absent; tables it lacks as empty.
    std::set<std::string> existingTables;
    // Pairs of (table, column) under their bare names, as readShape records them.
    std::set<std::pair<std::string, std::string>> existingColumns;

    Status readShape();
    Status migrate(std::int64_t fromVersion);
    Status prepareWrites();
    std::string selectSql(const EntityTable &table) const;
    EntityTable *tableOf(const ManagedObject &object);
    Status writeObject(ManagedObject *object, bool inserted);
    Status eraseObject(ManagedObject *object);
};

std::int64_t StoredRow::id() const
{
    // Column 0 is "_pk", since selectSql always selects it first.
    return statement_.integer(0);
}

bool StoredRow::holds(int attributeIndex) const
{
    // Attribute columns follow "_pk": attribute 2 is column 3.
    return !statement_.column(1 + attributeIndex).isNull();
}

Value StoredRow::attribute(int attributeIndex) const
{
    // A NULL column, including one that selectSql stood in for a column the file lacks, reads as
    // absent.
    const ColumnValue column = statement_.column(1 + attributeIndex);
    if (column.isNull())
        return std::monostate{};
    switch (table_.entity->attributes[std::size_t(attributeIndex)].type) {
    case AttributeType::Text:
        // Texts are made through the RepeatedTexts that readObjects shares across all rows of one
        // entity.
        return texts_.text(column.utf8());
    case AttributeType::Integer:
        return column.integer();
    case AttributeType::Boolean:
        return column.integer() != 0;
    case AttributeType::Double:
        return column.real();
    case AttributeType::Timestamp:
        return Timestamp::fromSecondsSinceEpoch(column.real());
    case AttributeType::Decimal:
        // Decimal text that does not parse reads as absent instead of failing the load.
        if (std::optional<Decimal> number = Decimal::fromString(column.utf8()))
            return *number;
        return std::monostate{};
    }
    return std::monostate{};
}

std::int64_t StoredRow::toOneId(int relationshipIndex) const
{
    // A negative column means the relationship has no column in this table; that case and NULL
    // both give 0, meaning no target.
    const int index = table_.columnOfRelationship[std::size_t(relationshipIndex)];
    if (index < 0)
        return 0;
    const ColumnValue column = statement_.column(index);
    return column.isNull() ? 0 : column.integer();
}

PersistentStore::PersistentStore(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}

PersistentStore::~PersistentStore() = default;

const QString &PersistentStore::filePath() const
{
    return state_->filePath;
}

PersistentStore::Access PersistentStore::access() const
{
    return state_->access;
}

sqlite3 *PersistentStore::connection() const
{
    return state_->database.handle();
}

Result<std::unique_ptr<PersistentStore>> PersistentStore::open(const QString &filePath, Access access)
{
    std::optional<StoreLock> lock;
    // A writer takes the lock before anything touches the file, so a second writer fails here with
    // the lock's error.
    if (access == Access::ReadWrite) {
        Result<StoreLock> acquired = StoreLock::acquire(lockFileOf(filePath));
        if (!acquired)
            return acquired.error();
        lock.emplace(std::move(acquired).value());
    }
    // Checked before SQLite opens the file, since SQLite could write over a short non-empty file.
    if (std::optional<QString> why = whyNotSqlite(filePath))
        return StoreErrors::notAStore(filePath, *why);

    // Readers never create a file; a writer creates a missing one.
    const auto mode = access == Access::ReadOnly ? Database::Mode::ReadOnly : Database::Mode::ReadWriteCreate;
    Result<Database> database = Database::open(filePath, mode);
    if (!database)
        return database.error();

    Result<VersionInfo> info = readVersionInfo(database.value());
    // A read-only connection that meets a hot journal gets this code; a separate writing
    // connection rolls the journal back, then the read is tried once more.
    if (!info && info.error().code == SQLITE_READONLY_ROLLBACK) {
        if (Status rolledBack = rollBackDeadWriter(filePath); !rolledBack)
            return rolledBack.error();
        info = readVersionInfo(database.value());
    }
    if (!info) {
        const Error &error = info.error();
        // Masking keeps the primary result code, so every extended form of "not a database" is
        // reported as not a store.
        if ((error.code & 0xff) == SQLITE_NOTADB)
            return StoreErrors::notAStore(filePath, error.message);
        return error;
    }
    // A layout newer than this program knows is refused for readers and writers alike.
    if (info->userVersion > schemaVersion)
        return StoreErrors::newerVersion(filePath, int(info->userVersion));
    const bool ours = info->applicationId == applicationId;
    // A file with another application id, or with a zero id but a version or tables, belongs to
    // another program; a fresh file with all three at zero is accepted and marked as ours by
    // migrate.
    if (!ours && (info->applicationId != 0 || info->userVersion != 0 || info->hasTables))
        return StoreErrors::notAStore(filePath, QStringLiteral("a database of another program"));
    // A reader cannot migrate, so an older layout opens only for writing, where attach migrates
    // it.
    if (access == Access::ReadOnly && ours && info->userVersion < schemaVersion)
        return StoreErrors::olderVersionReadOnly(filePath, int(info->userVersion));

    if (access == Access::ReadWrite) {
        // A rollback journal deleted at commit, with full syncing, for every writer.
        for (std::string_view pragma : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL"})
            if (Status set = database->execute(pragma); !set)
                return set.error();
    }

    // Schema and shape sets start empty; attach and readShape fill them.
    auto state = std::make_unique<State>(
        State{filePath, access, std::move(lock), std::move(database).value(), {}, {}, {}});
    return std::unique_ptr<PersistentStore>(new PersistentStore(std::move(state)));
}

Status PersistentStore::State::readShape()
{
    // Cleared first, so a re-read inside a later snapshot shows only what the file holds now.
    existingTables.clear();
    existingColumns.clear();
    Result<Statement> tables = database.prepare("SELECT name FROM sqlite_schema WHERE type = 'table'");
    if (!tables)
        return tables.error();
    // One prepared statement, rebound for each table.
    Result<Statement> columns = database.prepare("SELECT name FROM pragma_table_info(?)");
    if (!columns)
        return columns.error();
    // A shape read only in part would pass missing columns for absent values and missing tables
    // for empty ones.
    if (Status read = tables->forEachRow([&] { existingTables.insert(std::string(tables->utf8(0))); }); !read)
        return read;
    for (const std::string &table : existingTables) {
        columns->bindText(0, table);
        Status read
            = columns->forEachRow([&] { existingColumns.emplace(table, std::string(columns->utf8(0))); });
        // Reset before the result is checked, so the statement can take the next table's name.
        columns->reset();
        if (!read)
            return read;
    }
    return success();
}

// Forward migration: every step brings a store of one version to the next. Version 1 is the first
// layout; tables and columns that a description adds are created on every open for writing.
Status PersistentStore::State::migrate(std::int64_t fromVersion)
{
    // Every change is collected first, so a file already in shape runs nothing.
    std::vector<std::string> statements;
    for (const EntityTable &table : schema.tables) {
        const std::string bare(table.entity->name);
        // "_pk" comes first, the column that StoredRow::id and the "WHERE" clauses use.
        std::vector<std::string> definitions{"\"_pk\" INTEGER PRIMARY KEY"};
        for (const ColumnShape &column : StoreSchema::columnsOf(table))
            definitions.push_back(quotedIdentifier(column.name) + ' ' + column.type);
        if (!existingTables.contains(bare)) {
            statements.push_back("CREATE TABLE " + table.name + " (" + joined(definitions, ", ") + ")");
            // A new table gets all its columns at once, so the column additions below are skipped
            // for it.
            continue;
        }
        for (const ColumnShape &column : StoreSchema::columnsOf(table))
            if (!existingColumns.contains({bare, column.name}))
                statements.push_back("ALTER TABLE " + table.name + " ADD COLUMN "
                    + quotedIdentifier(column.name) + ' ' + column.type);
    }
    for (const JoinTable &join : schema.joins) {
        if (existingTables.contains(StoreSchema::bareName(join)))
            continue;
        statements.push_back(
            "CREATE TABLE " + join.name + " (\"_source\" INTEGER NOT NULL, \"_target\" INTEGER NOT NULL)");
        // Each join table gets an index on either side, which the deletes by source and by target
        // use.
        for (const char *column : {"_source", "_target"})
            statements.push_back("CREATE INDEX " + quotedIdentifier(StoreSchema::joinIndexName(join, column))
                + " ON " + join.name + " (" + quotedIdentifier(column) + ")");
    }
    // Nothing to do only when the shape is complete and the version is current; a file below
    // schemaVersion is stamped even when no table changes.
    if (statements.empty() && fromVersion == schemaVersion)
        return success();

    Result<Transaction> transaction = Transaction::begin(database);
    if (!transaction)
        return transaction.error();
    // The owner and version are set in the same transaction as the layout; a failing statement
    // returns before the commit.
    statements.push_back("PRAGMA application_id = " + std::to_string(applicationId));
    statements.push_back("PRAGMA user_version = " + std::to_string(schemaVersion));
    for (const std::string &sql : statements)
        if (Status done = database.execute(sql); !done)
            return done;
    if (Status committed = transaction->commit(); !committed)
        return committed;
    // Shape read again so that existingColumns holds the new columns, on which selectSql relies.
    return readShape();
}

std::string PersistentStore::State::selectSql(const EntityTable &table) const
{
    const std::string bare(table.entity->name);
    std::vector<std::string> columns{"\"_pk\""};
    for (const ColumnShape &column : StoreSchema::columnsOf(table))
        columns.push_back(
            existingColumns.contains({bare, column.name}) ? quotedIdentifier(column.name) : "NULL");
    // Rows come out in store id order.
    return "SELECT " + joined(columns, ", ") + " FROM " + table.name + " ORDER BY \"_pk\"";
}

Status PersistentStore::State::prepareWrites()
{
    for (EntityTable &table : schema.tables) {
        std::vector<std::string> assignments;
        for (const ColumnShape &column : StoreSchema::columnsOf(table))
            assignments.push_back(quotedIdentifier(column.name) + " = ?");
        std::string updateSql
            = "UPDATE " + table.name + " SET " + joined(assignments, ", ") + " WHERE \"_pk\" = ?";
        // An UPDATE without assignments is not valid SQL, so a table with no columns gets one that
        // changes nothing.
        if (assignments.empty())
            updateSql = "UPDATE " + table.name + " SET \"_pk\" = \"_pk\" WHERE \"_pk\" = ?";
        // Each statement is emplaced into the table's own optional, where writeObject and
        // eraseObject find it.
        const std::pair<std::optional<Statement> *, std::string> sql[] = {
            {&table.insert, StoreSchema::insertSql(table)},
            {&table.update, updateSql},
            {&table.remove, "DELETE FROM " + table.name + " WHERE \"_pk\" = ?"},
        };
        for (const auto &[slot, text] : sql) {
            Result<Statement> prepared = database.prepare(text);
            if (!prepared)
                return prepared.error();
            slot->emplace(std::move(prepared).value());
        }
    }
    for (JoinTable &join : schema.joins) {
        const std::pair<std::optional<Statement> *, std::string> sql[] = {
            {&join.insertPair, StoreSchema::insertPairSql(join)},
            {&join.deleteBySource, "DELETE FROM " + join.name + " WHERE \"_source\" = ?"},
            {&join.deleteByTarget, "DELETE FROM " + join.name + " WHERE \"_target\" = ?"},
        };
        for (const auto &[slot, text] : sql) {
            Result<Statement> prepared = database.prepare(text);
            if (!prepared)
                return prepared.error();
            slot->emplace(std::move(prepared).value());
        }
    }
    return success();
}

Status PersistentStore::attach(std::span<const EntityDescription *const> entities)
{
    State &s = *state_;
    // The layout is built for readers too; they need it to read rows.
    Result<StoreSchema> schema = StoreSchema::build(entities);
    if (!schema)
        return schema.error();
    s.schema = std::move(schema).value();
    // A reader reads the shape inside its snapshot (readConsistently).
    if (s.access == Access::ReadOnly)
        return success();
    if (Status shape = s.readShape(); !shape)
        return shape;
    // The version is read from the file again and passed to migrate, which decides whether to
    // stamp it.
    Result<std::int64_t> version = s.database.queryInteger("PRAGMA user_version");
    if (!version)
        return version.error();
    if (Status migrated = s.migrate(version.value()); !migrated)
        return migrated;
    return s.prepareWrites();
}

Status PersistentStore::readConsistently(const std::function<Status()> &reading)
{
    State &s = *state_;
    // The reading runs in one read transaction, so every table it reads shows the same moment; a
    // failure returns before the commit.
    Result<Transaction> snapshot = Transaction::begin(s.database, Transaction::Kind::Read);
    if (!snapshot)
        return snapshot.error();
    // The shape is read again inside the snapshot, so that it is the shape of the rows read.
    if (Status shape = s.readShape(); !shape)
        return shape;
    if (Status read = reading(); !read)
        return read;
    return snapshot->commit();
}

Status PersistentStore::readObjects(
    std::size_t entityIndex, const std::function<void(const StoredRow &)> &each)
{
    State &s = *state_;
    const EntityTable &table = s.schema.tables[entityIndex];
    // A table the file lacks reads as having no rows.
    if (!s.existingTables.contains(std::string(table.entity->name)))
        return success();
    Result<Statement> select = s.database.prepare(s.selectSql(table));
    if (!select)
        return select.error();
    RepeatedTexts texts;
    // One row object over the statement: each callback sees the current row, which the next step
    // replaces, so it must not be kept past the call.
    const StoredRow row(select.value(), table, texts);
    return select->forEachRow([&] { each(row); });
}

Status PersistentStore::readLinks(const std::function<void(const StoredLink &)> &each)
{
    State &s = *state_;
    for (const JoinTable &join : s.schema.joins) {
        // A join table the file lacks holds no pairs.
        if (!s.existingTables.contains(StoreSchema::bareName(join)))
            continue;
        Result<Statement> select = s.database.prepare("SELECT \"_source\", \"_target\" FROM " + join.name);
        if (!select)
            return select.error();
        Status read = select->forEachRow([&] {
            // Each pair is reported with the entity and relationship that own the join, and the
            // store ids of both sides.
            each({join.ownerEntity, join.relationshipIndex, select->integer(0), select->integer(1)});
        });
        if (!read)
            return read;
    }
    return success();
}

EntityTable *PersistentStore::State::tableOf(const ManagedObject &object)
{
    // Found by the identity of the description; a null result makes the caller fail with an
    // invalid schema error.
    for (EntityTable &table : schema.tables)
        if (table.entity == &object.entity())
            return &table;
    return nullptr;
}

Status PersistentStore::State::writeObject(ManagedObject *object, bool inserted)
{
    EntityTable *table = tableOf(*object);
    if (!table)
        return StoreErrors::invalidSchema(QString::fromUtf8(object->entityName()));
    Statement &statement = inserted ? *table->insert : *table->update;
    // Binding order must match the statements: for an insert, the id, then the attributes, then
    // the to-one targets; for an update, the attributes, the targets, then the id. With two
    // attributes and one target, an insert binds 0 id, 1 and 2 attributes, 3 target; an update
    // binds 0 and 1, 2, then 3 id.
    int index = 0;
    if (inserted)
        statement.bind(index++, object->storeId());
    for (std::size_t a = 0; a < table->entity->attributes.size(); ++a)
        bindValue(statement, index++, object->primitiveValue(int(a)));
    for (int r : table->toOneRelationships) {
        if (ManagedObject *target = object->toOne(r))
            statement.bind(index++, target->storeId());
        else
            statement.bindNull(index++);
    }
    if (!inserted)
        statement.bind(index, object->storeId());
    if (Status written = statement.run(); !written)
        return written;

    // A to-many side is small; rewriting its pairs is simpler than diffing them.
    for (std::size_t j : table->ownedJoins) {
        // Only joins this entity owns are rewritten; pairs where the object is a target stay as
        // they are.
        JoinTable &join = schema.joins[j];
        join.deleteBySource->bind(0, object->storeId());
        if (Status cleared = join.deleteBySource->run(); !cleared)
            return cleared;
        for (ManagedObject *target : object->toMany(join.relationshipIndex)) {
            join.insertPair->bind(0, object->storeId());
            join.insertPair->bind(1, target->storeId());
            if (Status paired = join.insertPair->run(); !paired)
                return paired;
        }
    }
    return success();
}

Status PersistentStore::State::eraseObject(ManagedObject *object)
{
    EntityTable *table = tableOf(*object);
    if (!table)
        return StoreErrors::invalidSchema(QString::fromUtf8(object->entityName()));
    table->remove->bind(0, object->storeId());
    if (Status removed = table->remove->run(); !removed)
        return removed;
    // Each side pairs the joins of that side with the delete that matches them: owned joins delete
    // by source, inbound joins by target.
    const std::pair<const std::vector<std::size_t> *, std::optional<Statement> JoinTable::*> sides[] = {
        {&table->ownedJoins, &JoinTable::deleteBySource}, {&table->inboundJoins, &JoinTable::deleteByTarget}};
    for (const auto &[joinIndexes, statementOf] : sides) {
        for (std::size_t j : *joinIndexes) {
            // The member pointer picks that delete from the join.
            Statement &statement = *(schema.joins[j].*statementOf);
            statement.bind(0, object->storeId());
            if (Status cleared = statement.run(); !cleared)
                return cleared;
        }
    }
    return success();
}

Status PersistentStore::write(const StoreChanges &changes)
{
    State &s = *state_;
    // Refused before any transaction begins.
    if (s.access == Access::ReadOnly)
        return StoreErrors::readOnly(s.filePath);
    Result<Transaction> transaction = Transaction::begin(s.database);
    if (!transaction)
        return transaction.error();
    // Inserts first, then updates, then deletes; any failure returns before the commit, so the
    // caller's changes are not committed.
    for (ManagedObject *object : changes.inserted)
        if (Status written = s.writeObject(object, true); !written)
            return written;
    for (ManagedObject *object : changes.updated)
        if (Status written = s.writeObject(object, false); !written)
            return written;
    for (ManagedObject *object : changes.deleted)
        if (Status erased = s.eraseObject(object); !erased)
            return erased;
    return transaction->commit();
}
