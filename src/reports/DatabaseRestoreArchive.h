#pragma once

#include "util/Result.h"

#include <QString>

class QIODevice;

namespace DatabaseRestore {

// Unpacks a backup archive, read from `archive` as it goes, into `folder`. Only entries named as
// the store's files are unpacked, and only as regular files; other plain entries (a README, the
// "__MACOSX" folder a file manager adds) are skipped unread, while a link, an absolute name or one
// with ".." refuses the whole archive. Every unpacked entry must come out whole with its checksum
// and size right, all of them together no larger than largestUnpackedSize, and the store file must
// be among them.
Status unpackBackupArchive(QIODevice &archive, const QString &folder);

// Inflates a legacy backup, read from `file` as it goes, into the file `storePath`.
Status unpackLegacyBackup(QIODevice &file, const QString &storePath);

} // namespace DatabaseRestore
