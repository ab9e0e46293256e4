#pragma once

#include "util/Result.h"

#include <QString>

#include <string_view>

// The failures of the command line: a bad command line (exit status 2) or a command that could not
// be carried out (exit status 1). Both print one line on standard error and change nothing.
namespace CliFailure {

inline const QString domain = QStringLiteral("chronell-cli");

enum Code { Failed = 1, Usage = 2 };

Error usage(const QString &message);
Error failed(const QString &message);

// The localised text of the key with its %1, %2, ... replaced by the arguments in order.
QString text(std::string_view key, std::initializer_list<QString> arguments = {});

// The one line that tells the user what went wrong: for an error that reports another, the
// innermost cause, which names the actual problem; the details follow in parentheses.
QString lineFor(const Error &error);

int exitStatusFor(const Error &error);

} // namespace CliFailure
