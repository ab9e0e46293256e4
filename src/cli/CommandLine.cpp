/*
 * Maps the words of a command line to one registered command, answers --help for the program, a
 * group or a command, parses the rest against that command's options and operand counts, and runs
 * it. Every failure passes through the local fail step, which prints one line on the error stream
 * and returns the exit code from CliFailure. After a successful command, run checks that the
 * output really reached its device, so a write failure still fails the command. All help is
 * assembled from the same Command list, in its order.
 */
#include "cli/CommandLine.h"

#include "cli/CliFailure.h"

#include <QFileDevice>
#include <QIODevice>
#include <QTextStream>

#include <algorithm>

namespace {

const QString program = QStringLiteral("chronell-cli");

// Matched against each word separately, so "-h" is never read as part of a combined short option.
bool isHelp(const QString &word)
{
    return word == QLatin1String("--help") || word == QLatin1String("-h");
}

bool startsWith(const QStringList &words, const QStringList &prefix)
{
    // A command matches when its words are the leading words of the line; the words after them are
    // its options and operands.
    return words.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), words.begin());
}

// Help asked for anywhere before "--".
bool asksForHelp(const QStringList &words)
{
    for (const QString &word : words) {
        // Words after "--" are operands, so "--help" there is passed to the command rather than
        // answered as help.
        if (word == QLatin1String("--"))
            return false;
        if (isHelp(word))
            return true;
    }
    return false;
}

QString twoColumns(const std::vector<std::pair<QString, QString>> &rows)
{
    // The left column is padded to the longest entry plus two spaces: with "ab" and "abcd", width
    // is 4 and "ab" is padded to six characters.
    qsizetype width = 0;
    for (const auto &[left, right] : rows)
        width = std::max(width, left.size());
    QString text;
    for (const auto &[left, right] : rows)
        text += QStringLiteral("  ") + left.leftJustified(width + 2) + right + QLatin1Char('\n');
    return text;
}

QString usageOf(const Command &command)
{
    // Shown at the top of a command's help; "[OPTIONS]" appears only when the command declares
    // any.
    QString usage = program + QLatin1Char(' ') + command.words.join(QLatin1Char(' '));
    if (!command.operandsUsage.isEmpty())
        usage += QLatin1Char(' ') + command.operandsUsage;
    if (!command.options.empty())
        usage += QStringLiteral(" [OPTIONS]");
    return usage;
}

// Everything written has reached the device: a file (standard output) is flushed, so that a
// failure of its last bytes is seen too.
bool written(QTextStream &out, QIODevice &device)
{
    out.flush();
    if (out.status() == QTextStream::WriteFailed)
        return false;
    // A device that is not a file, such as a buffer, counts as written once the stream reports no
    // failure.
    auto *file = qobject_cast<QFileDevice *>(&device);
    return !file || (file->flush() && file->error() == QFileDevice::NoError);
}

} // namespace

CommandLine::CommandLine(QString version, std::vector<Command> commands)
    : version_(std::move(version))
    , commands_(std::move(commands))
{
}

const Command *CommandLine::commandNamedBy(const QStringList &words) const
{
    const Command *best = nullptr;
    // The longest matching word list wins, so a command named by two words beats a one-word
    // command sharing its first word; on equal length the earlier command in the list is kept.
    for (const Command &command : commands_)
        if (startsWith(words, command.words) && (!best || command.words.size() > best->words.size()))
            best = &command;
    return best;
}

bool CommandLine::needsGui(const QStringList &words) const
{
    const Command *command = commandNamedBy(words);
    // Help for a drawing command prints text only, so it needs no QGuiApplication.
    return command && command->needsGui && !asksForHelp(words.mid(command->words.size()));
}

qsizetype CommandLine::knownPrefixLength(const QStringList &words) const
{
    qsizetype longest = 0;
    for (const Command &command : commands_) {
        qsizetype n = 0;
        // Counts, for each command, how many of its words match the line from the start, and keeps
        // the largest count; this is how far the words name a known group.
        while (n < words.size() && n < command.words.size() && words[n] == command.words[n])
            ++n;
        longest = std::max(longest, n);
    }
    return longest;
}

int CommandLine::run(const QStringList &words, QIODevice &outDevice, QIODevice &errDevice) const
{
    QTextStream out(&outDevice);
    QTextStream err(&errDevice);
    const int status = carryOut(words, out, outDevice, err);
    // A failed command has already printed its line, so the output check runs only after success.
    if (status != 0)
        return status;
    // A full disk behind standard output fails the command, whatever it printed.
    if (!written(out, outDevice)) {
        err << program << ": " << CliFailure::text("CLI_ERROR_OUTPUT", {outDevice.errorString()}) << '\n';
        return CliFailure::Failed;
    }
    return 0;
}

int CommandLine::carryOut(
    const QStringList &words, QTextStream &out, QIODevice &outDevice, QTextStream &err) const
{
    // Each failure goes through here: one line on the error stream, then the exit status that the
    // error maps to.
    const auto fail = [&](const Error &error) {
        err << program << ": " << CliFailure::lineFor(error) << '\n';
        return CliFailure::exitStatusFor(error);
    };

    if (words.isEmpty() || isHelp(words.first())) {
        out << programHelp();
        // No words at all prints the help but exits with the usage code, while an explicit --help
        // exits 0.
        return words.isEmpty() ? CliFailure::Usage : 0;
    }
    // Only as the first word; later on, --version is left to the command's parser.
    if (words.first() == QLatin1String("--version")) {
        out << program << ' ' << version_ << '\n';
        return 0;
    }

    const Command *command = commandNamedBy(words);
    if (!command) {
        // With a group such as "client" but no command under it, the leading known words frame the
        // message and the help; with no known first word at all, the command itself is reported
        // unknown.
        const QStringList group = words.mid(0, knownPrefixLength(words));
        if (group.isEmpty())
            return fail(
                CliFailure::usage(CliFailure::text("CLI_ERROR_UNKNOWN_COMMAND", {words.first(), program})));
        const QStringList rest = words.mid(group.size());
        // Only "GROUP --help" or "GROUP -h" directly after the group gives the group help; help
        // further along is reported as an unknown command.
        if (!rest.isEmpty() && isHelp(rest.first())) {
            out << groupHelp(group);
            return 0;
        }
        const QString groupName = group.join(QLatin1Char(' '));
        if (rest.isEmpty())
            return fail(CliFailure::usage(CliFailure::text(
                "CLI_ERROR_MISSING_COMMAND", {groupName, program + QLatin1Char(' ') + groupName})));
        return fail(CliFailure::usage(CliFailure::text("CLI_ERROR_UNKNOWN_COMMAND",
            {groupName + QLatin1Char(' ') + rest.first(), program + QLatin1Char(' ') + groupName})));
    }

    const QStringList rest = words.mid(command->words.size());
    if (asksForHelp(rest)) {
        out << commandHelp(*command);
        return 0;
    }
    const QString name = program + QLatin1Char(' ') + command->words.join(QLatin1Char(' '));
    Result<Arguments> arguments = Arguments::parse(rest, command->options, name);
    if (!arguments)
        return fail(arguments.error());
    // Operand counts are checked after parsing, so options never count as operands; the first
    // operand beyond the maximum is the one named as extra.
    const qsizetype operands = arguments->operands().size();
    if (operands < command->minOperands)
        return fail(
            CliFailure::usage(CliFailure::text("CLI_ERROR_MISSING_OPERAND", {name, command->operandsUsage})));
    if (operands > command->maxOperands)
        return fail(CliFailure::usage(CliFailure::text(
            "CLI_ERROR_EXTRA_OPERAND", {arguments->operands()[command->maxOperands], name})));

    Invocation invocation{arguments.value(), out, outDevice, err};
    const Status done = command->run(invocation);
    // Flushed before the status is looked at, so text written before a failure comes out ahead of
    // the error line.
    out.flush();
    if (!done)
        return fail(done.error());
    return 0;
}

QString CommandLine::commandList(const QStringList &group) const
{
    std::vector<std::pair<QString, QString>> rows;
    for (const Command &command : commands_) {
        // Commands whose words begin with the group are listed in their registration order; an
        // empty group lists every command.
        if (!startsWith(command.words, group))
            continue;
        QString left = command.words.join(QLatin1Char(' '));
        if (!command.operandsUsage.isEmpty())
            left += QLatin1Char(' ') + command.operandsUsage;
        rows.emplace_back(left, CliFailure::text(command.summaryKey));
    }
    return twoColumns(rows);
}

QString CommandLine::programHelp() const
{
    // Program help: usage line, introduction, every command, the two global options and the table
    // of exit statuses built from the CliFailure codes.
    return CliFailure::text("CLI_HELP_USAGE") + QLatin1Char(' ') + program
        + QStringLiteral(" COMMAND [OPTIONS]\n\n") + CliFailure::text("CLI_HELP_INTRO")
        + QStringLiteral("\n\n") + CliFailure::text("CLI_HELP_COMMANDS") + QLatin1Char('\n') + commandList({})
        + QLatin1Char('\n') + CliFailure::text("CLI_HELP_OPTIONS") + QLatin1Char('\n')
        + twoColumns({{QStringLiteral("--help, -h"), CliFailure::text("CLI_OPTION_HELP")},
            {QStringLiteral("--version"), CliFailure::text("CLI_OPTION_VERSION")}})
        + QLatin1Char('\n') + CliFailure::text("CLI_HELP_EXIT_STATUS") + QLatin1Char('\n')
        + twoColumns({{QStringLiteral("0"), CliFailure::text("CLI_EXIT_DONE")},
            {QString::number(CliFailure::Failed), CliFailure::text("CLI_EXIT_FAILED")},
            {QString::number(CliFailure::Usage), CliFailure::text("CLI_EXIT_USAGE")},
            {QString::number(CliFailure::InUse), CliFailure::text("CLI_EXIT_IN_USE")},
            {QString::number(CliFailure::NothingChanged), CliFailure::text("CLI_EXIT_NOTHING_CHANGED")},
            {QString::number(CliFailure::FilesLeft), CliFailure::text("CLI_EXIT_FILES_LEFT")}})
        + QLatin1Char('\n') + CliFailure::text("CLI_HELP_MORE", {program}) + QLatin1Char('\n');
}

QString CommandLine::groupHelp(const QStringList &group) const
{
    const QString name = program + QLatin1Char(' ') + group.join(QLatin1Char(' '));
    // Group help has no option or exit-status sections, only the group's commands.
    return CliFailure::text("CLI_HELP_USAGE") + QLatin1Char(' ') + name
        + QStringLiteral(" COMMAND [OPTIONS]\n\n") + CliFailure::text("CLI_HELP_COMMANDS") + QLatin1Char('\n')
        + commandList(group) + QLatin1Char('\n') + CliFailure::text("CLI_HELP_MORE", {name})
        + QLatin1Char('\n');
}

QString CommandLine::commandHelp(const Command &command) const
{
    std::vector<std::pair<QString, QString>> rows;
    for (const OptionSpec &option : command.options) {
        // Each option shows its short form first when it has one, then the value name, e.g. "-o,
        // --output FILE".
        QString left = option.shortName.isEmpty() ? option.name
                                                  : option.shortName + QStringLiteral(", ") + option.name;
        if (!option.valueName.isEmpty())
            left += QLatin1Char(' ') + option.valueName;
        rows.emplace_back(left, CliFailure::text(option.helpKey));
    }
    // --help is answered before parsing, so it is listed for every command without being in its
    // options.
    rows.emplace_back(QStringLiteral("--help, -h"), CliFailure::text("CLI_OPTION_HELP"));
    return CliFailure::text("CLI_HELP_USAGE") + QLatin1Char(' ') + usageOf(command) + QStringLiteral("\n\n")
        + CliFailure::text(command.summaryKey) + QStringLiteral("\n\n") + CliFailure::text("CLI_HELP_OPTIONS")
        + QLatin1Char('\n') + twoColumns(rows);
}
