#pragma once

#include "store/EntityDescription.h"
#include "util/Result.h"

#include <QString>

#include <span>
#include <string_view>

// Bringing what a store file of unknown origin holds (a backup being restored) into a fresh store
// made by this program's own layout code. Nothing of the file's own making comes along: no trigger,
// view or other object of its schema, no padding or free pages, no value of a type its column
// cannot hold, no link to a row that is not there.
namespace StoreImport {

// Reads `sourcePath` without writing to it and writes the store `targetPath`, which must not exist
// yet. The source must be an intact store of this program, not of a newer layout, whose schema
// holds only tables, columns and indexes of this layout (a table or column that an older layout
// lacked is no fault). Every value must have its column's type, every link must lead to a row, and
// `uniqueAttribute` must not hold the same text twice in the whole store.
//
// A fault of the source comes back as StoreErrors::notAStore or newerVersion; a failure to write
// the target as the store's or SQLite's own error (SQLITE_FULL: the disk is full).
Status importStore(const QString &sourcePath, const QString &targetPath,
    std::span<const EntityDescription *const> entities, std::string_view uniqueAttribute);

} // namespace StoreImport
