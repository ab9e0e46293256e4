/*
 * Reads the program's own CSV export back into rows, finding each column by its title in English,
 * German or the current language, so an export made in any of them can be read. The header
 * callback fills a column array indexed by the Column enum. The line callback reads names, billing
 * and times through that array before handing the row to ImportReading::take. The field separator
 * is guessed from the file's first line.
 */
#include "import/OwnCsvReader.h"

#include "import/CsvColumns.h"
#include "import/CsvLines.h"
#include "import/CsvRows.h"
#include "import/FileDates.h"
#include "import/FileNumbers.h"
#include "shared/TextTable.h"
#include "util/Localization.h"

#include <array>
#include <string_view>

namespace {

// The order must match titleKeys, and columnCount, kept last, sizes both arrays.
enum Column {
    start,
    stop,
    surchargeTime,
    deductionTime,
    rate,
    surchargeMoney,
    deductionMoney,
    task,
    job,
    client,
    address,
    note,
    columnCount
};

constexpr std::array<std::string_view, columnCount> titleKeys = {
    "CSV_EXPORT_SPALTE_STARTZEIT",
    "CSV_EXPORT_SPALTE_STOPZEIT",
    "CSV_EXPORT_SPALTE_ZUSCHLAG_ZEIT",
    "CSV_EXPORT_SPALTE_ABZUG_ZEIT",
    "CSV_EXPORT_SPALTE_STUNDENSATZ",
    "CSV_EXPORT_SPALTE_ZUSCHLAG_GELD",
    "CSV_EXPORT_SPALTE_ABZUG_GELD",
    "CSV_EXPORT_SPALTE_AUFGABE",
    "CSV_EXPORT_SPALTE_AUFTRAG",
    "CSV_EXPORT_SPALTE_AUFTRAGGEBER",
    "CSV_EXPORT_SPALTE_ADRESSE",
    "CSV_EXPORT_SPALTE_NOTIZ",
};

// Where each column stands: found by its title in any of the languages the program speaks, or by
// its key, which is the title of a language without a text for it.
std::array<int, columnCount> columnsOf(const std::vector<QString> &header)
{
    // Both tables are loaded once, on the first call, and reused for every later header.
    static const std::array<QHash<QString, QString>, 2> tables
        = {TextTable::load(QStringLiteral("en")), TextTable::load(QStringLiteral("de"))};
    const CsvColumns columns(header);
    std::array<int, columnCount> found{};
    for (int c = 0; c < columnCount; ++c) {
        const QString key = QString::fromLatin1(titleKeys[std::size_t(c)]);
        // The key itself is tried first, then the English, German and current titles; the first
        // column found is kept, and an empty title is never looked up.
        found[std::size_t(c)] = columns.index(key);
        for (const QString &title :
            {tables[0].value(key), tables[1].value(key), Localization::text(titleKeys[std::size_t(c)])})
            if (found[std::size_t(c)] < 0 && !title.isEmpty())
                found[std::size_t(c)] = columns.index(title);
    }
    return found;
}

// A surcharge or deduction from its time column or its money column; false when one is no number.
bool readAmount(
    const std::vector<QString> &fields, int timeColumn, int moneyColumn, std::optional<ImportAmount> &amount)
{
    // The time column is read before the money one, so when both hold a number the money amount
    // replaces the time one. When both are empty the amount stays absent.
    for (const bool time : {true, false}) {
        const QStringView text = CsvColumns::field(fields, time ? timeColumn : moneyColumn).trimmed();
        if (text.isEmpty())
            continue;
        const std::optional<Decimal> value = FileNumbers::amount(text);
        if (!value)
            return false;
        amount = ImportAmount{*value, time};
    }
    return true;
}

} // namespace

namespace OwnCsvReader {

bool recognises(const std::vector<QString> &header)
{
    const std::array<int, columnCount> columns = columnsOf(header);
    // Start, stop and job are the titles required; the others may be missing.
    return columns[start] >= 0 && columns[stop] >= 0 && columns[job] >= 0;
}

ImportFile read(const QString &text)
{
    std::array<int, columnCount> columns{};
    FileDates::LocalTimes times;
    const auto readHeader = [&](const std::vector<QString> &header) { columns = columnsOf(header); };
    const auto readLine = [&](ImportReading &reading, const std::vector<QString> &fields,
                              QStringView lineText, ImportRow row) {
        const auto field = [&](Column c) { return CsvColumns::field(fields, columns[std::size_t(c)]); };
        row.client = field(client).toString();
        row.job = field(job).toString();
        row.task = field(task).toString();
        row.note = field(note).toString();
        row.clientNote = field(address).toString();
        // Billing counts as stated only when all five billing columns are present; empty cells in
        // them then mean no rate or amount rather than the levels in force.
        row.statesBilling = columns[rate] >= 0 && columns[surchargeTime] >= 0 && columns[surchargeMoney] >= 0
            && columns[deductionTime] >= 0 && columns[deductionMoney] >= 0;
        if (const QStringView rateText = field(rate).trimmed(); !rateText.isEmpty()) {
            // The rate goes straight to the canonical decimal reading, without FileNumbers'
            // handling of ',' and currency signs that the surcharge and deduction amounts get.
            row.rate = Decimal::fromString(rateText.toString().toStdString());
            if (!row.rate) {
                reading.refuse(row.line, lineText, RefusalReason::badNumber);
                return;
            }
        }
        // A bad number in either amount refuses the line before any date is read.
        if (!readAmount(fields, columns[surchargeTime], columns[surchargeMoney], row.surcharge)
            || !readAmount(fields, columns[deductionTime], columns[deductionMoney], row.deduction)) {
            reading.refuse(row.line, lineText, RefusalReason::badNumber);
            return;
        }
        // An empty stop means a running record and counts as read; a stop that is given but
        // unreadable makes take refuse the line as a bad date.
        const QStringView stopText = field(stop).trimmed();
        if (!stopText.isEmpty())
            row.stop = times.dateAndTime(stopText);
        const bool stopRead = stopText.isEmpty() || row.stop.has_value();
        const std::optional<Timestamp> startTime = times.dateAndTime(field(start));
        reading.take(std::move(row), lineText, startTime, stopRead);
    };
    return readCsvRows(
        ImportKind::csv, text, CsvLines::separatorOf(CsvLines::firstLine(text)), readHeader, readLine);
}

} // namespace OwnCsvReader
