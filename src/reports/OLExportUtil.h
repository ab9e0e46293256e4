#pragma once

#include "reports/ReportChoices.h"
#include "util/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>

class OLEintrag;
class QIODevice;

// The CSV export of records. The file is UTF-8 without a byte-order mark; lines end in a single CR;
// the first line holds the 14 column titles, then one line per record in the order given. Every
// field, the last included, is followed by the separator; a present value is quoted after
// escapeForCSV, an absent one is written as nothing. No state beyond the user settings.
namespace OLExportUtil {

// "," while the setting seperatorComma is on, ";" otherwise; read afresh at every call.
QString csvSeperator(const ReportChoices &choices);

// Every line feed replaced by ", "; nothing for nothing.
std::optional<QString> removeLinebreaks(const std::optional<QString> &string);

// The quoted form of one value: line feeds as ", ", double quotes as apostrophes, carriage returns
// kept, then enclosed in double quotes.
QString escapeForCSV(const QString &string);

// Appends the header line, CR included: the localised titles, neither quoted nor escaped.
void csvExportKopfzeile(QByteArray &exportString, const ReportChoices &choices);
// Appends the record's line, CR included, with the separator and the form of hours of `choices`.
void csvExportDaten(const OLEintrag &eintrag, QByteArray &exportString, const ReportChoices &choices);

// The whole file: the header, then one line per record in the order given.
QByteArray csvExportText(std::span<OLEintrag *const> eintraege, const ReportChoices &choices);

// Writes the text to the file, replacing it atomically; a failed write leaves the file as it was.
Status schreibeCSVText(const QByteArray &text, const QString &datei);

// Builds the whole text and writes it to the file (atomically) or to an open device (standard output).
Status schreibeCSVExportFuerEintraege(
    std::span<OLEintrag *const> eintraege, const QString &datei, const ReportChoices &choices);
Status schreibeCSVExportFuerEintraege(
    std::span<OLEintrag *const> eintraege, QIODevice &geraet, const ReportChoices &choices);

} // namespace OLExportUtil
