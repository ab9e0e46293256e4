#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

// The data chronell publishes for chronell-widget, and the one place both programs learn its form.
// Header-only and Qt Core only, so that the widget includes it without linking any chronell library.
//
// Storage: one JSON file named after the application-group suite in the user's configuration folder,
// $XDG_CONFIG_HOME/Q2W9RM4XH3.group.com.orlwenapps.chronell.json, holding one object:
//   "eintraege"  array of record summaries, each an array of 11 strings (RecordSummary indices)
//   "auftraege"  array of job summaries, each an array of 4 strings (JobSummary indices)
//   "startzeit", "stopzeit", "auftrag", "aufgabe"  strings
// chronell replaces the whole file at once (a temporary file renamed over it), so a reader sees one
// publication or the next, never a part of one. A key may be missing; readers take what is there.
namespace SharedSuite {

inline constexpr char suiteName[] = "Q2W9RM4XH3.group.com.orlwenapps.chronell";

namespace Key {
inline constexpr QLatin1String eintraege("eintraege");
inline constexpr QLatin1String auftraege("auftraege");
inline constexpr QLatin1String startzeit("startzeit");
inline constexpr QLatin1String stopzeit("stopzeit");
inline constexpr QLatin1String auftrag("auftrag");
inline constexpr QLatin1String aufgabe("aufgabe");
} // namespace Key

// What each text of a record summary holds; times are the rounded ones, empty while absent.
namespace RecordSummary {
enum : int {
    uniqueIdentifier,
    jobName,
    taskName,
    startDate,
    startTime,
    startDateAndTime,
    stopDate,
    stopTime,
    stopDateAndTime,
    clientName,
    durationText,
    length
};
} // namespace RecordSummary

namespace JobSummary {
enum : int { uniqueIdentifier, name, clientName, note, length };
} // namespace JobSummary

using Rows = QList<QStringList>;

inline QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QLatin1String(suiteName) + QLatin1String(".json");
}

// The published object; empty when the file is missing or holds no JSON object.
inline QJsonObject read(const QString &path = filePath())
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The rows under a key, or nothing when the key holds no list. A row that is not a list of texts
// reads as an empty row, and a text that is not a string as the empty text.
inline std::optional<Rows> rows(const QJsonObject &suite, QLatin1String key)
{
    const QJsonValue value = suite.value(key);
    if (!value.isArray())
        return std::nullopt;
    Rows result;
    const QJsonArray array = value.toArray();
    result.reserve(array.size());
    for (const QJsonValue &row : array) {
        QStringList texts;
        for (const QJsonValue &text : row.toArray())
            texts.append(text.toString());
        result.append(texts);
    }
    return result;
}

} // namespace SharedSuite
