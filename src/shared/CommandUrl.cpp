/*
 * Reads and writes command URLs as raw text. parse() strips the prefix, then a fragment, then a
 * query, and keeps the text up to the first "/" as the command; command() and text() both walk one
 * table, so reading and building use the same spellings.
 */
#include "shared/CommandUrl.h"

#include <array>
#include <utility>

namespace CommandUrl {
namespace {

// The one list of command spellings; a command missing here can be neither recognized nor built.
constexpr std::array<std::pair<Command, const char *>, 5> commandNames{{
    {Command::startChronell, "startChronell"},
    {Command::addNewClient, "addNewClient"},
    {Command::addNewJob, "addNewJob"},
    {Command::addNewTask, "addNewTask"},
    {Command::startStopRecord, "startStop-record"},
}};

} // namespace

QString prefix()
{
    return QLatin1String(scheme) + QLatin1String("://");
}

std::optional<Parsed> parse(const QString &text)
{
    const QString start = prefix();
    if (!text.startsWith(start))
        return std::nullopt;
    QString rest = text.mid(start.size());
    if (const qsizetype fragment = rest.indexOf(QLatin1Char('#')); fragment >= 0)
        rest.truncate(fragment);
    Parsed url;
    if (const qsizetype query = rest.indexOf(QLatin1Char('?')); query >= 0) {
        // "addNewJob?" gives an empty argument, unlike a URL with no "?" at all.
        url.argument = rest.mid(query + 1);
        rest.truncate(query);
    }
    // In "startChronell/extra" the path "extra" is dropped; a text starting with "/" after the
    // prefix gives an empty command.
    url.command = rest.section(QLatin1Char('/'), 0, 0);
    return url;
}

std::optional<Command> command(const Parsed &url)
{
    for (const auto &[known, name] : commandNames)
        if (url.command == QLatin1String(name))
            return known;
    return std::nullopt;
}

QString text(Command command)
{
    for (const auto &[known, name] : commandNames)
        if (known == command)
            return prefix() + QLatin1String(name);
    // An enumerator without a table entry gives the bare prefix.
    return prefix();
}

QString startStopRecord(const QString &identifier)
{
    // The identifier is appended without encoding, matching parse(), which keeps the query
    // undecoded.
    return text(Command::startStopRecord) + QLatin1Char('?') + identifier;
}

} // namespace CommandUrl
