#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

class QIODevice;

// Writes all the bytes, or fails with the device's error set. A file on a full disk takes the part that
// fits and reports no error; asked for the rest, it fails with the system's reason ("No space left on
// device") instead of "Unknown error".
//
// A QSaveFile must be opened Unbuffered for this: buffered, it takes every byte into its buffer, fails
// to write them out at commit() and still commits the cut file and reports success (Qt 6.4).
bool writeCompletely(QIODevice &device, QByteArrayView bytes);

// Replaces the file at `path` with the bytes, whole or not at all (QSaveFile, unbuffered as above,
// flushed before the rename); nothing when done, else the system's reason.
std::optional<QString> replaceFileWhole(const QString &path, QByteArrayView bytes);
