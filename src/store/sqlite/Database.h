#pragma once

#include "store/sqlite/Statement.h"
#include "util/Result.h"

#include <QString>

#include <string_view>

struct sqlite3;

// One connection to an SQLite file. Statements are prepared from our own constant SQL; every value
// that comes from data is bound as a parameter.
class Database {
public:
    // ReadWrite opens an existing file only.
    enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly };

    static Result<Database> open(const QString &filePath, Mode mode);

    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database();

    // For a file of unknown origin: SQLite's defensive mode, functions of the file's own schema
    // limited to harmless ones, and no trigger or view of the file ever run.
    Status distrustSchema();

    // Runs SQL without parameters (table layout, pragmas, transaction control).
    Status execute(std::string_view sql);
    Result<Statement> prepare(std::string_view sql);
    // The single integer a query such as a pragma answers.
    Result<std::int64_t> queryInteger(std::string_view sql);

    // The connection's last failure, described as `what` failed.
    Error error(const QString &what) const;

    sqlite3 *handle() const { return handle_; }

private:
    explicit Database(sqlite3 *handle)
        : handle_(handle)
    {
    }
    sqlite3 *handle_ = nullptr;
};

// A transaction that rolls back unless committed. A write transaction takes the write lock at once,
// so that a reader can never make it fail half-way through. A read transaction sees one committed
// state of the file from its first read to its end, whatever another connection commits meanwhile.
class Transaction {
public:
    enum class Kind { Write, Read };
    static Result<Transaction> begin(Database &database, Kind kind = Kind::Write);
    Transaction(Transaction &&other) noexcept;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    Transaction &operator=(Transaction &&) = delete;
    ~Transaction();

    Status commit();

private:
    explicit Transaction(Database &database)
        : database_(&database)
    {
    }
    Database *database_;
};

// The error domain of everything SQLite reports.
inline const QString sqliteErrorDomain = QStringLiteral("SQLite");
