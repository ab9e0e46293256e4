/*
 * Writes a byte range to a device in as many writes as it takes, and replaces a file whole through
 * QSaveFile.
 */
#include "util/CompleteWrite.h"

#include <QIODevice>
#include <QSaveFile>

bool writeCompletely(QIODevice &device, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = device.write(bytes.data(), bytes.size());
        // A count of zero or below ends the loop, so a device that stops taking bytes cannot keep
        // it spinning.
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

std::optional<QString> replaceFileWhole(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeCompletely(file, bytes)
        && file.commit())
        return std::nullopt;
    return file.errorString();
}
