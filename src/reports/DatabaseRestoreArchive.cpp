#include "reports/DatabaseRestoreArchive.h"

#include "reports/DatabaseBackupPaths.h"
#include "reports/DatabaseBackupZipIo.h"
#include "reports/DatabaseRestore.h"
#include "reports/GzipInflate.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <set>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace DatabaseRestore {
namespace {

constexpr int chunkSize = 256 * 1024;

// A file the restore writes, with the system's own reason when a write fails (a full disk above
// all), which a buffered file would lose.
class UnpackedFile {
public:
    static Result<UnpackedFile> create(const QString &path)
    {
        const int descriptor = ::open(
            QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return fileSystemFailure(path, errno);
        return UnpackedFile(path, descriptor);
    }
    UnpackedFile(UnpackedFile &&other) noexcept
        : path_(std::move(other.path_))
        , descriptor_(std::exchange(other.descriptor_, -1))
    {
    }
    UnpackedFile &operator=(UnpackedFile &&) = delete;
    ~UnpackedFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }

    Status append(const char *data, qsizetype size)
    {
        while (size > 0) {
            const ssize_t written = ::write(descriptor_, data, std::size_t(size));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return fileSystemFailure(path_, written < 0 ? errno : ENOSPC);
            data += written;
            size -= written;
        }
        return success();
    }

    // Some file systems report a full disk only when the data reaches it.
    Status finish()
    {
        const int descriptor = std::exchange(descriptor_, -1);
        if (::fsync(descriptor) != 0) {
            const int reason = errno;
            ::close(descriptor);
            return fileSystemFailure(path_, reason);
        }
        if (::close(descriptor) != 0)
            return fileSystemFailure(path_, errno);
        return success();
    }

private:
    UnpackedFile(QString path, int descriptor)
        : path_(std::move(path))
        , descriptor_(descriptor)
    {
    }
    QString path_;
    int descriptor_ = -1;
};

struct UnzipCloser {
    void operator()(unzFile archive) const { unzClose(archive); }
};
using UnzipHandle = std::unique_ptr<std::remove_pointer_t<unzFile>, UnzipCloser>;

// Zip names are bytes; judging them as bytes means no decoding can hide a separator. A name that
// would land outside the folder it is unpacked into: absolute, or with ".." as one of its parts
// (either separator counts, since archives made on Windows use "\").
bool leavesTheFolder(const QByteArray &name)
{
    if (name.isEmpty() || name.contains('\0') || name.startsWith('/') || name.startsWith('\\'))
        return true;
    QByteArray parts = name;
    parts.replace('\\', '/');
    for (const QByteArray &part : parts.split('/'))
        if (part == "..")
            return true;
    return false;
}

// The upper half of the external attributes is st_mode for archives made on Unix; on other systems
// it is zero: a plain file.
mode_t unixMode(const unz_file_info64 &info)
{
    return mode_t(info.external_fa >> 16);
}

// The store file name the current entry is unpacked as, or nothing for an entry that is skipped.
Result<std::optional<QString>> entryToUnpack(unzFile archive, const unz_file_info64 &info)
{
    QByteArray name(qsizetype(info.size_filename), '\0');
    if (unzGetCurrentFileInfo64(archive, nullptr, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0)
        != UNZ_OK)
        return restoreFailure(Damaged, QString());
    const QString shown = QString::fromUtf8(name);
    const mode_t mode = unixMode(info);
    if (leavesTheFolder(name) || S_ISLNK(mode))
        return restoreFailure(UnsafeEntry, shown);
    if (!DatabaseBackupPaths::databaseFileNames().contains(shown))
        return std::optional<QString>();
    if (mode != 0 && !S_ISREG(mode))
        return restoreFailure(UnsafeEntry, shown);
    return std::optional<QString>(shown);
}

Status extractCurrentEntry(
    unzFile archive, const unz_file_info64 &info, const QString &name, const QString &target)
{
    Result<UnpackedFile> output = UnpackedFile::create(target);
    if (!output)
        return output.error();
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return restoreFailure(Damaged, name);
    QByteArray buffer(chunkSize, Qt::Uninitialized);
    ZPOS64_T total = 0;
    for (;;) {
        const int count = unzReadCurrentFile(archive, buffer.data(), unsigned(chunkSize));
        if (count < 0) {
            unzCloseCurrentFile(archive);
            return restoreFailure(Damaged, name);
        }
        if (count == 0)
            break;
        total += ZPOS64_T(count);
        if (Status written = output->append(buffer.constData(), count); !written) {
            unzCloseCurrentFile(archive);
            return written;
        }
    }
    // minizip checks the checksum only when the whole announced size was read; a stream that ends
    // early must be caught here.
    if (unzCloseCurrentFile(archive) != UNZ_OK || total != info.uncompressed_size)
        return restoreFailure(Damaged, name);
    return output->finish();
}

} // namespace

Status unpackBackupArchive(QIODevice &device, const QString &folder)
{
    zlib_filefunc64_def functions = zipFileFunctions(device);
    UnzipHandle archive(unzOpen2_64(nullptr, &functions));
    if (!archive)
        return restoreFailure(NotAnArchive, QString());

    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive.get(), &global) != UNZ_OK)
        return restoreFailure(NotAnArchive, QString());
    std::set<QString> unpacked;
    ZPOS64_T unpackedSize = 0;
    for (ZPOS64_T index = 0; index < global.number_entry; ++index) {
        const int moved = index == 0 ? unzGoToFirstFile(archive.get()) : unzGoToNextFile(archive.get());
        unz_file_info64 info{};
        if (moved != UNZ_OK
            || unzGetCurrentFileInfo64(archive.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return restoreFailure(Damaged, QString());
        Result<std::optional<QString>> name = entryToUnpack(archive.get(), info);
        if (!name)
            return name.error();
        if (!name.value())
            continue;
        // A second entry of the same name would silently decide which one wins.
        if (!unpacked.insert(*name.value()).second)
            return restoreFailure(Damaged, *name.value());
        // minizip never reads past the size an entry announces, so the announced sizes bound it all.
        unpackedSize += info.uncompressed_size;
        if (unpackedSize > ZPOS64_T(largestUnpackedSize))
            return restoreFailure(TooLarge, *name.value());
        if (Status extracted
            = extractCurrentEntry(archive.get(), info, *name.value(), QDir(folder).filePath(*name.value()));
            !extracted)
            return extracted;
    }
    if (!unpacked.contains(DatabaseBackupPaths::storeFileName))
        return restoreFailure(NoDatabase, QString());
    return success();
}

Status unpackLegacyBackup(QIODevice &file, const QString &storePath)
{
    Result<UnpackedFile> output = UnpackedFile::create(storePath);
    if (!output)
        return output.error();
    Status written = success();
    const InflateOutcome outcome = gzipInflate(file, largestUnpackedSize, [&](QByteArrayView piece) {
        written = output->append(piece.data(), piece.size());
        return written.ok();
    });
    switch (outcome) {
    case InflateOutcome::Complete:
        return output->finish();
    case InflateOutcome::NotAStream:
        return restoreFailure(NotCompressed, QString());
    case InflateOutcome::TooLarge:
        return restoreFailure(TooLarge, QString());
    case InflateOutcome::InputFailed:
        return restoreFailure(FileUnreadable, file.errorString());
    case InflateOutcome::Stopped:
        return written;
    }
    return restoreFailure(NotCompressed, QString());
}

} // namespace DatabaseRestore
