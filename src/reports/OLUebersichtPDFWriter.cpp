#include "reports/OLUebersichtPDFWriter.h"

#include "model/OLAuftrag.h"
#include "model/OLEintrag.h"
#include "reports/PdfFonts.h"
#include "reports/PdfGeometry.h"
#include "reports/PdfTableGrid.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "util/Localization.h"
#include "util/PeriodBounds.h"

#include <algorithm>

namespace {

using PdfGeometry::pageHeight;
using PdfGeometry::tableLeft;
using PdfGeometry::tableRight;

// A row whose note would reach below this line after the heading moves to the next page.
constexpr double rowBreakY = 756.851;

// The heading block's title lines: the title right-aligned left of the table, the value beside it.
constexpr double headingTitleX = 28.346;
constexpr double headingTitleWidth = 162.992;
constexpr double headingValueX = 198.425;
constexpr double headingValueWidth = 368.504;

// The user's choices are read at each use, as the report is drawn.
const OLBenutzerEinstellungen &settings()
{
    return OLBenutzerEinstellungen::sharedInstance();
}

} // namespace

// The state of one report body while it is drawn.
struct OLUebersichtPDFWriter::Bericht {
    explicit Bericht(OLUebersichtPDFWriter &writer, double y)
        : writer(writer)
        , y(y)
    {
    }

    OLUebersichtPDFWriter &writer;
    double y;
    const QFont font = PdfFonts::systemFont(8);
    PdfRowTexts::Sums woche;
    PdfRowTexts::Sums gruppe;
    Gruppe aktuelleGruppe;
    bool kopfGeschrieben = false;
    bool hatVorgaenger = false;
    std::optional<Timestamp> vorherigerStart;
    int schattierung = 0;

    void neueSeite()
    {
        y = writer.erzeugeNeueSeite();
        schattierung = 0;
    }

    void schreibeZwischensumme()
    {
        const bool dezimal = settings().zeitFormatDezimal();
        y = writer.schreibeZwischensummeErtrag(woche.revenueText(), woche.hoursText(dezimal), y);
    }

    double schreibeSumme()
    {
        const bool dezimal = settings().zeitFormatDezimal();
        return writer.schreibeAufsummiertenErtrag(gruppe.revenueText(), gruppe.hoursText(dezimal), y);
    }

    bool wocheEndetVor(const OLEintrag &eintrag) const
    {
        const std::optional<Timestamp> start = eintrag.startZeit();
        return hatVorgaenger && vorherigerStart && start && endOfTheWeek(*vorherigerStart) < *start;
    }

    // Every group starts on a page of its own, numbered 1.
    void schliesseGruppe()
    {
        schreibeZwischensumme();
        schreibeSumme();
        gruppe.clear();
        writer.seitennummer = 0;
        neueSeite();
        woche.clear();
    }

    void schreibeKopf(const OLEintrag &eintrag, const std::optional<Gruppe> &schluessel)
    {
        aktuelleGruppe = schluessel.value_or(Gruppe());
        kopfGeschrieben = true;
        woche.clear();
        y = writer.schreibeTabellenKopfAnXPosition(tableLeft, y, font, tableRight, pageHeight - y, eintrag);
    }

    void folgeGruppe(const OLEintrag &eintrag)
    {
        const std::optional<Gruppe> schluessel = writer.gruppeVon(eintrag);
        if (!kopfGeschrieben) {
            schreibeKopf(eintrag, schluessel);
        } else if (schluessel && *schluessel != aktuelleGruppe) {
            schliesseGruppe();
            schreibeKopf(eintrag, schluessel);
        }
    }

    void schreibeEintrag(const OLEintrag &eintrag)
    {
        if (wocheEndetVor(eintrag)) {
            schreibeZwischensumme();
            woche.clear();
        }
        // The note is measured across the page, so a long one moves its row on before it is drawn.
        const double notizHoehe = writer
                                      .berechneTextBoxFuerString(eintrag.notiz(), font,
                                          QSizeF(PdfGeometry::pageWidth - 60, pageHeight - 30 - y))
                                      .height();
        if (y + notizHoehe > PdfGeometry::summaryBreakY)
            neueSeite();
        folgeGruppe(eintrag);
        if (y + notizHoehe > rowBreakY)
            neueSeite();

        const bool mitUmsatz = settings().pdfExportRevenue();
        const bool dezimal = settings().zeitFormatDezimal();
        const double top = y;
        writer.zeichneWaagerechteLinieAnYPosition(top, tableLeft, tableRight, PdfTableGrid::ruleWidth);
        const double ende = writer.schreibeTabellenZeile(PdfRowTexts::row(eintrag, mitUmsatz, dezimal),
            writer.vierteSpalte(eintrag), top, font, mitUmsatz);
        if (ende + notizHoehe > PdfGeometry::summaryBreakY) {
            neueSeite();
            y += 2;
        } else {
            y = ende + 2;
            if (schattierung % 2 == 1)
                writer.fuelleRechteckVonStartpunkt(
                    QPointF(tableLeft, top), QPointF(tableRight, y), PdfGeometry::bandColor());
        }

        woche.add(eintrag, dezimal);
        gruppe.add(eintrag, dezimal);
        hatVorgaenger = true;
        vorherigerStart = eintrag.startZeit();
        ++schattierung;
    }

    double schliesseBericht()
    {
        schreibeZwischensumme();
        return schreibeSumme();
    }
};

double OLUebersichtPDFWriter::schreibeEintraege(const std::vector<OLEintrag *> &eintraege, double y, bool)
{
    Bericht bericht(*this, y);
    for (const OLEintrag *eintrag : eintraege)
        bericht.schreibeEintrag(*eintrag);
    return bericht.schliesseBericht();
}

double OLUebersichtPDFWriter::schreibeTabellenKopfAnXPosition(
    double, double y, const QFont &font, double, double, const OLEintrag &eintrag)
{
    const double bandTop = y;
    zeichneWaagerechteLinieAnYPosition(bandTop, tableLeft, tableRight, PdfTableGrid::ruleWidth);
    const double unten = schreibeKopfZeilen(kopfZeilen(eintrag), bandTop + 5, font);
    zeichneWaagerechteLinieAnYPosition(unten + 5, tableLeft, tableRight, PdfTableGrid::ruleWidth);
    fuelleRechteckVonStartpunkt(
        QPointF(tableLeft, bandTop), QPointF(tableRight, unten + 5), PdfGeometry::bandColor());

    const double titelTop = unten + 15;
    zeichneWaagerechteLinieAnYPosition(titelTop, tableLeft, tableRight, PdfTableGrid::ruleWidth);
    const bool mitUmsatz = settings().pdfExportRevenue();
    const PdfRowTexts::Row titel{
        .date = Localization::text("PDF_EXPORT_DATUM"),
        .start = Localization::text("CSV_EXPORT_SPALTE_STARTZEIT"),
        .stop = Localization::text("CSV_EXPORT_SPALTE_STOPZEIT"),
        .deduction = Localization::text("PDF_EXPORT_ABZUG"),
        .surcharge = Localization::text("PDF_EXPORT_ZUSCHLAG"),
        .hours = Localization::text("CSV_EXPORT_SPALTE_DAUER"),
        .revenue = Localization::text("CSV_EXPORT_SPALTE_UMSATZ"),
    };
    const double titelUnten = schreibeTabellenZeile(
        titel, {Localization::text(vierteSpalteTitelSchluessel())}, titelTop, font, mitUmsatz);
    fuelleRechteckVonStartpunkt(
        QPointF(tableLeft, titelTop), QPointF(tableRight, titelUnten + 2), PdfGeometry::bandColor());
    return titelUnten + 2;
}

double OLUebersichtPDFWriter::schreibeKopfZeilen(
    const std::vector<KopfZeile> &zeilen, double y, const QFont &notizFont)
{
    const QFont font = PdfFonts::boldSystemFont(10);
    double unten = y;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        if (i > 0) {
            zeichneWaagerechteLinieAnYPosition(unten + 5, tableLeft, tableRight, PdfTableGrid::ruleWidth);
            y = unten + 10;
        }
        const KopfZeile &zeile = zeilen[i];
        schreibeText(Localization::text(zeile.titelSchluessel), TextAusrichtung::rechts, font, headingTitleX,
            y, headingTitleWidth, pageHeight - y, false);
        unten = schreibeText(zeile.wert, TextAusrichtung::links, font, headingValueX, y, headingValueWidth,
            pageHeight - y, true);
        if (!zeile.notiz.isEmpty())
            unten = schreibeText(zeile.notiz, TextAusrichtung::links, notizFont, headingValueX, unten + 5,
                headingValueWidth, pageHeight - (unten + 5), true);
    }
    return unten;
}

double OLUebersichtPDFWriter::schreibeTabellenZeile(const PdfRowTexts::Row &zellen,
    const QStringList &vierteSpalte, double top, const QFont &font, bool mitUmsatz)
{
    const PdfTableGrid::Columns spalten = PdfTableGrid::columns(mitUmsatz, datumsSpaltenBreite());
    const double textTop = top + PdfTableGrid::cellTop;
    const double maxHoehe = pageHeight - textTop;
    double unten = textTop;
    const auto rechts = [&](const QString &text, PdfTableGrid::Cell zelle) {
        unten = std::max(unten,
            schreibeText(text, TextAusrichtung::rechts, font, zelle.x, textTop, zelle.width, maxHoehe, true));
    };
    rechts(zellen.date, spalten.date);
    rechts(zellen.start, spalten.start);
    rechts(zellen.stop, spalten.stop);
    rechts(zellen.deduction, spalten.deduction);
    rechts(zellen.surcharge, spalten.surcharge);
    rechts(zellen.hours, spalten.hours);
    if (spalten.revenue)
        rechts(zellen.revenue, *spalten.revenue);

    double vierte = textTop;
    for (const QString &text : vierteSpalte)
        vierte = schreibeText(text, TextAusrichtung::links, font, spalten.fourth.x, vierte,
            spalten.fourth.width, pageHeight - vierte, true);
    return std::max(unten, vierte);
}

double OLUebersichtPDFWriter::datumsSpaltenBreite() const
{
    return PdfTableGrid::dateWidth;
}

QStringList OLUebersichtPDFWriter::nameUndNotiz(const QString &name, const OLEintrag &eintrag)
{
    if (!settings().pdfExportNotes())
        return {name};
    return {name, eintrag.notiz()};
}

QString OLUebersichtPDFWriter::kopfNotiz(const OLBillableEntity *objekt)
{
    if (!objekt || !settings().pdfExportNotes())
        return {};
    return objekt->notiz();
}

QString OLUebersichtPDFWriter::nameVon(const OLLevelEntity *objekt)
{
    return objekt ? objekt->name() : QString();
}

OLAuftraggeber *OLUebersichtPDFWriter::auftraggeberVon(const OLAuftrag *auftrag)
{
    return auftrag ? auftrag->auftraggeber() : nullptr;
}
