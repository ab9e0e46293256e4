/*
 * Turns a published JSON object into widget rows. The record summaries listed under the eintraege
 * key become rows field by field, and each row gets a start/stop command URL only when its
 * identifier passes the character check below.
 */
#include "widget/WidgetRows.h"

#include "shared/CommandUrl.h"
#include "shared/SharedSuite.h"

namespace WidgetRows {

bool isSafeIdentifier(const QString &identifier)
{
    if (identifier.isEmpty())
        return false;
    for (QChar c : identifier) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        // Only ASCII ranges are tested. For example, "a1-b" passes, "a b" fails at the blank, and
        // any non-ASCII letter fails.
        if (!plain && u != u'-' && u != u'_' && u != u'.' && u != u'~')
            return false;
    }
    return true;
}

std::optional<QList<WidgetRow>> from(const QJsonObject &publication)
{
    const std::optional<SharedSuite::Rows> summaries
        = SharedSuite::rows(publication, SharedSuite::Key::eintraege);
    // No list under the key gives no rows at all, which is kept apart from an empty list so the
    // presenter can report the publication as missing.
    if (!summaries)
        return std::nullopt;
    QList<WidgetRow> rows;
    rows.reserve(summaries->size());
    for (const QStringList &summary : *summaries) {
        using namespace SharedSuite::RecordSummary;
        const auto at = [&summary](int index) { return summary.value(index); };
        WidgetRow row{at(startDateAndTime), at(stopDateAndTime), at(durationText), at(clientName),
            at(jobName), at(taskName), std::nullopt};
        // A failing identifier leaves startStopUrl empty, and the window turns that into a
        // disabled button.
        if (const QString identifier = at(uniqueIdentifier); isSafeIdentifier(identifier))
            row.startStopUrl = CommandUrl::startStopRecord(identifier);
        rows.append(row);
    }
    return rows;
}

} // namespace WidgetRows
