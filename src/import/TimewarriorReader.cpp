/*
 * Reads a Timewarrior export line by line rather than as one JSON document. Each line that holds
 * an interval is parsed on its own, turned into a row through the tag mapping, and handed to
 * ImportReading, which collects the rows and refusals. Blank lines and lines that are only the
 * array's brackets are skipped. Keys come from the interval's start text, not from a hash of the
 * row.
 */
#include "import/TimewarriorReader.h"

#include "import/FileDates.h"
#include "import/ImportReading.h"
#include "import/SourceKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One line of the export: an interval, followed by a comma unless it is the last.
std::optional<QJsonObject> intervalOf(QStringView line)
{
    // The comma that separates array elements is dropped so the line parses as a standalone
    // object.
    if (line.endsWith(u','))
        line.chop(1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QStringList tagsOf(const QJsonObject &interval)
{
    QStringList tags;
    for (const QJsonValue &tag : interval.value(QLatin1String("tags")).toArray())
        tags << tag.toString();
    return tags;
}

} // namespace

namespace TimewarriorReader {

bool recognises(QStringView text)
{
    text = text.trimmed();
    return text.startsWith(u'[');
}

ImportFile read(const QString &text, const TagMapping &mapping)
{
    ImportReading reading(ImportKind::timew);
    int number = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++number;
        const QStringView content = line.trimmed();
        // Every line is counted, skipped ones included, so row and refusal numbers match the
        // file's own lines.
        if (content.isEmpty() || content == u"[" || content == u"]")
            continue;
        const std::optional<QJsonObject> interval = intervalOf(content);
        const QJsonValue start = interval ? interval->value(QLatin1String("start")) : QJsonValue();
        // An interval without a start string has no place in time, so its line is refused rather
        // than read.
        if (!interval || !start.isString()) {
            reading.refuse(number, content, RefusalReason::badFields);
            continue;
        }
        const QStringList tags = tagsOf(*interval);
        reading.noteTags(int(tags.size()));
        ImportRow row;
        row.line = number;
        row.client = TagMapping::tagAt(tags, mapping.client);
        row.job = TagMapping::tagAt(tags, mapping.job);
        row.task = TagMapping::tagAt(tags, mapping.task);
        row.note = interval->value(QLatin1String("annotation")).toString();
        row.sourceKey = SourceKeys::keyed(ImportKind::timew, start.toString());
        const QJsonValue end = interval->value(QLatin1String("end"));
        // A missing end means the interval is running. An end that does not parse leaves stop
        // empty and stopRead false, which tells take that the end was unreadable rather than
        // absent.
        if (!end.isUndefined())
            row.stop = FileDates::compactUtc(end.toString());
        const bool stopRead = end.isUndefined() || row.stop.has_value();
        reading.take(std::move(row), content, FileDates::compactUtc(start.toString()), stopRead);
    }
    return reading.finish();
}

} // namespace TimewarriorReader
