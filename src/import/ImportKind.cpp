/*
 * Maps each import kind to its command-line word and its display name through one table indexed by
 * the enum's value.
 */
#include "import/ImportKind.h"

#include <array>

namespace {

struct KindNames {
    ImportKind kind;
    const char *word;
    const char *displayName;
};

// Entries must stay in the enum's order, because namesOf indexes this array by the kind's numeric
// value.
constexpr std::array<KindNames, 4> names = {{
    {ImportKind::csv, "csv", "Chronell CSV"},
    {ImportKind::timew, "timew", "Timewarrior"},
    {ImportKind::toggl, "toggl", "Toggl Track"},
    {ImportKind::clockify, "clockify", "Clockify"},
}};

constexpr std::array<ImportKind, 4> kinds
    = {ImportKind::csv, ImportKind::timew, ImportKind::toggl, ImportKind::clockify};

const KindNames &namesOf(ImportKind kind)
{
    return names[std::size_t(kind)];
}

} // namespace

namespace ImportKinds {

std::span<const ImportKind> all()
{
    // The array has static storage, so the returned span stays valid.
    return kinds;
}

QString word(ImportKind kind)
{
    return QString::fromLatin1(namesOf(kind).word);
}

std::optional<ImportKind> fromWord(const QString &word)
{
    // Exact, case-sensitive match; an unknown word gives nothing.
    for (const KindNames &entry : names)
        if (word == QLatin1String(entry.word))
            return entry.kind;
    return std::nullopt;
}

QString displayName(ImportKind kind)
{
    return QString::fromLatin1(namesOf(kind).displayName);
}

} // namespace ImportKinds
