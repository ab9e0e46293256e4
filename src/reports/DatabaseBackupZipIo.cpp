/*
 * Adapts an open QIODevice to minizip's callbacks. The device's address travels as opaque, and
 * open hands it back as the stream, so each callback casts the stream to the device. Close and
 * error do nothing, which leaves the device with its caller; failures show only in the return
 * values.
 */
#include "reports/DatabaseBackupZipIo.h"

#include <QIODevice>

namespace {

QIODevice &deviceOf(voidpf stream)
{
    return *static_cast<QIODevice *>(stream);
}

// The file name and mode are ignored; the stream is the device itself.
voidpf openDevice(voidpf opaque, const void *, int)
{
    return opaque;
}

uLong readDevice(voidpf, voidpf stream, void *buffer, uLong size)
{
    const qint64 count = deviceOf(stream).read(static_cast<char *>(buffer), qint64(size));
    // A failed read reports zero bytes.
    return count < 0 ? 0 : uLong(count);
}

uLong writeDevice(voidpf, voidpf stream, const void *buffer, uLong size)
{
    const qint64 count = deviceOf(stream).write(static_cast<const char *>(buffer), qint64(size));
    return count < 0 ? 0 : uLong(count);
}

ZPOS64_T tellDevice(voidpf, voidpf stream)
{
    const qint64 position = deviceOf(stream).pos();
    // -1 cast to ZPOS64_T is the largest value, which minizip treats as failure.
    return position < 0 ? ZPOS64_T(-1) : ZPOS64_T(position);
}

long seekDevice(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    QIODevice &device = deviceOf(stream);
    // Relative origins add the current position or the size: SEEK_END with offset 0 on a 100-byte
    // device targets 100.
    qint64 target = qint64(offset);
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        target += device.pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        target += device.size();
    // A reader asking past the end is looking at a damaged archive; refuse quietly rather than
    // letting the device warn.
    if (target < 0 || (!device.isWritable() && target > device.size()))
        return -1;
    return device.seek(target) ? 0 : -1;
}

// The device stays open.
int closeDevice(voidpf, voidpf)
{
    return 0;
}

int deviceError(voidpf, voidpf)
{
    return 0;
}

} // namespace

zlib_filefunc64_def zipFileFunctions(QIODevice &device)
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openDevice;
    functions.zread_file = readDevice;
    functions.zwrite_file = writeDevice;
    functions.ztell64_file = tellDevice;
    functions.zseek64_file = seekDevice;
    functions.zclose_file = closeDevice;
    functions.zerror_file = deviceError;
    // Each callback receives this as its stream through openDevice.
    functions.opaque = &device;
    return functions;
}
