#pragma once

#include "util/Result.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

struct sqlite3_stmt;
struct sqlite3_value;

// The storage class SQLite keeps a value in, whatever its column declares.
enum class ColumnType { Null, Integer, Real, Text, Blob };

// One column of the current row, read without the per-call bookkeeping of the column functions
// (loading a large store reads millions of them). Valid until the statement steps again.
class ColumnValue {
public:
    ColumnType type() const;
    bool isNull() const;
    std::int64_t integer() const;
    double real() const;
    QString text() const;
    std::string_view utf8() const;

private:
    friend class Statement;
    explicit ColumnValue(sqlite3_value *value)
        : value_(value)
    {
    }
    sqlite3_value *value_;
};

// One prepared statement. Parameters and columns count from 0 here (SQLite's parameters count
// from 1; the wrapper hides that).
class Statement {
public:
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    // A value that cannot be bound (a text beyond the connection's length limit, no memory) is
    // remembered, and the next step() or run() fails with it instead of running with the parameter
    // left null.
    void bindNull(int index);
    void bind(int index, std::int64_t value);
    void bind(int index, double value);
    void bind(int index, const QString &value);
    void bindText(int index, std::string_view utf8);
    void bindBlob(int index, std::string_view bytes);

    // True while a row is there to read; false when the statement is done.
    Result<bool> step();
    // Steps through every row, calling `each` while the row is current; a failed step ends it
    // with that failure, so a read cut short never passes for the whole.
    template <typename Each> Status forEachRow(Each &&each)
    {
        Result<bool> row = step();
        for (; row.ok() && row.value(); row = step())
            each();
        if (!row)
            return row.error();
        return success();
    }
    // Steps to the end (a statement without rows) and makes the statement ready for the next use.
    Status run();
    // Ready for the next use: steps forgotten, parameters null.
    void reset();

    ColumnValue column(int column) const;
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    std::string_view utf8(int column) const;
    std::string_view blob(int column) const;

private:
    friend class Database;
    explicit Statement(sqlite3_stmt *handle)
        : handle_(handle)
    {
    }
    Error failure(int code) const;
    void noteBinding(int index, int code);
    sqlite3_stmt *handle_ = nullptr;
    // The first binding that failed since the last reset, if any.
    std::optional<Error> bindingFailure_;
};
