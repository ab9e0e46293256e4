#pragma once

#include "import/ImportRow.h"
#include "import/TagMapping.h"
#include "util/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A file of any form the import reads, turned into rows and refused lines. The form is the one asked
// for, or else the one the file's beginning shows; a file of another form, or of none, is refused
// as a whole (at its first line) and gives no rows.
namespace ImportReader {

// The form of the text by its beginning: a JSON array is Timewarrior's, a CSV header names ours or
// a hosted tracker's.
std::optional<ImportKind> detect(const QString &text);

Result<ImportFile> read(const QByteArray &bytes, std::optional<ImportKind> kind, const TagMapping &mapping);
Result<ImportFile> readFile(const QString &path, std::optional<ImportKind> kind, const TagMapping &mapping);

// Why a line was refused, for the person who reads it.
QString reasonText(RefusalReason reason);

} // namespace ImportReader
