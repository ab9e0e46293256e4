#pragma once

// Triggers that make a store's writes fail as a full disk or a damaged file would fail them, for the
// places that must report a failed save and leave the stored data as they were.

#include <QByteArray>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string_view>
#include <vector>

namespace FailingWrites {

// Where the triggers live: with the connection that installs them (only its writes fail, and the
// triggers go when it closes), or in the store file, for every program that opens it.
enum class Scope { Connection, File };

struct Writes {
    std::vector<std::string_view> tables;
    std::vector<const char *> changes = {"INSERT", "UPDATE", "DELETE"};
    Scope scope = Scope::Connection;
};

// Installs (failing) or removes the triggers that abort each change of each table with the message.
inline void set(sqlite3 *db, const Writes &writes, bool failing, const char *message = "injected")
{
    const bool temporary = writes.scope == Scope::Connection;
    for (const std::string_view name : writes.tables)
        for (const char *change : writes.changes) {
            const QByteArray table(name.data(), qsizetype(name.size()));
            const QByteArray trigger = "failing_" + table + '_' + change;
            const QByteArray sql = failing
                ? QByteArray(temporary ? "CREATE TEMP TRIGGER " : "CREATE TRIGGER ") + trigger + " BEFORE "
                    + change + " ON \"" + table + "\" BEGIN SELECT RAISE(ABORT, '" + message + "'); END"
                : QByteArray(temporary ? "DROP TRIGGER temp." : "DROP TRIGGER main.") + trigger;
            char *error = nullptr;
            const int result = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
            const QByteArray reason(error ? error : "");
            sqlite3_free(error);
            ASSERT_EQ(result, SQLITE_OK) << sql.constData() << ": " << reason.constData();
        }
}

} // namespace FailingWrites
