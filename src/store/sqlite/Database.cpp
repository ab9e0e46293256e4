/*
 * Wraps one SQLite connection and the transactions run on it. open() maps the Mode to open flags
 * and returns a Database that owns the handle; the handle is closed on destruction or when a move
 * overwrites it, and a moved-from Database holds null. execute() and queryInteger() are one-shot
 * helpers built on prepare(). Transaction::begin starts a transaction through execute(), and its
 * destructor rolls back unless commit() succeeded first.
 */
#include "store/sqlite/Database.h"

#include <sqlite3.h>

#include <utility>

Result<Database> Database::open(const QString &filePath, Mode mode)
{
    // Only ReadWriteCreate may create the file; ReadWrite and ReadOnly fail on a missing one.
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
        : mode == Mode::ReadWrite            ? SQLITE_OPEN_READWRITE
                                             : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3 *handle = nullptr;
    // NOMUTEX is added for every mode, so the connection has no mutex of its own and must not be
    // used from two threads at once.
    const int code
        = sqlite3_open_v2(filePath.toUtf8().constData(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // The handle is wrapped before the code is checked, so a handle SQLite returns on failure is
    // still closed when database goes out of scope.
    Database database(handle);
    if (code != SQLITE_OK) {
        // With a handle the connection's own message is used; without one only the generic text
        // for the code exists.
        Error error = handle
            ? database.error(filePath)
            : Error{sqliteErrorDomain, code, QString::fromUtf8(sqlite3_errstr(code)), filePath};
        return error;
    }
    // Extended codes let error() report the detailed code rather than only the primary one.
    sqlite3_extended_result_codes(handle, 1);
    // Another process holding the write lock for a moment must not fail us at once.
    sqlite3_busy_timeout(handle, 2000);
    return database;
}

Database::Database(Database &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr))
{
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        // The handle held so far is closed first; closing a null handle does nothing, so assigning
        // into a moved-from Database works.
        sqlite3_close_v2(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

Database::~Database()
{
    sqlite3_close_v2(handle_);
}

Status Database::distrustSchema()
{
    const std::pair<int, int> settings[] = {
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
    };
    // Stops at the first option that fails, leaving the earlier ones applied.
    for (const auto &[option, value] : settings)
        if (sqlite3_db_config(handle_, option, value, nullptr) != SQLITE_OK)
            return error(QStringLiteral("sqlite3_db_config"));
    // Damaged cells are then reported instead of read past.
    return execute("PRAGMA cell_size_check = ON");
}

Status Database::execute(std::string_view sql)
{
    Result<Statement> statement = prepare(sql);
    if (!statement)
        return statement.error();
    return statement->run();
}

Result<Statement> Database::prepare(std::string_view sql)
{
    sqlite3_stmt *handle = nullptr;
    // PERSISTENT tells SQLite the statement will be kept and reused.
    const int code = sqlite3_prepare_v3(
        handle_, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &handle, nullptr);
    if (code != SQLITE_OK) {
        // After a failed prepare the handle is null, which finalize accepts.
        sqlite3_finalize(handle);
        return error(QString::fromUtf8(sql.data(), qsizetype(sql.size())));
    }
    return Statement(handle);
}

Result<std::int64_t> Database::queryInteger(std::string_view sql)
{
    Result<Statement> statement = prepare(sql);
    if (!statement)
        return statement.error();
    Result<bool> row = statement->step();
    if (!row)
        return row.error();
    // A query that yields no row answers 0 rather than failing.
    return row.value() ? statement->integer(0) : std::int64_t(0);
}

Error Database::error(const QString &what) const
{
    return Error{sqliteErrorDomain, sqlite3_extended_errcode(handle_),
        QString::fromUtf8(sqlite3_errmsg(handle_)), what};
}

Result<Transaction> Transaction::begin(Database &database, Kind kind)
{
    // IMMEDIATE takes the write lock at once; plain BEGIN takes no lock until the first read.
    if (Status begun = database.execute(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN"); !begun)
        return begun.error();
    return Transaction(database);
}

Transaction::Transaction(Transaction &&other) noexcept
    : database_(std::exchange(other.database_, nullptr))
{
}

Transaction::~Transaction()
{
    // A committed or moved-from transaction has a null database and rolls nothing back; a failed
    // rollback is dropped because a destructor cannot report it.
    if (database_)
        (void)database_->execute("ROLLBACK");
}

Status Transaction::commit()
{
    Status committed = database_->execute("COMMIT");
    // On failure database_ stays set, so the destructor still rolls back.
    if (committed)
        database_ = nullptr;
    return committed;
}
