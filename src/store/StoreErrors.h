#pragma once

#include "util/Result.h"

#include <QString>

#include <string_view>

// The failures of the store layer that are ours rather than SQLite's, with texts a person can act on.
namespace StoreErrors {

inline const QString domain = QStringLiteral("Store");

enum Code {
    InUse = 1,
    NotAStore = 2,
    NewerVersion = 3,
    OlderVersionReadOnly = 4,
    InvalidSchema = 5,
    System = 6,
    ReadOnly = 7,
    FolderNotCreated = 8,
    Busy = 9,
    Damaged = 10,
    DiskFull = 11,
    ReadOnlyLocation = 12,
    StorageFailed = 13,
    TextTooLong = 14,
};

Error inUse(const QString &path);
// InUse as a reader meets it: a writer is in the middle of a save that the reader cannot read past.
Error beingWritten(const QString &path);
Error notAStore(const QString &path, const QString &why);
Error newerVersion(const QString &path, int version);
Error olderVersionReadOnly(const QString &path, int version);
Error invalidSchema(const QString &name);
Error systemError(const QString &path, int errorNumber);
Error readOnly(const QString &path);
Error folderNotCreated(const QString &path);
Error busy(const QString &path);
Error damaged(const QString &path);
Error diskFull(const QString &path);
Error readOnlyLocation(const QString &folder);
// A save that would store a text longer than ValueLimits::maxTextLength; the details name the
// entity and attribute.
Error textTooLong(std::string_view entity, std::string_view attribute, qsizetype length);

// What a person is told about a failure of the store at `storePath`: SQLite's own words, which name
// statements and schema objects, become the failure they amount to (in use, read-only, damaged, disk
// full). Errors of other domains come back unchanged.
Error fromSqlite(const Error &error, const QString &storePath);

// Whether the failure passes when the other program is done (a script may try again).
bool isInUse(const Error &error);

} // namespace StoreErrors
