/*
 * Makes text harmless to print on a terminal by replacing each control character with a visible
 * escape and leaving every other character as it is. escaped() works on a single string, and
 * escapedLines() splits the text at line feeds, escapes each piece and joins them again, so the
 * text keeps its real line breaks.
 */
#include "cli/TerminalText.h"

#include <QStringList>

namespace TerminalText {
namespace {

// C0 and C1 controls and DEL; a C1 control (U+009B) starts a terminal sequence just like ESC.
bool isControl(char16_t c)
{
    // Covers U+0000 to U+001F and U+007F to U+009F; all other characters, non-ASCII ones included,
    // pass unchanged.
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

} // namespace

QString escaped(const QString &text)
{
    QString result;
    // Reserved for the common case with no controls; each escape makes the result longer and the
    // string grows as needed.
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!isControl(c.unicode())) {
            result += c;
            continue;
        }
        switch (c.unicode()) {
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'\r':
            result += QStringLiteral("\\r");
            break;
        case u'\t':
            result += QStringLiteral("\\t");
            break;
        default:
            // Other controls become \x and two lowercase hex digits: ESC (0x1b) gives "\x1b", DEL
            // gives "\x7f".
            result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        }
    }
    return result;
}

QString escapedLines(const QString &text)
{
    // Only '\n' splits, so a '\r' stays inside its line and is escaped: "a\r\nb" becomes "a\r" and
    // "b", which join to "a\\r" and a real line feed before "b".
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = escaped(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace TerminalText
