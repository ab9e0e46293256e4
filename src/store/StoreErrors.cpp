#include "store/StoreErrors.h"

#include "util/Localization.h"

#include <cstring>

namespace StoreErrors {

Error inUse(const QString &path)
{
    return Error{domain, InUse, Localization::text("STORE_ERROR_IN_USE"), path};
}

Error beingWritten(const QString &path)
{
    return Error{domain, InUse, Localization::text("STORE_ERROR_BEING_WRITTEN"), path};
}

Error notAStore(const QString &path, const QString &why)
{
    return Error{
        domain, NotAStore, Localization::text("STORE_ERROR_NOT_A_STORE"), path + QStringLiteral(": ") + why};
}

Error newerVersion(const QString &path, int version)
{
    return Error{domain, NewerVersion, Localization::text("STORE_ERROR_NEWER_VERSION"),
        QStringLiteral("%1: version %2").arg(path).arg(version)};
}

Error olderVersionReadOnly(const QString &path, int version)
{
    return Error{domain, OlderVersionReadOnly, Localization::text("STORE_ERROR_OLDER_VERSION_READ_ONLY"),
        QStringLiteral("%1: version %2").arg(path).arg(version)};
}

Error invalidSchema(const QString &name)
{
    return Error{domain, InvalidSchema, Localization::text("STORE_ERROR_INVALID_SCHEMA"), name};
}

Error systemError(const QString &path, int errorNumber)
{
    return Error{domain, System, Localization::text("STORE_ERROR_FILE"),
        path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errorNumber))};
}

Error readOnly(const QString &path)
{
    return Error{domain, ReadOnly, Localization::text("STORE_ERROR_READ_ONLY"), path};
}

Error folderNotCreated(const QString &path)
{
    return Error{domain, FolderNotCreated, Localization::text("STORE_ERROR_FOLDER"), path};
}

} // namespace StoreErrors
