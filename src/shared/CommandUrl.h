#pragma once

#include <QString>

#include <optional>

// The URLs by which other programs drive chronell: "orlwenapps-chronell://" followed by a command
// and, for "startStop-record", "?" and a record's identifier. They travel and are read as raw text:
// QUrl would write the command, which stands where a host would, in lower case, and the commands
// are compared with their letter case.
namespace CommandUrl {

inline constexpr char scheme[] = "orlwenapps-chronell";

enum class Command { startChronell, addNewClient, addNewJob, addNewTask, startStopRecord };

struct Parsed {
    QString command; // as it stands, letter case included
    std::optional<QString> argument; // the query as it stands, not decoded
};

// "orlwenapps-chronell://"; every URL of the scheme begins with it.
QString prefix();

// Nothing when the text is no URL of the scheme. A fragment is dropped; what follows the command
// up to the query (a path) is ignored.
std::optional<Parsed> parse(const QString &text);

// The command a parsed URL names, compared exactly; nothing for any other text.
std::optional<Command> command(const Parsed &url);

// What the senders open: the URL of a command, and the start/stop URL of one record.
QString text(Command command);
QString startStopRecord(const QString &identifier);

} // namespace CommandUrl
