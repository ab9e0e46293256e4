#pragma once

#include <QString>

#include <optional>
#include <span>

// The forms of file an import reads: our own CSV export, the JSON of `timew export`, and the
// detailed-report CSV exports of Toggl Track and Clockify.
enum class ImportKind { csv, timew, toggl, clockify };

namespace ImportKinds {

std::span<const ImportKind> all();
// The word of the kind on the command line and in a record's source key ("timew").
QString word(ImportKind kind);
std::optional<ImportKind> fromWord(const QString &word);
// The name a person knows the kind by ("Timewarrior").
QString displayName(ImportKind kind);

} // namespace ImportKinds
