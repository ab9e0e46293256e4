#pragma once

#include "util/Result.h"

#include <QString>

#include <string_view>

// The failures of the command line and the exit status each gives, so that a script can tell them
// apart: a command that could not be carried out (1), a bad command line (2), data or settings in use
// by another program, which passes when that program is done (3), and a command that found nothing to
// do and changed nothing (4), and a synchronisation that went through but left files it could not
// take (5). Each prints one line on standard error.
namespace CliFailure {

inline const QString domain = QStringLiteral("chronell-cli");

enum Code { Failed = 1, Usage = 2, InUse = 3, NothingChanged = 4, FilesLeft = 5 };

Error usage(const QString &message);
Error failed(const QString &message);
Error nothingChanged(const QString &message);
Error filesLeft(const QString &message);

// The localised text of the key with its %1, %2, ... replaced by the arguments in order.
QString text(std::string_view key, std::initializer_list<QString> arguments = {});

// The one line that tells the user what went wrong: for an error that reports another, the
// innermost cause, which names the actual problem, in the store's own words rather than SQLite's;
// the details follow in parentheses. Control characters are escaped.
QString lineFor(const Error &error);

int exitStatusFor(const Error &error);

} // namespace CliFailure
