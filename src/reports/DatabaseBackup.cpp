#include "reports/DatabaseBackup.h"

#include "reports/DatabaseBackupZipIo.h"
#include "store/sqlite/Database.h"
#include "util/Localization.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <minizip/zip.h>
#include <sys/stat.h>

#include <algorithm>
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

Error writeFailure(const QString &details)
{
    return failure(WriteFailed, "DATABASE_EXPORT_PROBLEM", details);
}

Error unreadable(const QString &details)
{
    return failure(DatabaseUnreadable, "DATABASE_EXPORT_DATABASE_UNREADABLE", details);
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
    if (zipOpenNewFileInZip4_64(archive, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
            Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeByUnix,
            0, needsZip64)
        != ZIP_OK)
        return writeFailure(QString::fromUtf8(name));

    QByteArray buffer(chunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = source.read(buffer.data(), chunkSize);
        if (count < 0)
            return unreadable(source.fileName() + QStringLiteral(": ") + source.errorString());
        if (count == 0)
            break;
        if (zipWriteInFileInZip(archive, buffer.constData(), unsigned(count)) != ZIP_OK)
            return writeFailure(QString::fromUtf8(name));
    }
    if (zipCloseFileInZip(archive) != ZIP_OK)
        return writeFailure(QString::fromUtf8(name));
    return success();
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
        return unreadable(storePath + QStringLiteral(": ") + read.error().message);
    return database;
}

} // namespace

Status writeDatabaseArchive(const QStringList &filePaths, const QString &archivePath)
{
    if (filePaths.isEmpty() || !QFileInfo(filePaths.first()).isFile())
        return failure(NoDatabase, "DATABASE_EXPORT_NO_DATABASE", filePaths.value(0));

    // Closing any descriptor of a file drops every POSIX lock this process holds on it, SQLite's
    // included; so the copies stay open until the read transaction has ended.
    std::vector<std::unique_ptr<QFile>> sources;
    Result<Database> steady = holdStoreSteady(filePaths.first());
    if (!steady)
        return steady.error();

    if (!QDir().mkpath(QFileInfo(archivePath).absolutePath()))
        return writeFailure(QFileInfo(archivePath).absolutePath());
    QSaveFile output(archivePath);
    if (!output.open(QIODevice::WriteOnly))
        return writeFailure(archivePath + QStringLiteral(": ") + output.errorString());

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
    if (zipClose(archive.release(), nullptr) != ZIP_OK)
        return writeFailure(archivePath);
    if (!output.commit())
        return writeFailure(archivePath + QStringLiteral(": ") + output.errorString());
    return success();
}

Status saveDatabaseArchiveCopy(const QString &archivePath, const QString &chosenPath)
{
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly))
        return writeFailure(archivePath + QStringLiteral(": ") + archive.errorString());
    const QByteArray bytes = archive.readAll();
    if (archive.error() != QFileDevice::NoError)
        return writeFailure(archivePath + QStringLiteral(": ") + archive.errorString());

    QSaveFile output(chosenPath);
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.commit())
        return writeFailure(chosenPath + QStringLiteral(": ") + output.errorString());
    return success();
}

} // namespace DatabaseBackup
