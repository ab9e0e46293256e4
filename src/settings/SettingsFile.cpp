/*
 * Holds an INI file as its raw lines, so that reading, changing and writing it back keeps
 * comments, other sections and the order of lines as they were. read accepts only blank, comment,
 * section and key=value lines and fails on any other; a missing file gives an empty one. Lookups
 * and setValue see only keys in [General] or before the first section, and of duplicate keys the
 * last one counts. setValue replaces a key's line in place or appends it at the end of [General],
 * adding that header at the top when there is none; values are quoted and escaped by encoded and
 * read back by decoded.
 */
#include "settings/SettingsFile.h"

#include "util/CompleteWrite.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

namespace {

const QString errorDomain = QStringLiteral("SettingsFile");
constexpr std::string_view generalSection = "[General]";

bool isSection(const QByteArray &trimmed)
{
    // Only the opening bracket is checked here; read also requires the closing one.
    return trimmed.startsWith('[');
}

bool isComment(const QByteArray &trimmed)
{
    // Blank lines count as comments, so they are kept but never taken for keys.
    return trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#');
}

QByteArray keyOf(const QByteArray &line)
{
    return line.left(line.indexOf('=')).trimmed();
}

// A text is written as it is unless it would read back otherwise: blanks at its ends, INI's own
// characters, or control characters put it in quotes with backslash escapes.
bool needsQuotes(const QString &text)
{
    // An empty text is written as "key=", which decoded reads back as empty.
    if (text.isEmpty())
        return false;
    // Blanks at the ends would be lost to decoded's trimming, and a leading '@' is what QSettings
    // reads as a type marker.
    if (text.front().isSpace() || text.back().isSpace() || text.front() == QLatin1Char('@'))
        return true;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"\"\\;,=#").contains(c))
            return true;
    return false;
}

QByteArray encoded(const QString &text)
{
    if (!needsQuotes(text))
        return text.toUtf8();
    // For example the text say "hi" is written as "say \"hi\"" including the outer quotes.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            quoted += QStringLiteral("\\\"");
            break;
        case '\\':
            quoted += QStringLiteral("\\\\");
            break;
        case '\n':
            quoted += QStringLiteral("\\n");
            break;
        case '\r':
            quoted += QStringLiteral("\\r");
            break;
        case '\t':
            quoted += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                quoted += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                quoted += c;
        }
    }
    return (quoted + QLatin1Char('"')).toUtf8();
}

bool isHexDigit(QChar c)
{
    return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
}

QString decoded(const QByteArray &raw)
{
    // Trimming first is why unquoted values lose their end blanks.
    const QString text = QString::fromUtf8(raw.trimmed());
    // A lone quote character is shorter than two and is returned as it stands.
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')))
        return text;
    QString result;
    // Reading stops at the first unescaped quote; without a closing quote it runs to the end.
    for (qsizetype i = 1; i < text.size() && text[i] != QLatin1Char('"'); ++i) {
        // A backslash as the last character is kept literally.
        if (text[i] != QLatin1Char('\\') || i + 1 >= text.size()) {
            result += text[i];
            continue;
        }
        const QChar escaped = text[++i];
        if (escaped == QLatin1Char('n'))
            result += QLatin1Char('\n');
        else if (escaped == QLatin1Char('r'))
            result += QLatin1Char('\r');
        else if (escaped == QLatin1Char('t'))
            result += QLatin1Char('\t');
        else if (escaped == QLatin1Char('x')) {
            qsizetype digits = 0;
            // Reads up to four hex digits, so \x0001 gives U+0001.
            while (digits < 4 && i + 1 + digits < text.size() && isHexDigit(text[i + 1 + digits]))
                ++digits;
            result += QChar(char16_t(text.mid(i + 1, digits).toUInt(nullptr, 16)));
            i += digits;
        } else {
            // Any other escaped character stands for itself, which covers \" and \\.
            result += escaped;
        }
    }
    return result;
}

} // namespace

Result<SettingsFile> SettingsFile::read(const QString &path)
{
    SettingsFile file;
    QFile input(path);
    // A missing file is no error: it reads as empty, as on a first run.
    if (!input.exists())
        return file;
    if (!input.open(QIODevice::ReadOnly))
        return Error{errorDomain, int(input.error()), input.errorString(), path};
    // Splitting on '\n' and dropping a trailing '\r' accepts CRLF files; write puts back '\n'
    // only.
    for (QByteArray line : input.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        // A key line needs at least one character before '=', so "=x" is rejected; one malformed
        // line fails the whole read.
        const bool wellFormed = isComment(trimmed) ? true
            : isSection(trimmed)                   ? trimmed.endsWith(']')
                                                   : trimmed.indexOf('=') > 0;
        if (!wellFormed)
            return Error{errorDomain, malformed, QStringLiteral("not an INI file"), path};
        file.lines_.append(line);
    }
    // Trailing blank lines are dropped so that the newline write appends does not pile up blank
    // lines.
    while (!file.lines_.isEmpty() && file.lines_.back().trimmed().isEmpty())
        file.lines_.removeLast();
    return file;
}

qsizetype SettingsFile::lineOf(std::string_view key) const
{
    // Keys before the first section belong to [General], as they do for QSettings.
    bool inGeneral = true;
    qsizetype found = -1;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QByteArray trimmed = lines_[i].trimmed();
        if (isSection(trimmed))
            inGeneral = trimmed == QByteArray(generalSection.data(), qsizetype(generalSection.size()));
        else if (inGeneral && !isComment(trimmed)
            && keyOf(trimmed) == QByteArrayView(key.data(), qsizetype(key.size())))
            found = i; // the last one counts
    }
    return found;
}

bool SettingsFile::contains(std::string_view key) const
{
    return lineOf(key) >= 0;
}

std::optional<QString> SettingsFile::value(std::string_view key) const
{
    const qsizetype line = lineOf(key);
    if (line < 0)
        return std::nullopt;
    // The value is everything after the first '=', so "a=b=c" gives "b=c".
    return decoded(lines_[line].mid(lines_[line].indexOf('=') + 1));
}

void SettingsFile::setValue(std::string_view key, const QString &text)
{
    const QByteArray line = QByteArray(key.data(), qsizetype(key.size())) + '=' + encoded(text);
    // Replacing in place keeps the key's position; earlier duplicates stay in the file.
    if (const qsizetype existing = lineOf(key); existing >= 0) {
        lines_[existing] = line;
        return;
    }
    const QByteArray header(generalSection.data(), qsizetype(generalSection.size()));
    qsizetype section = -1;
    for (qsizetype i = 0; i < lines_.size() && section < 0; ++i)
        if (lines_[i].trimmed() == header)
            section = i;
    if (section < 0) {
        // Putting the header first also places any keys before the first section under it, where
        // lineOf already counted them.
        lines_.prepend(header);
        section = 0;
    }
    // After the section's last line, before the next section.
    qsizetype end = section + 1;
    while (end < lines_.size() && !isSection(lines_[end].trimmed()))
        ++end;
    // Steps back over blank lines so that the new key follows the section's last entry: in
    // "[General]", "a=1", "", "[Other]" it goes in at index 2, before the blank line.
    while (end > section + 1 && lines_[end - 1].trimmed().isEmpty())
        --end;
    lines_.insert(end, line);
}

Status SettingsFile::write(const QString &path) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The lines are joined with '\n' and one more is added at the end.
    if (const std::optional<QString> why = replaceFileWhole(path, lines_.join('\n') + '\n'))
        return Error{errorDomain, int(QFileDevice::WriteError), *why, path};
    return success();
}
