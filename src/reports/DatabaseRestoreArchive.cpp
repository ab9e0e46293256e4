#include "reports/DatabaseRestoreArchive.h"

#include "reports/DatabaseBackupPaths.h"
#include "reports/DatabaseBackupZipIo.h"
#include "reports/DatabaseRestore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <type_traits>

namespace DatabaseRestore {
namespace {

constexpr int chunkSize = 256 * 1024;

struct UnzipCloser {
    void operator()(unzFile archive) const { unzClose(archive); }
};
using UnzipHandle = std::unique_ptr<std::remove_pointer_t<unzFile>, UnzipCloser>;

// Zip names are bytes; judging them as bytes means no decoding can hide a separator.
bool isPlainName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\')
        && !name.contains('\0');
}

// The upper half of the external attributes is st_mode for archives made on Unix; on other systems
// it is zero, which is no link either.
bool isLink(const unz_file_info64 &info)
{
    return S_ISLNK(mode_t(info.external_fa >> 16));
}

// The name of the current entry after the checks that keep every file inside the staging folder.
Result<QString> checkedName(unzFile archive, const unz_file_info64 &info)
{
    QByteArray name(qsizetype(info.size_filename), '\0');
    if (unzGetCurrentFileInfo64(archive, nullptr, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0)
        != UNZ_OK)
        return restoreFailure(Damaged, QString());
    const QString shown = QString::fromUtf8(name);
    if (!isPlainName(name) || isLink(info))
        return restoreFailure(UnsafeEntry, shown);
    if (!DatabaseBackupPaths::databaseFileNames().contains(shown))
        return restoreFailure(UnknownEntry, shown);
    return shown;
}

Status extractCurrentEntry(
    unzFile archive, const unz_file_info64 &info, const QString &name, const QString &target)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return restoreFailure(Damaged, name);
    QFile output(target);
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        unzCloseCurrentFile(archive);
        return restoreFailure(ReplaceFailed, target + QStringLiteral(": ") + output.errorString());
    }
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
        if (output.write(buffer.constData(), count) != count) {
            unzCloseCurrentFile(archive);
            return restoreFailure(ReplaceFailed, target + QStringLiteral(": ") + output.errorString());
        }
    }
    // minizip checks the checksum only when the whole announced size was read; a stream that ends
    // early must be caught here.
    if (unzCloseCurrentFile(archive) != UNZ_OK || total != info.uncompressed_size)
        return restoreFailure(Damaged, name);
    if (!output.flush())
        return restoreFailure(ReplaceFailed, target + QStringLiteral(": ") + output.errorString());
    return success();
}

} // namespace

Status unpackBackupArchive(const QByteArray &bytes, const QString &folder)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    zlib_filefunc64_def functions = zipFileFunctions(device);
    UnzipHandle archive(unzOpen2_64(nullptr, &functions));
    if (!archive)
        return restoreFailure(NotAnArchive, QString());

    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive.get(), &global) != UNZ_OK)
        return restoreFailure(NotAnArchive, QString());
    std::set<QString> unpacked;
    for (ZPOS64_T index = 0; index < global.number_entry; ++index) {
        const int moved = index == 0 ? unzGoToFirstFile(archive.get()) : unzGoToNextFile(archive.get());
        unz_file_info64 info{};
        if (moved != UNZ_OK
            || unzGetCurrentFileInfo64(archive.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return restoreFailure(Damaged, QString());
        Result<QString> name = checkedName(archive.get(), info);
        if (!name)
            return name.error();
        // A second entry of the same name would silently decide which one wins.
        if (!unpacked.insert(name.value()).second)
            return restoreFailure(Damaged, name.value());
        if (Status extracted
            = extractCurrentEntry(archive.get(), info, name.value(), QDir(folder).filePath(name.value()));
            !extracted)
            return extracted;
    }
    if (!unpacked.contains(DatabaseBackupPaths::storeFileName))
        return restoreFailure(NoDatabase, QString());
    return success();
}

} // namespace DatabaseRestore
