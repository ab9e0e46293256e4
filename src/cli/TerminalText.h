#pragma once

#include <QString>

// Texts from the store or the command line on their way to a terminal. A control character in a name
// or note (which a restored backup can carry) would be obeyed by the terminal: a colour, a title, a
// cleared screen, a line that overwrites another. They are shown escaped instead ("\n", "\x1b"), so
// that every object is shown on the lines it takes and nothing drives the terminal. JSON output
// escapes them by its own rules and keeps the texts exact.
namespace TerminalText {

QString escaped(const QString &text);
// The same for a text of several lines, whose line feeds stay.
QString escapedLines(const QString &text);

} // namespace TerminalText
