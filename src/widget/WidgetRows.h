#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// What the widget lists: one row per record summary that chronell published, in its order.
struct WidgetRow {
    QString start; // rounded start, short date and time
    QString stop; // empty while the record runs
    QString duration;
    QString client;
    QString job;
    QString task;
    // The URL that starts or stops the record; none when its identifier may not go into a URL.
    std::optional<QString> startStopUrl;

    bool running() const { return stop.isEmpty(); }
    friend bool operator==(const WidgetRow &, const WidgetRow &) = default;
};

namespace WidgetRows {

// Whether a published identifier may be sent: not empty, and only letters, digits and "-", "_",
// ".", "~" of ASCII (no blank, control character, "?", "#", "%", "/", "&", ...). A record's
// identifier is a UUID; anything else in the file did not come from chronell.
bool isSafeIdentifier(const QString &identifier);

// The rows of a publication; none when it holds no list of record summaries (no file yet, or not
// ours). A summary shorter than its full form shows the texts it lacks as empty fields.
std::optional<QList<WidgetRow>> from(const QJsonObject &publication);

} // namespace WidgetRows
