/*
 * Parses command words in one pass. Words without a leading dash, a lone dash and every word after
 * "--" become operands, in order. Any other word is looked up by long or short name among the
 * given specs. The first bad word ends parsing with a usage failure.
 */
#include "cli/Arguments.h"

#include "cli/CliFailure.h"

namespace {

const OptionSpec *find(std::span<const OptionSpec> options, const QString &word)
{
    for (const OptionSpec &option : options)
        if (option.name == word || (!option.shortName.isEmpty() && option.shortName == word))
            return &option;
    return nullptr;
}

} // namespace

Result<Arguments> Arguments::parse(
    const QStringList &words, std::span<const OptionSpec> options, const QString &command)
{
    Arguments parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        if (optionsEnded || !word.startsWith(QLatin1Char('-')) || word == QLatin1String("-")) {
            parsed.operands_.append(word);
            continue;
        }
        if (word == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Only a word starting with "--" may carry its value after "=": "--rate=12" gives the name
        // "--rate" and the value "12", while "-o=x" is looked up whole.
        const qsizetype equals = word.startsWith(QLatin1String("--")) ? word.indexOf(QLatin1Char('=')) : -1;
        const QString name = equals < 0 ? word : word.left(equals);
        const OptionSpec *option = find(options, name);
        if (!option)
            return CliFailure::usage(CliFailure::text("CLI_ERROR_UNKNOWN_OPTION", {name, command}));
        // Values are kept under the long name, so a short and a long spelling of one option
        // together are refused as given twice.
        if (parsed.values_.contains(option->name))
            return CliFailure::usage(CliFailure::text("CLI_ERROR_OPTION_TWICE", {option->name}));
        QString value;
        if (option->valueName.isEmpty()) {
            if (equals >= 0)
                return CliFailure::usage(CliFailure::text("CLI_ERROR_OPTION_TAKES_NO_VALUE", {option->name}));
        } else if (equals >= 0) {
            value = word.mid(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken as the value even when it starts with a dash or is "--", and
            // it is then skipped as a word.
            value = words[++i];
        } else {
            return CliFailure::usage(
                CliFailure::text("CLI_ERROR_OPTION_NEEDS_VALUE", {option->name, option->valueName}));
        }
        parsed.values_.emplace(option->name, value);
    }
    return parsed;
}

std::optional<QString> Arguments::value(const QString &option) const
{
    const auto found = values_.find(option);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}
