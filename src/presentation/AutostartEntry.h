#pragma once

#include "util/Result.h"

#include <QString>

// The XDG autostart entry that starts the menu-bar helper at login:
// "$XDG_CONFIG_HOME/autostart/chronell-helper.desktop".
class AutostartEntry {
public:
    // `helperCommand`: the program the entry starts, a name on the PATH or an absolute path.
    explicit AutostartEntry(
        QString helperCommand = QStringLiteral("chronell-helper"), QString autostartFolder = defaultFolder());

    static QString defaultFolder();
    QString filePath() const;

    bool exists() const;
    // Writes the entry whole or not at all (on), or removes it (off; no entry is fine).
    Status setEnabled(bool enabled);

    // The entry's text.
    QByteArray contents() const;

private:
    QString helperCommand_;
    QString folder_;
};
