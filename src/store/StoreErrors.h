#pragma once

#include "util/Result.h"

#include <QString>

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

} // namespace StoreErrors
