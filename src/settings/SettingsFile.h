#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

// The text of the user settings file: an INI file whose [General] section holds one "key=value" line
// per setting. Reading and writing go through the file every time, never through a cache, so that a
// change another program made in between is always seen. Lines this program does not know (other
// sections and keys, comments) are kept as they are.
class SettingsFile {
public:
    // The file's lines; no file reads as an empty file. A file that is not INI text is an error.
    static Result<SettingsFile> read(const QString &path);

    bool contains(std::string_view key) const;
    std::optional<QString> value(std::string_view key) const;
    void setValue(std::string_view key, const QString &text);

    // Replaces the file as a whole (a reader sees the old or the new file, never a part), creating its
    // folder when needed.
    Status write(const QString &path) const;

    // The failure of read() for a file that is not INI text.
    static constexpr int malformed = 1;

private:
    // The index of the key's line in the [General] section, or -1.
    qsizetype lineOf(std::string_view key) const;

    QList<QByteArray> lines_;
};
