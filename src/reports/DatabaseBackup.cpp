#include "reports/DatabaseBackup.h"

#include "reports/DatabaseBackupPaths.h"
#include "reports/DatabaseBackupZipIo.h"
#include "store/sqlite/Database.h"
#include "util/Localization.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <minizip/zip.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace DatabaseBackup {
namespace {

// "Version made by": Unix (3) in the high byte, so readers take the upper half of the external
// attributes as st_mode; zip format 2.0 in the low byte.
constexpr uLong madeByUnix = (3u << 8) | 20u;
constexpr qint64 chunkSize = 256 * 1024;
constexpr qint64 largestPlainZipSize = 0xFFFFFFFFLL;

Error failure(Failure code, const char *messageKey, const QString &details)
{
    return Error{errorDomain, code, Localization::text(messageKey), details};
}

// `errorNumber` is the system's reason when one is known (0 when not).
Error writeFailure(const QString &details, int errorNumber = 0)
{
    if (errorNumber == 0)
        return failure(WriteFailed, "DATABASE_EXPORT_PROBLEM", details);
    const QString reason
        = details + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errorNumber));
    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        return failure(DiskFull, "DATABASE_EXPORT_DISK_FULL", reason);
    return failure(WriteFailed, "DATABASE_EXPORT_PROBLEM", reason);
}

// minizip and QSaveFile say only that a write failed; the system's reason is in errno right after.
template <typename Call> Status writtenBy(const QString &what, Call call)
{
    errno = 0;
    if (call())
        return success();
    return writeFailure(what, errno);
}

Error unreadable(const QString &details)
{
    return failure(DatabaseUnreadable, "DATABASE_EXPORT_DATABASE_UNREADABLE", details);
}

Error unreadableOrDamaged(const QString &storePath, const Error &error)
{
    const QString details = storePath + QStringLiteral(": ") + error.message;
    if (error.domain == sqliteErrorDomain && (error.code & 0xff) == SQLITE_CORRUPT)
        return failure(DatabaseDamaged, "DATABASE_EXPORT_DATABASE_DAMAGED", details);
    return unreadable(details);
}

// An archive in the store's folder could replace the store, its journal or its lock; one in the
// place of the file a linked store points to, or of that file's companions, the store itself.
Status checkTarget(const QString &target, const QString &storeFile)
{
    const QString resolved = DatabaseBackupPaths::resolvedPath(target);
    const QString dataFolder = DatabaseBackupPaths::resolvedPath(QFileInfo(storeFile).absolutePath());
    const QString store = DatabaseBackupPaths::resolvedPath(storeFile);
    bool hitsStore = resolved == dataFolder || resolved.startsWith(dataFolder + u'/');
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        hitsStore = hitsStore || resolved == store + QLatin1String(suffix);
    if (hitsStore)
        return failure(TargetInDataFolder, "DATABASE_EXPORT_TARGET_IN_DATA_FOLDER", target);
    return success();
}

// A zip date is local wall-clock time from 1980 to 2107 in two-second steps; dates outside that
// range are pinned to its ends rather than wrapped into nonsense.
tm_zip zipDate(qint64 secondsSinceEpoch)
{
    QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch);
    const QDateTime earliest(QDate(1980, 1, 1), QTime(0, 0));
    const QDateTime latest(QDate(2107, 12, 31), QTime(23, 59, 58));
    local = std::clamp(local, earliest, latest);
    tm_zip date{};
    date.tm_year = uInt(local.date().year());
    date.tm_mon = uInt(local.date().month() - 1);
    date.tm_mday = uInt(local.date().day());
    date.tm_hour = uInt(local.time().hour());
    date.tm_min = uInt(local.time().minute());
    date.tm_sec = uInt(local.time().second());
    return date;
}

struct ZipCloser {
    void operator()(zipFile archive) const { zipClose(archive, nullptr); }
};
using ZipHandle = std::unique_ptr<std::remove_pointer_t<zipFile>, ZipCloser>;

Status addEntry(zipFile archive, QFile &source)
{
    struct stat status { };
    if (::fstat(source.handle(), &status) != 0 || !S_ISREG(status.st_mode))
        return unreadable(source.fileName());

    zip_fileinfo info{};
    info.tmz_date = zipDate(qint64(status.st_mtime));
    info.external_fa = (uLong(status.st_mode) & 0xFFFFu) << 16;
    const QByteArray name = QFileInfo(source.fileName()).fileName().toUtf8();
    const int needsZip64 = status.st_size >= largestPlainZipSize ? 1 : 0;
    const QString entry = QString::fromUtf8(name);
    if (Status opened = writtenBy(entry,
            [&] {
                return zipOpenNewFileInZip4_64(archive, name.constData(), &info, nullptr, 0, nullptr, 0,
                           nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                           Z_DEFAULT_STRATEGY, nullptr, 0, madeByUnix, 0, needsZip64)
                    == ZIP_OK;
            });
        !opened)
        return opened;

    QByteArray buffer(chunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = source.read(buffer.data(), chunkSize);
        if (count < 0)
            return unreadable(source.fileName() + QStringLiteral(": ") + source.errorString());
        if (count == 0)
            break;
        if (Status written = writtenBy(entry,
                [&] { return zipWriteInFileInZip(archive, buffer.constData(), unsigned(count)) == ZIP_OK; });
            !written)
            return written;
    }
    return writtenBy(entry, [&] { return zipCloseFileInZip(archive) == ZIP_OK; });
}

// A read transaction keeps every writer (another connection of this process, or a program that
// ignores the store's lock) from committing while the files are copied.
Result<Database> holdStoreSteady(const QString &storePath)
{
    Result<Database> database = Database::open(storePath, Database::Mode::ReadWriteCreate);
    if (!database)
        return unreadable(storePath + QStringLiteral(": ") + database.error().message);
    if (Status begun = database->execute("BEGIN"); !begun)
        return unreadable(storePath + QStringLiteral(": ") + begun.error().message);
    if (Result<std::int64_t> read = database->queryInteger("SELECT count(*) FROM sqlite_schema"); !read)
        return unreadableOrDamaged(storePath, read.error());
    Result<Statement> check = database->prepare("PRAGMA quick_check");
    if (!check)
        return unreadableOrDamaged(storePath, check.error());
    Result<bool> verdict = check->step();
    if (!verdict)
        return unreadableOrDamaged(storePath, verdict.error());
    if (!verdict.value() || check->utf8(0) != "ok")
        return failure(DatabaseDamaged, "DATABASE_EXPORT_DATABASE_DAMAGED",
            storePath + QStringLiteral(": ") + (verdict.value() ? check->text(0) : QString()));
    return database;
}

} // namespace

Status writeDatabaseArchive(const QStringList &filePaths, const QString &archivePath)
{
    if (filePaths.isEmpty() || !QFileInfo(filePaths.first()).isFile())
        return failure(NoDatabase, "DATABASE_EXPORT_NO_DATABASE", filePaths.value(0));
    if (Status target = checkTarget(archivePath, filePaths.first()); !target)
        return target;

    // Closing any descriptor of a file drops every POSIX lock this process holds on it, SQLite's
    // included; so the copies stay open until the read transaction has ended.
    std::vector<std::unique_ptr<QFile>> sources;
    Result<Database> steady = holdStoreSteady(filePaths.first());
    if (!steady)
        return steady.error();

    if (!QDir().mkpath(QFileInfo(archivePath).absolutePath()))
        return writeFailure(QFileInfo(archivePath).absolutePath());
    QSaveFile output(archivePath);
    // Unbuffered, so that a failed write fails at once, with its reason still in errno.
    if (Status opened
        = writtenBy(archivePath, [&] { return output.open(QIODevice::WriteOnly | QIODevice::Unbuffered); });
        !opened)
        return opened;

    zlib_filefunc64_def functions = zipFileFunctions(output);
    ZipHandle archive(zipOpen2_64(nullptr, APPEND_STATUS_CREATE, nullptr, &functions));
    if (!archive)
        return writeFailure(archivePath);
    for (const QString &path : filePaths) {
        if (!QFileInfo::exists(path))
            continue;
        auto &source = sources.emplace_back(std::make_unique<QFile>(path));
        if (!source->open(QIODevice::ReadOnly))
            return unreadable(path + QStringLiteral(": ") + source->errorString());
        if (Status added = addEntry(archive.get(), *source); !added)
            return added;
    }
    if (Status closed
        = writtenBy(archivePath, [&] { return zipClose(archive.release(), nullptr) == ZIP_OK; });
        !closed)
        return closed;
    return writtenBy(archivePath, [&] { return output.commit(); });
}

Status saveDatabaseArchiveCopy(
    const QString &archivePath, const QString &chosenPath, const QString &storeFile)
{
    if (Status target = checkTarget(chosenPath, storeFile); !target)
        return target;
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly))
        return writeFailure(archivePath + QStringLiteral(": ") + archive.errorString());
    const QByteArray bytes = archive.readAll();
    if (archive.error() != QFileDevice::NoError)
        return writeFailure(archivePath + QStringLiteral(": ") + archive.errorString());

    QSaveFile output(chosenPath);
    return writtenBy(chosenPath, [&] {
        return output.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            && output.write(bytes) == bytes.size() && output.commit();
    });
}

} // namespace DatabaseBackup
