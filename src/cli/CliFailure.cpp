#include "cli/CliFailure.h"

#include "util/Localization.h"

#include <vector>

namespace CliFailure {

Error usage(const QString &message)
{
    return Error{domain, Usage, message, {}, {}};
}

Error failed(const QString &message)
{
    return Error{domain, Failed, message, {}, {}};
}

QString text(std::string_view key, std::initializer_list<QString> arguments)
{
    // One pass over the pattern, so that a "%2" inside an argument (a name, a path) stays as it is.
    const QString pattern = Localization::text(key);
    const std::vector<QString> values(arguments);
    QString result;
    result.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('%') && i + 1 < pattern.size() && pattern[i + 1].isDigit()) {
            const std::size_t index = std::size_t(pattern[i + 1].digitValue());
            if (index >= 1 && index <= values.size()) {
                result += values[index - 1];
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

QString lineFor(const Error &error)
{
    const Error *innermost = &error;
    while (innermost->underlying)
        innermost = innermost->underlying.get();
    QString line = innermost->message;
    if (!innermost->details.isEmpty())
        line += QStringLiteral(" (") + innermost->details + QLatin1Char(')');
    // One line, whatever the system's words contain.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

int exitStatusFor(const Error &error)
{
    return error.domain == domain && error.code == Usage ? Usage : Failed;
}

} // namespace CliFailure
