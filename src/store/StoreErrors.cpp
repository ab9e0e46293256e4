/*
 * Builds the store layer's Error values. Each carries the Store domain, a code, a localized
 * message looked up by key, and details naming the path or object involved. fromSqlite maps an
 * SQLite error onto these by its primary result code. isInUse picks out the codes that a later
 * retry may clear.
 */
#include "store/StoreErrors.h"

#include "store/ValueLimits.h"
#include "store/sqlite/Database.h"
#include "util/Localization.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>

namespace StoreErrors {
namespace {

Error make(Code code, std::string_view messageKey, const QString &details)
{
    // Localization::text resolves the key to the words a person reads; the details stay
    // unlocalized and carry the path or the reason.
    return Error{domain, code, Localization::text(messageKey), details};
}

} // namespace

Error inUse(const QString &path)
{
    return make(InUse, "STORE_ERROR_IN_USE", path);
}

Error beingWritten(const QString &path)
{
    return Error{domain, InUse, Localization::text("STORE_ERROR_BEING_WRITTEN"), path};
}

Error notAStore(const QString &path, const QString &why)
{
    // The details read as the path, a colon, then the reason.
    return make(NotAStore, "STORE_ERROR_NOT_A_STORE", path + QStringLiteral(": ") + why);
}

Error newerVersion(const QString &path, int version)
{
    return make(
        NewerVersion, "STORE_ERROR_NEWER_VERSION", QStringLiteral("%1: version %2").arg(path).arg(version));
}

Error olderVersionReadOnly(const QString &path, int version)
{
    return make(OlderVersionReadOnly, "STORE_ERROR_OLDER_VERSION_READ_ONLY",
        QStringLiteral("%1: version %2").arg(path).arg(version));
}

Error invalidSchema(const QString &name)
{
    return make(InvalidSchema, "STORE_ERROR_INVALID_SCHEMA", name);
}

Error systemError(const QString &path, int errorNumber)
{
    return make(System, "STORE_ERROR_FILE",
        path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errorNumber)));
}

Error readOnly(const QString &path)
{
    return make(ReadOnly, "STORE_ERROR_READ_ONLY", path);
}

Error folderNotCreated(const QString &path)
{
    return make(FolderNotCreated, "STORE_ERROR_FOLDER", path);
}

Error busy(const QString &path)
{
    return make(Busy, "STORE_ERROR_BUSY", path);
}

Error damaged(const QString &path)
{
    return make(Damaged, "STORE_ERROR_DAMAGED", path);
}

Error diskFull(const QString &path)
{
    return make(DiskFull, "STORE_ERROR_DISK_FULL", path);
}

Error readOnlyLocation(const QString &folder)
{
    return make(ReadOnlyLocation, "STORE_ERROR_READ_ONLY_LOCATION", folder);
}

Error textTooLong(std::string_view entity, std::string_view attribute, qsizetype length)
{
    // The localized message takes two arguments: the length that was met and the limit. The
    // details are the entity and attribute names joined by a dot.
    return Error{domain, TextTooLong,
        Localization::text("STORE_ERROR_TEXT_TOO_LONG")
            .arg(QString::number(length), QString::number(ValueLimits::maxTextLength)),
        QString::fromUtf8(entity.data(), qsizetype(entity.size())) + u'.'
            + QString::fromUtf8(attribute.data(), qsizetype(attribute.size()))};
}

Error fromSqlite(const Error &error, const QString &storePath)
{
    // Only SQLite-domain errors are rewritten, so passing a Store error through again leaves it as
    // it is.
    if (error.domain != sqliteErrorDomain)
        return error;
    // A reader that meets the journal of a writer in the middle of its transaction cannot roll it back.
    if (error.code == SQLITE_READONLY_ROLLBACK)
        return busy(storePath);
    // Extended result codes keep the primary code in the low byte. For example,
    // SQLITE_BUSY_SNAPSHOT, 517 = (2 << 8) | 5, maps to 5, which is SQLITE_BUSY.
    // SQLITE_READONLY_ROLLBACK is tested before this mask because its low byte is SQLITE_READONLY,
    // which would otherwise report it as a read-only location.
    const int primary = error.code & 0xff;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return busy(storePath);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        // Names the store's folder, not the file.
        return readOnlyLocation(QFileInfo(storePath).absolutePath());
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return damaged(storePath);
    case SQLITE_FULL:
        return diskFull(storePath);
    case SQLITE_CANTOPEN:
        // A writer that cannot create its journal beside the store.
        if (QFileInfo(storePath).exists() && !QFileInfo(QFileInfo(storePath).absolutePath()).isWritable())
            return readOnlyLocation(QFileInfo(storePath).absolutePath());
        // Any other open failure gives the generic file error with the path alone and no system
        // text.
        return make(System, "STORE_ERROR_FILE", storePath);
    default:
        // The generic words of the code, never the statement or the schema object it met.
        return make(StorageFailed, "STORE_ERROR_STORAGE",
            storePath + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errstr(primary)));
    }
}

bool isInUse(const Error &error)
{
    // Busy from fromSqlite and InUse from inUse or beingWritten count alike; errors of other
    // domains never count.
    return error.domain == domain && (error.code == InUse || error.code == Busy);
}

} // namespace StoreErrors
