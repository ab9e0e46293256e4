/*
 * Implements the prepared-statement wrapper: binding with 0-based indices shifted to SQLite's
 * 1-based ones, stepping, resetting and reading the current row. Every bind passes its SQLite code
 * through noteBinding(), which keeps only the first failure; step() returns that failure without
 * running the statement, and reset() clears it along with the bindings. Columns are read either
 * through the sqlite3_column functions or through a ColumnValue over the row's sqlite3_value, both
 * valid only until the next step. The handle is finalized by the destructor or when a move
 * overwrites it.
 */
#include "store/sqlite/Statement.h"

#include "store/sqlite/Database.h"

#include <sqlite3.h>

#include <limits>
#include <utility>

Statement::Statement(Statement &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr))
    , bindingFailure_(std::exchange(other.bindingFailure_, std::nullopt))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        bindingFailure_ = std::exchange(other.bindingFailure_, std::nullopt);
    }
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(handle_);
}

void Statement::bindNull(int index)
{
    // index + 1 turns the 0-based index into SQLite's parameter number, so index 0 sets ?1.
    noteBinding(index, sqlite3_bind_null(handle_, index + 1));
}

void Statement::bind(int index, std::int64_t value)
{
    noteBinding(index, sqlite3_bind_int64(handle_, index + 1, value));
}

void Statement::bind(int index, double value)
{
    noteBinding(index, sqlite3_bind_double(handle_, index + 1, value));
}

void Statement::bind(int index, const QString &value)
{
    // The UTF-8 bytes live only in this local array; bindText has SQLite copy them, so they need
    // not outlive the call.
    const QByteArray utf8 = value.toUtf8();
    bindText(index, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

void Statement::bindText(int index, std::string_view utf8)
{
    // A length beyond int would wrap to a wrong one; SQLite refuses anything that long anyway.
    if (utf8.size() > std::size_t(std::numeric_limits<int>::max())) {
        // SQLITE_TOOBIG is recorded as though SQLite had returned it, so the next step() fails
        // with it.
        noteBinding(index, SQLITE_TOOBIG);
        return;
    }
    noteBinding(index,
        sqlite3_bind_text64(handle_, index + 1, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bindBlob(int index, std::string_view bytes)
{
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) {
        noteBinding(index, SQLITE_TOOBIG);
        return;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the caller's buffer may go
    // away afterwards.
    noteBinding(index, sqlite3_bind_blob64(handle_, index + 1, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}

void Statement::noteBinding(int index, int code)
{
    // Later failures are dropped so the error names the first bad parameter; a later success never
    // clears an earlier failure.
    if (code == SQLITE_OK || bindingFailure_)
        return;
    // The message counts parameters from 1 as SQLite does, so a failure at index 2 reads as
    // parameter 3.
    bindingFailure_ = Error{sqliteErrorDomain, code, QString::fromUtf8(sqlite3_errstr(code)),
        QStringLiteral("parameter %1 of %2").arg(index + 1).arg(QString::fromUtf8(sqlite3_sql(handle_)))};
}

Result<bool> Statement::step()
{
    // A pending binding failure is returned on every step until reset(), and the statement is not
    // run.
    if (bindingFailure_)
        return *bindingFailure_;
    const int code = sqlite3_step(handle_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // The error is built before the reset, while the connection's message still describes this
    // step; the reset then lets the statement run again.
    Error error = failure(code);
    sqlite3_reset(handle_);
    return error;
}

Status Statement::run()
{
    // An empty callback steps through to SQLITE_DONE or the first failure.
    Status done = forEachRow([] {});
    // Reset runs whether or not the steps succeeded, so the statement is reusable either way and
    // any binding failure is cleared.
    reset();
    return done;
}

void Statement::reset()
{
    sqlite3_reset(handle_);
    // sqlite3_reset keeps bindings, so they are cleared separately to make every parameter null
    // again.
    sqlite3_clear_bindings(handle_);
    bindingFailure_.reset();
}

ColumnValue Statement::column(int column) const
{
    // The sqlite3_value belongs to the current row, so the ColumnValue is valid only until the
    // next step, reset or finalize.
    return ColumnValue(sqlite3_column_value(handle_, column));
}

ColumnType ColumnValue::type() const
{
    switch (sqlite3_value_type(value_)) {
    case SQLITE_INTEGER:
        return ColumnType::Integer;
    case SQLITE_FLOAT:
        return ColumnType::Real;
    case SQLITE_TEXT:
        return ColumnType::Text;
    case SQLITE_BLOB:
        return ColumnType::Blob;
    default:
        // SQLITE_NULL lands here.
        return ColumnType::Null;
    }
}

bool ColumnValue::isNull() const
{
    return sqlite3_value_type(value_) == SQLITE_NULL;
}

std::int64_t ColumnValue::integer() const
{
    // SQLite converts other storage classes by its own rules; a null reads as 0.
    return sqlite3_value_int64(value_);
}

double ColumnValue::real() const
{
    return sqlite3_value_double(value_);
}

std::string_view ColumnValue::utf8() const
{
    // text is fetched before bytes so the byte count is that of the UTF-8 form just produced; a
    // null pointer becomes an empty view.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value_));
    return text ? std::string_view(text, std::size_t(sqlite3_value_bytes(value_))) : std::string_view();
}

QString ColumnValue::text() const
{
    const std::string_view bytes = utf8();
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(handle_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(handle_, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(handle_, column);
}

std::string_view Statement::utf8(int column) const
{
    // Same order as ColumnValue::utf8: text first, then its byte count.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(handle_, column));
    return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(handle_, column)))
                : std::string_view();
}

std::string_view Statement::blob(int column) const
{
    // A zero-length blob also comes back as a null pointer and is returned as an empty view.
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(handle_, column));
    return bytes ? std::string_view(bytes, std::size_t(sqlite3_column_bytes(handle_, column)))
                 : std::string_view();
}

QString Statement::text(int column) const
{
    const std::string_view bytes = utf8(column);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

Error Statement::failure(int code) const
{
    // The connection is found through the statement, since a Statement keeps no Database pointer.
    sqlite3 *connection = sqlite3_db_handle(handle_);
    return Error{sqliteErrorDomain, code, QString::fromUtf8(sqlite3_errmsg(connection)),
        QString::fromUtf8(sqlite3_sql(handle_))};
}
