#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QString>

namespace DatabaseRestore {

// Unpacks a backup archive held in memory into `folder`. Only the store's own file names are
// accepted, as plain names of regular files; every entry must unpack completely with its checksum
// and size right, and the store file must be among them.
Status unpackBackupArchive(const QByteArray &archive, const QString &folder);

} // namespace DatabaseRestore
