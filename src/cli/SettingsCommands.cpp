// settings: the user settings, as the application keeps them.
#include "cli/CliFailure.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/InputValues.h"
#include "cli/JsonWriter.h"
#include "cli/TerminalText.h"
#include "settings/OLBenutzerEinstellungen.h"

#include <QTextStream>

#include <variant>

namespace {

using Settings = OLBenutzerEinstellungen;
using Key = Settings::Key;

// One setting: a flag, a number, or a text (the version marker); the separator's other side is a flag
// of its own name, as the settings object offers it.
using Setting = std::variant<Settings::Flag, Settings::Number, std::string_view>;

// Builds the fixed order of all settings with their keys: every flag by index, then the separator,
// then every number, then the version marker. The listing prints in this order and settingNamed
// returns the first match. The separator and the version entries hold their own key as the
// string_view alternative, which valueOf and change compare against.
std::vector<std::pair<std::string_view, Setting>> allSettings()
{
    std::vector<std::pair<std::string_view, Setting>> result;
    // Runs up to the enum's count member, so every flag value below it gets an entry without
    // further edits.
    for (int i = 0; i < int(Settings::Flag::count); ++i)
        result.emplace_back(Settings::key(Settings::Flag(i)), Settings::Flag(i));
    // The separator has no Flag value, so it is stored as its key; valueOf and change recognise it
    // by comparing with Key::seperatorSemikolon.
    result.emplace_back(Key::seperatorSemikolon, Key::seperatorSemikolon);
    for (int i = 0; i < int(Settings::Number::count); ++i)
        result.emplace_back(Settings::key(Settings::Number(i)), Settings::Number(i));
    result.emplace_back(Key::appVersion, Key::appVersion);
    return result;
}

// Matches the name exactly, case included, against each key. The list is rebuilt on every call. A
// name that matches no key gives a usage failure that names it.
Result<Setting> settingNamed(const QString &name)
{
    for (const auto &[key, setting] : allSettings())
        if (name == QLatin1String(key.data(), qsizetype(key.size())))
            return setting;
    return CliFailure::usage(CliFailure::text("CLI_ERROR_UNKNOWN_SETTING", {name}));
}

// Reads the current value from the shared settings object. Numbers are cast to std::int64_t so
// they land in Value's integer alternative; any string_view other than the separator key is read
// as the version marker.
Value valueOf(const Setting &setting)
{
    const Settings &settings = Settings::sharedInstance();
    if (const auto *flag = std::get_if<Settings::Flag>(&setting))
        return settings.flag(*flag);
    if (const auto *number = std::get_if<Settings::Number>(&setting))
        return std::int64_t(settings.number(*number));
    if (std::get<std::string_view>(setting) == Key::seperatorSemikolon)
        return settings.seperatorSemikolon();
    return settings.appVersion();
}

// Flags read as yes and no, like the options that set them.
QString textOf(const Value &value)
{
    // For example, true prints as "yes".
    if (const bool *flag = std::get_if<bool>(&value))
        return QString::fromLatin1(*flag ? "yes" : "no");
    if (const std::int64_t *number = std::get_if<std::int64_t>(&value))
        return QString::number(*number);
    // The version marker's text is escaped, so a control character in it cannot drive the
    // terminal.
    return TerminalText::escaped(std::get<QString>(value));
}

// Parses text by the setting's kind, with name used in the error messages, and returns before
// anything is set or saved when parsing fails.
Status change(const Setting &setting, const QString &text, const QString &name)
{
    Settings &settings = Settings::sharedInstance();
    if (const auto *flag = std::get_if<Settings::Flag>(&setting)) {
        Result<bool> value = InputValues::yesNo(text, name);
        if (!value)
            return value.error();
        settings.setFlag(*flag, value.value());
    } else if (const auto *number = std::get_if<Settings::Number>(&setting)) {
        // The allowed range comes from the settings object; InputValues::integer gets its minimum
        // and maximum and turns out-of-range text into an error.
        const Settings::Range range = Settings::range(*number);
        Result<int> value = InputValues::integer(text, name, range.minimum, range.maximum);
        if (!value)
            return value.error();
        settings.setNumber(*number, value.value());
    } else if (std::get<std::string_view>(setting) == Key::seperatorSemikolon) {
        Result<bool> value = InputValues::yesNo(text, name);
        if (!value)
            return value.error();
        // The derived setting writes the separator and saves at once.
        settings.setSeperatorSemikolon(value.value());
    } else {
        // The version marker takes the text as given, without any check.
        settings.setAppVersion(text);
    }
    // Every branch that did not fail reaches this save, the separator's branch too even though its
    // setter already saves.
    return settings.sichereBenutzerEinstellungen();
}

Command list()
{
    // Takes no operands (minimum and maximum both 0) and offers only the JSON option.
    return {{QStringLiteral("settings"), QStringLiteral("list")}, {}, "CLI_HELP_SETTINGS_LIST",
        {CommandSupport::jsonOption()}, 0, 0, [](Invocation &invocation) -> Status {
            if (invocation.json()) {
                // JSON output: one object with a member per setting, in allSettings order, whose
                // values are written from Value directly rather than through textOf.
                JsonWriter writer(invocation.out);
                writer.beginObject();
                for (const auto &[key, setting] : allSettings()) {
                    writer.key(key);
                    writer.value(valueOf(setting));
                }
                writer.endObject();
                return success();
            }
            // Plain output: one line per setting, the key and its value separated by a space, with
            // flags as yes or no.
            for (const auto &[key, setting] : allSettings())
                invocation.out << QLatin1String(key.data(), qsizetype(key.size())) << ' '
                               << textOf(valueOf(setting)) << '\n';
            return success();
        }};
}

Command get()
{
    return {{QStringLiteral("settings"), QStringLiteral("get")}, QStringLiteral("KEY"),
        "CLI_HELP_SETTINGS_GET", {CommandSupport::jsonOption()}, 1, 1, [](Invocation &invocation) -> Status {
            // The arity of exactly one operand makes first() always present here.
            const QString name = invocation.arguments.operands().first();
            Result<Setting> setting = settingNamed(name);
            if (!setting)
                return setting.error();
            if (invocation.json()) {
                JsonWriter writer(invocation.out);
                writer.beginObject();
                // The key is written as the user typed it, which equals the matched key because
                // the match is exact.
                const QByteArray key = name.toUtf8();
                writer.key(std::string_view(key.constData(), std::size_t(key.size())));
                writer.value(valueOf(setting.value()));
                writer.endObject();
            } else {
                invocation.out << textOf(valueOf(setting.value())) << '\n';
            }
            return success();
        }};
}

Command set()
{
    // Exactly two operands, the key and the new value; there is no JSON option, and success prints
    // nothing.
    return {{QStringLiteral("settings"), QStringLiteral("set")}, QStringLiteral("KEY VALUE"),
        "CLI_HELP_SETTINGS_SET", {}, 2, 2, [](Invocation &invocation) -> Status {
            const QString name = invocation.arguments.operands()[0];
            Result<Setting> setting = settingNamed(name);
            if (!setting)
                return setting.error();
            return change(setting.value(), invocation.arguments.operands()[1], name);
        }};
}

} // namespace

namespace Commands {

std::vector<Command> settings()
{
    // The order in which the three subcommands are registered.
    return {list(), get(), set()};
}

} // namespace Commands
