/*
 * Reads the detailed-report CSV of Toggl Track or Clockify into rows. kindOf tells the two apart
 * by the header's titles, and read hands readCsvRows two callbacks: one that finds the columns
 * when the header comes, and one that fills each row. The columns found at the header go to every
 * later line through the captured Columns value. The line callback refuses a line whose rate or
 * duration is unreadable, and leaves the date checks and the taking of the row to
 * ImportReading::take.
 */
#include "import/HostedCsvReader.h"

#include "import/CsvColumns.h"
#include "import/CsvRows.h"
#include "import/FileDates.h"
#include "import/FileNumbers.h"

namespace {

// Each member is a column index as CsvColumns gives it, negative where the header lacks that
// title.
struct Columns {
    int client, project, task, description, billable, startDate, startTime, endDate, endTime, duration, rate;
};

// The titles differ between the two in case ("Start date", "Start Date") and in the duration
// columns; both are matched regardless of case, and Clockify's own duration titles tell them apart.
Columns columnsOf(const CsvColumns &titles, ImportKind kind)
{
    const auto at
        = [&](const char16_t *title) { return titles.index(QStringView(title), Qt::CaseInsensitive); };
    // A rate title starting "Billable rate" is preferred; one starting "Rate" is used only when no
    // title starts so.
    int rate = titles.indexStartingWith(u"Billable rate");
    if (rate < 0)
        rate = titles.indexStartingWith(u"Rate");
    const int duration = kind == ImportKind::clockify ? at(u"Duration (h)") : at(u"Duration");
    return {at(u"Client"), at(u"Project"), at(u"Task"), at(u"Description"), at(u"Billable"),
        at(u"Start date"), at(u"Start time"), at(u"End date"), at(u"End time"), duration, rate};
}

// After trimming, "No" or "false" in any case, or "0", marks a line not billable; any other text,
// an empty field included, counts as billable.
bool isNotBillable(QStringView text)
{
    text = text.trimmed();
    return text.compare(u"No", Qt::CaseInsensitive) == 0 || text.compare(u"false", Qt::CaseInsensitive) == 0
        || text == u"0";
}

} // namespace

namespace HostedCsvReader {

std::optional<ImportKind> kindOf(const std::vector<QString> &header)
{
    const CsvColumns titles(header);
    const bool hosted = titles.index(u"Project", Qt::CaseInsensitive) >= 0
        && titles.index(u"Start date", Qt::CaseInsensitive) >= 0
        && titles.index(u"Start time", Qt::CaseInsensitive) >= 0;
    if (!hosted)
        return std::nullopt;
    // Toggl's header has neither duration title, so the absence of both means Toggl.
    const bool clockify = titles.index(u"Duration (h)", Qt::CaseInsensitive) >= 0
        || titles.index(u"Duration (decimal)", Qt::CaseInsensitive) >= 0;
    return clockify ? ImportKind::clockify : ImportKind::toggl;
}

ImportFile read(const QString &text, ImportKind kind)
{
    Columns columns{};
    FileDates::LocalTimes times;
    const auto readHeader
        = [&](const std::vector<QString> &header) { columns = columnsOf(CsvColumns(header), kind); };
    const auto readLine = [&](ImportReading &reading, const std::vector<QString> &fields,
                              QStringView lineText, ImportRow row) {
        const auto field = [&](int column) { return CsvColumns::field(fields, column); };
        row.client = field(columns.client).toString();
        row.job = field(columns.project).toString();
        row.task = field(columns.task).toString();
        row.note = field(columns.description).toString();
        // Not billable wins over the rate column: the row gets rate zero even where the file lists
        // a rate. An empty rate on a billable line leaves the rate absent, so the levels in force
        // decide it later.
        if (isNotBillable(field(columns.billable))) {
            row.rate = Decimal();
        } else if (const QStringView rate = field(columns.rate).trimmed(); !rate.isEmpty()) {
            row.rate = FileNumbers::amount(rate);
            if (!row.rate) {
                reading.refuse(row.line, lineText, RefusalReason::badNumber);
                return;
            }
        }
        const std::optional<Timestamp> start
            = times.dateAndTime(field(columns.startDate), field(columns.startTime));
        bool stopRead = true;
        // With an end date or end time given, both are read, and a failure sets stopRead false,
        // which take refuses as a bad date. Only when both are empty is the duration used, as the
        // start plus its seconds.
        if (!field(columns.endDate).trimmed().isEmpty() || !field(columns.endTime).trimmed().isEmpty()) {
            row.stop = times.dateAndTime(field(columns.endDate), field(columns.endTime));
            stopRead = row.stop.has_value();
        } else if (const QStringView duration = field(columns.duration).trimmed(); !duration.isEmpty()) {
            const std::optional<double> seconds = FileDates::durationSeconds(duration);
            if (!seconds) {
                reading.refuse(row.line, lineText, RefusalReason::badNumber);
                return;
            }
            // With no readable start the stop stays unset; take then refuses the line for its
            // start.
            if (start)
                row.stop = start->addingSeconds(*seconds);
        }
        // A line with neither end nor duration goes in as running, without a stop.
        reading.take(std::move(row), lineText, start, stopRead);
    };
    return readCsvRows(kind, text, u',', readHeader, readLine);
}

} // namespace HostedCsvReader
