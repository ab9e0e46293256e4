/*
 * Imports a store file into a fresh store at the target path and refuses any source that is not
 * exactly a store of this layout. importStore builds the schema and opens the source read-only.
 * Import::checkSource then runs an integrity check, checks the application id and layout version,
 * and matches every schema object and column against the expected Layout, recording in present_
 * which columns exist. The target is created through PersistentStore and reopened as a plain
 * Database. Import::copy copies each table inside one transaction, checking every value's type,
 * then checks dangling links and duplicated unique values before it commits. Problems in the
 * source come back as NotAStore errors naming the source file.
 */
#include "store/StoreImport.h"

#include "store/PersistentStore.h"
#include "store/StoreErrors.h"
#include "store/StoreSchema.h"
#include "store/sqlite/Database.h"
#include "util/Decimal.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <map>
#include <optional>
#include <set>

namespace StoreImport {
namespace {

// A name or value of the file as a message shows it: printable ASCII only, and not too long, so
// that nothing in the file can drive the terminal that shows the message.
QString shown(std::string_view text)
{
    // Text past 60 bytes is cut and marked with an ellipsis. Each byte is tested, not each
    // character, so one multibyte UTF-8 letter shows as several question marks.
    constexpr std::size_t longest = 60;
    QString result;
    for (char c : text.substr(0, longest))
        result += c >= 0x20 && c < 0x7f ? QLatin1Char(c) : QLatin1Char('?');
    if (text.size() > longest)
        result += QStringLiteral("...");
    return result;
}

QString shown(const std::string &table, const std::string &column)
{
    // Callers pass names taken from the schema, not from the file, so they are shown as they
    // stand.
    return QString::fromStdString(table) + QLatin1Char('.') + QString::fromStdString(column);
}

std::string joined(const std::vector<std::string> &parts, std::string_view separator)
{
    std::string result;
    // The separator is skipped while the result is still empty; for example, {"a", "b"} joined
    // with ", " gives "a, b".
    for (const std::string &part : parts)
        result.append(result.empty() ? "" : separator).append(part);
    return result;
}

// The schema a store of this layout has: every table with the declared type of each column, and
// every index with its table.
struct Layout {
    std::map<std::string, std::map<std::string, std::string>> tables;
    // Maps each index name to the table it must belong to.
    std::map<std::string, std::string> indexes;
};

Layout layoutOf(const StoreSchema &schema)
{
    Layout layout;
    for (const EntityTable &table : schema.tables) {
        auto &columns = layout.tables[std::string(table.entity->name)];
        // Every entity table has the row id column _pk besides its attribute and to-one columns.
        columns["_pk"] = "INTEGER";
        for (const ColumnShape &column : StoreSchema::columnsOf(table))
            columns[column.name] = column.type;
    }
    for (const JoinTable &join : schema.joins) {
        const std::string bare = StoreSchema::bareName(join);
        layout.tables[bare] = {{"_source", "INTEGER"}, {"_target", "INTEGER"}};
        // Each join table has one index per column.
        for (const char *column : {"_source", "_target"})
            layout.indexes[StoreSchema::joinIndexName(join, column)] = bare;
    }
    return layout;
}

// A column as the import reads it: an attribute, or a row id (the row's own or a link's target).
struct CopiedColumn {
    std::string name;
    // Empty for a row id column: _pk, a to-one column, _source or _target.
    std::optional<AttributeType> attribute;
    // Whether NULL is refused. It is set for _pk, _source and _target, and not for attributes or
    // to-one columns.
    bool required = false;
};

// A value a column of this layout can hold: the attribute's type, or a row id, a whole number from
// 1. Nothing of ours writes a number as text or text where a number belongs.
bool fits(const ColumnValue &value, const CopiedColumn &column)
{
    const ColumnType type = value.type();
    // NULL fits any column that is not required.
    if (type == ColumnType::Null)
        return !column.required;
    const std::optional<AttributeType> attribute = column.attribute;
    // A row id column takes only integers from 1 up, so an id of 0 or a negative id is refused.
    if (!attribute)
        return type == ColumnType::Integer && value.integer() >= 1;
    switch (*attribute) {
    case AttributeType::Text:
        return type == ColumnType::Text;
    case AttributeType::Decimal:
        // A decimal is stored as text and must also parse; text that Decimal::fromString rejects
        // fails here even though its type is Text.
        return type == ColumnType::Text && Decimal::fromString(value.utf8()).has_value();
    case AttributeType::Integer:
        return type == ColumnType::Integer;
    case AttributeType::Boolean:
        // Booleans must be integer 0 or 1; an integer 2 is refused.
        return type == ColumnType::Integer && (value.integer() == 0 || value.integer() == 1);
    case AttributeType::Timestamp:
    case AttributeType::Double:
        // Both REAL and INTEGER storage are accepted here.
        return type == ColumnType::Real || type == ColumnType::Integer;
    }
    // Reached only for an AttributeType value that none of the cases names.
    return false;
}

void bindCopy(Statement &statement, int index, const ColumnValue &value)
{
    // Each value is bound in its source storage class. fits never accepts a Blob, so the Blob case
    // only shares the text binding.
    switch (value.type()) {
    case ColumnType::Null:
        statement.bindNull(index);
        break;
    case ColumnType::Integer:
        statement.bind(index, value.integer());
        break;
    case ColumnType::Real:
        statement.bind(index, value.real());
        break;
    case ColumnType::Text:
    case ColumnType::Blob:
        statement.bindText(index, value.utf8());
        break;
    }
}

class Import {
public:
    // layout_ is built from schema_ after schema_ has been moved in, which relies on schema_ being
    // declared before layout_.
    Import(const QString &sourcePath, StoreSchema schema, std::string_view uniqueAttribute)
        : sourceName_(QFileInfo(sourcePath).fileName())
        , schema_(std::move(schema))
        , layout_(layoutOf(schema_))
        , uniqueAttribute_(uniqueAttribute)
    {
    }

    // Must run before copy: copy and selectSql read present_, which this fills.
    Status checkSource(Database &source);
    Status copy(Database &source, Database &target);

private:
    // Every refusal is NotAStore, with the source file's name as the path and the reason as
    // details.
    Error refused(const QString &why) const { return StoreErrors::notAStore(sourceName_, why); }
    // An SQLite failure on the source counts as a refusal, and its message becomes the reason.
    Error refused(const Error &sqlite) const { return refused(sqlite.message); }
    Status checkTable(Database &source, const std::string &table);
    Status copyRows(Database &source, Database &target, const std::string &table,
        const std::vector<CopiedColumn> &columns, const std::string &insertSql);
    Status checkLinks(Database &target);
    Status checkUnique(Database &target);
    std::string selectSql(const std::string &table, const std::vector<CopiedColumn> &columns) const;

    QString sourceName_;
    StoreSchema schema_;
    Layout layout_;
    // Refers to the caller's characters, which must outlive the import.
    std::string_view uniqueAttribute_;
    // The columns the source has, by table; a table it lacks is not there.
    std::map<std::string, std::set<std::string>> present_;
};

Status Import::checkSource(Database &source)
{
    // integrity_check yields the single row ok for a sound file; otherwise its first row is shown
    // as the reason.
    Result<Statement> integrity = source.prepare("PRAGMA integrity_check");
    if (!integrity)
        return refused(integrity.error());
    Result<bool> verdict = integrity->step();
    if (!verdict)
        return refused(verdict.error());
    // A check that returns no row at all is refused too.
    if (!verdict.value() || integrity->utf8(0) != "ok")
        return refused(verdict.value() ? shown(integrity->utf8(0)) : QStringLiteral("no integrity verdict"));

    Result<std::int64_t> id = source.queryInteger("PRAGMA application_id");
    Result<std::int64_t> version = source.queryInteger("PRAGMA user_version");
    // The first failure's message becomes the reason, the id's before the version's.
    if (!id || !version)
        return refused(id ? version.error() : id.error());
    if (id.value() != PersistentStore::applicationId)
        return refused(QStringLiteral("a database of another program"));
    // A newer layout comes back as NewerVersion with its own code, not as a refusal.
    if (version.value() > PersistentStore::schemaVersion)
        return StoreErrors::newerVersion(sourceName_, int(version.value()));
    // Version 0, SQLite's default, means no layout version was ever written.
    if (version.value() < 1)
        return refused(QStringLiteral("no layout version"));

    // Every object of the schema must be one this layout makes: a trigger, a view, a table or index
    // of any other name would act or be read as if it were ours.
    Result<Statement> objects = source.prepare("SELECT type, name, tbl_name FROM sqlite_schema");
    if (!objects)
        return refused(objects.error());
    std::vector<std::string> tables;
    Result<bool> row = objects->step();
    // The loop ends on a step error or when no row is left; a step error is reported after the
    // loop.
    for (; row.ok() && row.value(); row = objects->step()) {
        const std::string type(objects->utf8(0));
        const std::string name(objects->utf8(1));
        const bool ourTable = type == "table" && layout_.tables.contains(name);
        const auto index = layout_.indexes.find(name);
        // An index counts only when it sits on the table that the layout names for it.
        const bool ourIndex
            = type == "index" && index != layout_.indexes.end() && index->second == objects->utf8(2);
        if (!ourTable && !ourIndex)
            return refused(
                shown(type) + QLatin1Char(' ') + shown(name) + QStringLiteral(" is not part of the layout"));
        if (ourTable)
            tables.push_back(name);
    }
    if (!row)
        return refused(row.error());
    // A schema with no table of the layout is refused.
    if (tables.empty())
        return refused(QStringLiteral("no tables"));
    for (const std::string &table : tables)
        if (Status checked = checkTable(source, table); !checked)
            return checked;
    return success();
}

Status Import::checkTable(Database &source, const std::string &table)
{
    // hidden is nonzero for generated columns and hidden virtual-table columns, so any such column
    // is refused below.
    Result<Statement> columns = source.prepare("SELECT name, type, hidden FROM pragma_table_xinfo(?)");
    if (!columns)
        return refused(columns.error());
    columns->bindText(0, table);
    const std::map<std::string, std::string> &expected = layout_.tables.at(table);
    // A table may lack some expected columns; selectSql then reads those columns as NULL.
    std::set<std::string> &present = present_[table];
    Result<bool> row = columns->step();
    for (; row.ok() && row.value(); row = columns->step()) {
        const std::string name(columns->utf8(0));
        const auto column = expected.find(name);
        // The declared type must match exactly; a column declared INT where the layout says
        // INTEGER is refused.
        if (column == expected.end() || column->second != columns->utf8(1) || columns->integer(2) != 0)
            return refused(QStringLiteral("column ") + QString::fromStdString(table) + QLatin1Char('.')
                + shown(name) + QStringLiteral(" is not part of the layout"));
        present.insert(name);
    }
    if (!row)
        return refused(row.error());
    return success();
}

std::string Import::selectSql(const std::string &table, const std::vector<CopiedColumn> &columns) const
{
    // at throws for a table checkSource never recorded; copy calls this only for tables found in
    // present_.
    const std::set<std::string> &present = present_.at(table);
    std::vector<std::string> selected;
    for (const CopiedColumn &column : columns)
        selected.push_back(present.contains(column.name) ? quotedIdentifier(column.name) : "NULL");
    return "SELECT " + joined(selected, ", ") + " FROM " + quotedIdentifier(table);
}

// Copies every row of one table, checking each value on the way. `columns` are in the order of the
// insert's parameters; the first of an entity table is its row id.
Status Import::copyRows(Database &source, Database &target, const std::string &table,
    const std::vector<CopiedColumn> &columns, const std::string &insertSql)
{
    Result<Statement> select = source.prepare(selectSql(table, columns));
    if (!select)
        return refused(select.error());
    // A failure on the target is one of our own store and comes back unchanged, not as a refusal.
    Result<Statement> insert = target.prepare(insertSql);
    if (!insert)
        return insert.error();
    Result<bool> row = select->step();
    for (; row.ok() && row.value(); row = select->step()) {
        // Column c of the select binds insert parameter c, so columns must follow insertSql's
        // parameter order.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const ColumnValue value = select->column(int(c));
            if (!fits(value, columns[c]))
                return refused(
                    shown(table, columns[c].name) + QStringLiteral(" holds a value of the wrong type"));
            bindCopy(insert.value(), int(c), value);
        }
        if (Status written = insert->run(); !written) {
            // Any constraint failure on this insert is reported as a row id that appears twice in
            // the source.
            if ((written.error().code & 0xff) == SQLITE_CONSTRAINT)
                return refused(QString::fromStdString(table) + QStringLiteral(" holds a row id twice"));
            return written;
        }
    }
    if (!row)
        return refused(row.error());
    return success();
}

Status Import::copy(Database &source, Database &target)
{
    // Every table is copied, and links and uniqueness are checked, inside this transaction; only
    // the last step commits.
    Result<Transaction> transaction = Transaction::begin(target);
    if (!transaction)
        return transaction.error();
    for (const EntityTable &table : schema_.tables) {
        const std::string name(table.entity->name);
        // A table the source lacks is skipped, and the fresh store's table stays empty.
        if (!present_.contains(name))
            continue;
        // The column order is _pk, then the attributes, then the to-one relationships, matching
        // insertSql's parameters.
        std::vector<CopiedColumn> columns{{"_pk", std::nullopt, true}};
        for (const AttributeDescription &attribute : table.entity->attributes)
            columns.push_back({std::string(attribute.name), attribute.type});
        for (int r : table.toOneRelationships)
            columns.push_back({std::string(table.entity->relationships[std::size_t(r)].name), std::nullopt});
        if (Status copied = copyRows(source, target, name, columns, StoreSchema::insertSql(table)); !copied)
            return copied;
    }
    for (const JoinTable &join : schema_.joins) {
        const std::string name = StoreSchema::bareName(join);
        if (!present_.contains(name))
            continue;
        if (Status copied = copyRows(source, target, name,
                {{"_source", std::nullopt, true}, {"_target", std::nullopt, true}},
                StoreSchema::insertPairSql(join));
            !copied)
            return copied;
    }
    // The checks run only after all rows are in, so a link to a row of a table copied later is
    // still found.
    if (Status linked = checkLinks(target); !linked)
        return linked;
    if (Status unique = checkUnique(target); !unique)
        return unique;
    return transaction->commit();
}

// Run on the fresh store, whose layout is our own.
Status Import::checkLinks(Database &target)
{
    const auto tableOf = [&](std::string_view entity) -> const std::string & {
        for (const EntityTable &table : schema_.tables)
            if (table.entity->name == entity)
                return table.name;
        return schema_.tables.front().name;
    };
    // Turns a count of rows whose links point nowhere into a refusal naming the link.
    const auto missing = [&](const std::string &sql, const QString &what) -> Status {
        Result<std::int64_t> count = target.queryInteger(sql);
        if (!count)
            return count.error();
        if (count.value() > 0)
            return refused(what + QStringLiteral(" links to rows that are not there"));
        return success();
    };
    for (const EntityTable &table : schema_.tables) {
        // A to-one column that is not NULL must name a _pk in its destination entity's table.
        for (int r : table.toOneRelationships) {
            const RelationshipDescription &relationship = table.entity->relationships[std::size_t(r)];
            const std::string column = quotedIdentifier(relationship.name);
            // "NOT IN" an empty list is true even for NULL, so no link is ruled out first.
            if (Status checked = missing("SELECT count(*) FROM " + table.name + " WHERE " + column
                        + " IS NOT NULL AND " + column + " NOT IN (SELECT \"_pk\" FROM "
                        + tableOf(relationship.destinationEntity) + ")",
                    shown(std::string(table.entity->name), std::string(relationship.name)));
                !checked)
                return checked;
        }
    }
    for (const JoinTable &join : schema_.joins) {
        // A pair dangles when either side names no row of its entity's table; the reason names the
        // join table by its bare name.
        if (Status checked
            = missing("SELECT count(*) FROM " + join.name + " WHERE \"_source\" NOT IN (SELECT \"_pk\" FROM "
                    + schema_.tables[join.ownerEntity].name + ") OR \"_target\" NOT IN (SELECT \"_pk\" FROM "
                    + schema_.tables[join.targetEntity].name + ")",
                QString::fromStdString(StoreSchema::bareName(join)));
            !checked)
            return checked;
    }
    return success();
}

Status Import::checkUnique(Database &target)
{
    std::vector<std::string> parts;
    // Only tables that have the unique attribute take part; when none has it, there is nothing to
    // check.
    for (const EntityTable &table : schema_.tables)
        if (table.entity->attributeIndex(uniqueAttribute_) >= 0)
            parts.push_back("SELECT " + quotedIdentifier(uniqueAttribute_) + " AS value FROM " + table.name);
    if (parts.empty())
        return success();
    // UNION ALL keeps the duplicates that span tables, so one value in two entities' tables counts
    // as twice. NULL values are ignored.
    Result<Statement> twice = target.prepare("SELECT value FROM (" + joined(parts, " UNION ALL ")
        + ") WHERE value IS NOT NULL GROUP BY value HAVING count(*) > 1 LIMIT 1");
    if (!twice)
        return twice.error();
    Result<bool> found = twice->step();
    if (!found)
        return found.error();
    // The first value found twice is shown in the reason.
    if (found.value())
        return refused(QString::fromLatin1(uniqueAttribute_.data(), qsizetype(uniqueAttribute_.size()))
            + QLatin1Char(' ') + shown(twice->utf8(0)) + QStringLiteral(" appears twice"));
    return success();
}

} // namespace

// When no entity has uniqueAttribute, the copy runs without a uniqueness check.
Status importStore(const QString &sourcePath, const QString &targetPath,
    std::span<const EntityDescription *const> entities, std::string_view uniqueAttribute)
{
    // A schema that fails to build comes back unchanged, before any file is touched.
    Result<StoreSchema> schema = StoreSchema::build(entities);
    if (!schema)
        return schema.error();
    Import import(sourcePath, std::move(schema).value(), uniqueAttribute);

    Result<Database> source = Database::open(sourcePath, Database::Mode::ReadOnly);
    // A failure to open the source is reported as NotAStore carrying the opener's message.
    if (!source)
        return StoreErrors::notAStore(QFileInfo(sourcePath).fileName(), source.error().message);
    // Done before checkSource reads anything from the source.
    if (Status distrusted = source->distrustSchema(); !distrusted)
        return distrusted;
    if (Status checked = import.checkSource(source.value()); !checked)
        return checked;

    // The fresh store gets its tables from the same code that makes every store of ours.
    {
        // Opened and attached in its own scope, so the PersistentStore is destroyed before the
        // target is reopened as a plain Database below.
        Result<std::unique_ptr<PersistentStore>> fresh
            = PersistentStore::open(targetPath, PersistentStore::Access::ReadWrite);
        if (!fresh)
            return fresh.error();
        if (Status attached = fresh.value()->attach(entities); !attached)
            return attached;
    }
    // The plain connection lets copy write rows with the same insert SQL that the schema produces.
    Result<Database> target = Database::open(targetPath, Database::Mode::ReadWriteCreate);
    if (!target)
        return target.error();
    // The source and target both stay open until copy returns.
    return import.copy(source.value(), target.value());
}

} // namespace StoreImport
