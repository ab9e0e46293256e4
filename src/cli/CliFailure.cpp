/*
 * Builds the command line's failures in its own error domain and turns any error into the one line
 * printed and the exit status returned. Both lineFor and exitStatusFor look down the chain of
 * underlying errors to the innermost one, which the store restates in its own terms. The text
 * function fills the localised patterns that every message here is built from.
 */
#include "cli/CliFailure.h"

#include "cli/TerminalText.h"
#include "reports/DatabaseRestore.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "store/StoreErrors.h"
#include "store/StoreLocation.h"
#include "util/Localization.h"

#include <vector>

namespace CliFailure {
namespace {

// The innermost cause, as the store tells it.
Error cause(const Error &error)
{
    // Follows the underlying links to the last error of the chain, so that a wrapped SQLite
    // failure is what gets translated, with the database file given for context.
    const Error *innermost = &error;
    while (innermost->underlying)
        innermost = innermost->underlying.get();
    return StoreErrors::fromSqlite(*innermost, StoreLocation::databaseFile());
}

bool isInUse(const Error &error)
{
    return StoreErrors::isInUse(error)
        || (error.domain == OLBenutzerEinstellungen::errorDomain
            && error.code == OLBenutzerEinstellungen::Busy)
        || (error.domain == DatabaseRestore::errorDomain && error.code == DatabaseRestore::InUse);
}

} // namespace

Error usage(const QString &message)
{
    return Error{domain, Usage, message, {}, {}};
}

Error failed(const QString &message)
{
    return Error{domain, Failed, message, {}, {}};
}

Error nothingChanged(const QString &message)
{
    return Error{domain, NothingChanged, message, {}, {}};
}

Error filesLeft(const QString &message)
{
    return Error{domain, FilesLeft, message, {}, {}};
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
        // Only a single digit after the percent sign counts. With two arguments, "%1 of %2" takes
        // both values, "%3" or "%0" has no argument and is copied as written, and "%12" becomes
        // the first argument followed by a literal 2.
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
    const Error shown = cause(error);
    QString line = shown.message;
    if (!shown.details.isEmpty())
        line += QStringLiteral(" (") + shown.details + QLatin1Char(')');
    // One line, whatever names or the system's words contain.
    return TerminalText::escaped(line);
}

int exitStatusFor(const Error &error)
{
    // Usage, nothing-changed and files-left errors of this domain keep their codes. Every other
    // error is checked for being in use at each level of its chain as given, then once more in the
    // store's translation of the innermost cause, and only then counts as Failed.
    if (error.domain == domain
        && (error.code == Usage || error.code == NothingChanged || error.code == FilesLeft))
        return error.code;
    for (const Error *level = &error; level; level = level->underlying.get())
        if (isInUse(*level))
            return InUse;
    return isInUse(cause(error)) ? InUse : Failed;
}

} // namespace CliFailure
