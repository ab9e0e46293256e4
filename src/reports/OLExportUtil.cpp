/*
 * Writes records as CSV: a title line of 14 localized column keys, then one line per record in the
 * same order, with ";" or "," as the separator by the user's choice. csvExportText builds the
 * whole text in memory first. Only then is it handed whole to a file or a device, so a failure is
 * reported as a single Error carrying where and why.
 */
#include "reports/OLExportUtil.h"

#include "model/EntityLayout.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "reports/CsvLineWriter.h"
#include "util/CompleteWrite.h"
#include "util/DecimalFormatting.h"
#include "util/Localization.h"

#include <QIODevice>

#include <array>
#include <string_view>

namespace {

const QString errorDomain = QStringLiteral("CSV");
enum ErrorCode { WriteFailed = 1 };

Error writeFailed(const QString &where, const QString &why)
{
    return Error{errorDomain, WriteFailed, Localization::text("CSV_EXPORT_ERROR_WRITE"),
        where + QStringLiteral(": ") + why};
}

// The order of these keys must match the order of the fields written by csvExportDaten, since the
// lines carry no names.
constexpr std::array<std::string_view, 14> columnTitleKeys = {
    "CSV_EXPORT_SPALTE_STARTZEIT",
    "CSV_EXPORT_SPALTE_STOPZEIT",
    "CSV_EXPORT_SPALTE_ZUSCHLAG_ZEIT",
    "CSV_EXPORT_SPALTE_ABZUG_ZEIT",
    "CSV_EXPORT_SPALTE_DAUER",
    "CSV_EXPORT_SPALTE_STUNDENSATZ",
    "CSV_EXPORT_SPALTE_ZUSCHLAG_GELD",
    "CSV_EXPORT_SPALTE_ABZUG_GELD",
    "CSV_EXPORT_SPALTE_UMSATZ",
    "CSV_EXPORT_SPALTE_AUFGABE",
    "CSV_EXPORT_SPALTE_AUFTRAG",
    "CSV_EXPORT_SPALTE_AUFTRAGGEBER",
    "CSV_EXPORT_SPALTE_ADRESSE",
    "CSV_EXPORT_SPALTE_NOTIZ",
};

// A line is about 150 bytes with names and a short note; reserving a little more for every record
// builds the whole file without growing the buffer.
constexpr qsizetype bytesPerLineEstimate = 192;

enum class AmountKind { time, money };

char separatorCharacter(const ReportChoices &choices)
{
    return choices.commaSeparator ? ',' : ';';
}

// A stored text exactly as stored: absent stays absent, so a present empty text is a field of its own.
const QString *storedText(const OLEntity *object, int attribute)
{
    if (!object)
        return nullptr;
    // std::get_if gives null when the attribute holds no text, so a missing value and a null
    // object both end as an absent field.
    return std::get_if<QString>(&object->primitiveValue(attribute));
}

void writeStoredText(CsvLineWriter &line, const OLEntity *object, int attribute)
{
    if (const QString *value = storedText(object, attribute))
        line.text(*value);
    else
        line.absent();
}

// A surcharge or deduction goes to the time column or to the money column by its effective type.
void writeAmount(CsvLineWriter &line, const std::optional<Decimal> &amount,
    const std::optional<std::int32_t> &type, AmountKind column)
{
    // An absent type counts as 0, the money column; type 1 is time, and any other type fills
    // neither. A surcharge of 15 with type 1 fills the time column and leaves the money column
    // absent.
    const std::int32_t effectiveType = type.value_or(0);
    const bool belongsHere = column == AmountKind::time ? effectiveType == 1 : effectiveType == 0;
    if (amount && belongsHere)
        line.text(decimalNumberToString(amount));
    else
        line.absent();
}

} // namespace

namespace OLExportUtil {

QString csvSeperator(const ReportChoices &choices)
{
    return QString(QLatin1Char(separatorCharacter(choices)));
}

// Only "\n" becomes ", ", so "Street 1\nTown" reads "Street 1, Town"; an absent text stays absent.
std::optional<QString> removeLinebreaks(const std::optional<QString> &string)
{
    if (!string)
        return std::nullopt;
    QString copy = *string;
    copy.replace(QLatin1Char('\n'), QLatin1String(", "));
    return copy;
}

QString escapeForCSV(const QString &string)
{
    // The text is wrapped in double quotes around what appendEscapedForCsv adds, then decoded back
    // from UTF-8.
    QByteArray escaped;
    escaped.append('"');
    appendEscapedForCsv(escaped, string);
    escaped.append('"');
    return QString::fromUtf8(escaped);
}

void csvExportKopfzeile(QByteArray &exportString, const ReportChoices &choices)
{
    CsvLineWriter line(exportString, separatorCharacter(choices));
    for (std::string_view key : columnTitleKeys)
        line.title(Localization::text(key));
    line.endLine();
}

void csvExportDaten(const OLEintrag &eintrag, QByteArray &exportString, const ReportChoices &choices)
{
    const bool decimalTime = choices.decimalHours;
    CsvLineWriter line(exportString, separatorCharacter(choices));

    if (const std::optional<Timestamp> start = eintrag.gerundeteStartZeit())
        line.dateAndTime(*start);
    else
        line.absent();
    if (const std::optional<Timestamp> stop = eintrag.gerundeteStopZeit())
        line.dateAndTime(*stop);
    else
        line.absent();

    // The effective surcharge and deduction are read once and each written twice, once into its
    // time column and once into its money column; writeAmount leaves at least one of the two
    // absent.
    const std::optional<Decimal> zuschlag = eintrag.effektiverZuschlag();
    const std::optional<std::int32_t> zuschlagTyp = eintrag.effektiverZuschlagTyp();
    const std::optional<Decimal> abzug = eintrag.effektiverAbzug();
    const std::optional<std::int32_t> abzugTyp = eintrag.effektiverAbzugTyp();
    writeAmount(line, zuschlag, zuschlagTyp, AmountKind::time);
    writeAmount(line, abzug, abzugTyp, AmountKind::time);

    // The clock form is totalHoursStringForExport, written without a QString per line.
    if (decimalTime)
        line.text(eintrag.totalHoursDecimalStringForExport());
    else
        line.durationForExport(eintrag.totalSeconds());

    // The hourly rate is written as plain ASCII Decimal text whatever the decimalHours choice,
    // while the revenue below follows that choice.
    if (const std::optional<Decimal> rate = eintrag.effektiverStundensatz())
        line.ascii(rate->toString());
    else
        line.absent();

    writeAmount(line, zuschlag, zuschlagTyp, AmountKind::money);
    writeAmount(line, abzug, abzugTyp, AmountKind::money);

    line.text(decimalTime ? eintrag.totalRevenueDecimalString() : eintrag.totalRevenueString());

    // The client comes through the job, not through the record's own client link.
    const OLAuftrag *auftrag = eintrag.auftrag();
    const OLAuftraggeber *auftraggeber = auftrag ? auftrag->auftraggeber() : nullptr;
    // The fields come out in title order: task, job, client, the client's note in the address
    // column, then the record's own note.
    writeStoredText(line, eintrag.aufgabe(), EntityLayout::name);
    writeStoredText(line, auftrag, EntityLayout::name);
    writeStoredText(line, auftraggeber, EntityLayout::name);
    writeStoredText(line, auftraggeber, EntityLayout::notiz);
    writeStoredText(line, &eintrag, EntityLayout::notiz);
    line.endLine();
}

QByteArray csvExportText(std::span<OLEintrag *const> eintraege, const ReportChoices &choices)
{
    QByteArray text;
    // The estimate is one per record plus one for the title line: 10 records reserve 192 × 11 =
    // 2112 bytes.
    text.reserve(bytesPerLineEstimate * qsizetype(eintraege.size() + 1));
    csvExportKopfzeile(text, choices);
    for (const OLEintrag *eintrag : eintraege)
        csvExportDaten(*eintrag, text, choices);
    return text;
}

Status schreibeCSVText(const QByteArray &text, const QString &datei)
{
    // replaceFileWhole returns a reason only on failure; that reason and the file name go into the
    // Error's detail.
    if (const std::optional<QString> why = replaceFileWhole(datei, text))
        return writeFailed(datei, *why);
    return success();
}

Status schreibeCSVExportFuerEintraege(
    std::span<OLEintrag *const> eintraege, const QString &datei, const ReportChoices &choices)
{
    return schreibeCSVText(csvExportText(eintraege, choices), datei);
}

Status schreibeCSVExportFuerEintraege(
    std::span<OLEintrag *const> eintraege, QIODevice &geraet, const ReportChoices &choices)
{
    const QByteArray text = csvExportText(eintraege, choices);
    // The device version writes the same text but reports the device's own error string under the
    // place name "output".
    if (!writeCompletely(geraet, text))
        return writeFailed(QStringLiteral("output"), geraet.errorString());
    return success();
}

} // namespace OLExportUtil
