/*
 * Writes or removes the desktop file that starts the helper at login. contents() fills a fixed
 * template with the helper command, quoted for the Exec key. setEnabled(true) creates the folder
 * and replaces the file whole; setEnabled(false) deletes the file if it is there.
 */
#include "presentation/AutostartEntry.h"

#include "util/CompleteWrite.h"
#include "util/Localization.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

const QString errorDomain = QStringLiteral("AutostartEntry");

// The Exec key's quoting: an argument with a reserved character goes in double quotes, inside
// which '"', '`', '$' and '\' are escaped; a desktop file's string escaping then doubles each '\'.
QString execArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted as well, so it stays one empty argument and does not vanish.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    if (!needsQuotes)
        return argument;
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // The second escaping step: for example a$b becomes "a\$b" after quoting, and "a\\$b" once
    // each backslash is doubled.
    return quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
}

// Every failure carries the same user message, with the path and the reason as detail.
Error failure(const QString &path, const QString &reason)
{
    return Error{
        errorDomain, 1, Localization::text("AUTOSTART_NOT_CHANGED"), path + QStringLiteral(": ") + reason};
}

} // namespace

AutostartEntry::AutostartEntry(QString helperCommand, QString autostartFolder)
    : helperCommand_(std::move(helperCommand))
    , folder_(std::move(autostartFolder))
{
}

QString AutostartEntry::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart");
}

QString AutostartEntry::filePath() const
{
    // The file name is fixed, so enabling twice overwrites the same entry.
    return QDir(folder_).filePath(QStringLiteral("chronell-helper.desktop"));
}

bool AutostartEntry::exists() const
{
    return QFile::exists(filePath());
}

Status AutostartEntry::setEnabled(bool enabled)
{
    const QString path = filePath();
    // Removing an entry that does not exist counts as success.
    if (!enabled) {
        QFile entry(path);
        if (entry.exists() && !entry.remove())
            return failure(path, entry.errorString());
        return success();
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder_))
        return failure(folder_, QStringLiteral("the folder cannot be created"));
    // replaceFileWhole gives a reason text on failure and none on success.
    if (const std::optional<QString> why = replaceFileWhole(path, contents()))
        return failure(path, *why);
    return success();
}

QByteArray AutostartEntry::contents() const
{
    // Only the Exec line varies, and the text is returned as UTF-8.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Chronell Helper\n"
                          "Comment=Quick commands for Chronell\n"
                          "Exec=%1\n"
                          "Icon=chronell\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(helperCommand_))
        .toUtf8();
}
