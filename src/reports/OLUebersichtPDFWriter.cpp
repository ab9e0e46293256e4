/*
 * Draws the grouped overview table that the layouts share. schreibeEintraege walks the records,
 * already sorted, through a Bericht that keeps y, the weekly and group sums and the shading count.
 * A record may first close the week with a sub-total, and, when its group key changes, close the
 * group with sub-total, total and a fresh page 1. It then gets the room its note needs and is
 * drawn as one row, whose fourth column may run over page breaks. The subclasses supply the
 * heading lines, the group key and the fourth column's title and texts; after the last record come
 * the final sub-total and total.
 */
#include "reports/OLUebersichtPDFWriter.h"

#include "model/OLAuftrag.h"
#include "model/OLEintrag.h"
#include "reports/PdfFonts.h"
#include "reports/PdfGeometry.h"
#include "reports/PdfTableGrid.h"
#include "util/Localization.h"
#include "util/PeriodBounds.h"

#include <algorithm>
#include <limits>

namespace {

using PdfGeometry::pageHeight;
using PdfGeometry::tableLeft;
using PdfGeometry::tableRight;

// A row whose note would reach below this line after the heading moves to the next page.
constexpr double rowBreakY = 756.851;

// The height limit for measuring a note whole, so its full height decides where the row goes.
constexpr double unbegrenzt = std::numeric_limits<double>::infinity();

// The heading block's title lines: the title right-aligned left of the table, the value beside it.
constexpr double headingTitleX = 28.346;
constexpr double headingTitleWidth = 162.992;
constexpr double headingValueX = 198.425;
constexpr double headingValueWidth = 368.504;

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
    // The height of one blank line in the table font; it is used to check that a row's first line
    // clears the page number.
    const double zeilenHoehe
        = writer.berechneTextBoxFuerString(QStringLiteral(" "), font, QSizeF(tableRight, pageHeight))
              .height();
    // Cleared at each week boundary and at each heading, while gruppe is cleared only when a group
    // closes, so the total covers the whole group.
    PdfRowTexts::Sums woche;
    PdfRowTexts::Sums gruppe;
    // The key of the group whose heading was written last; each record's key is compared with it.
    Gruppe aktuelleGruppe;
    bool kopfGeschrieben = false;
    // With vorherigerStart, decides where weeks end; neither is reset when a group closes.
    bool hatVorgaenger = false;
    std::optional<Timestamp> vorherigerStart;
    // The number of rows drawn since the last page break; rows drawn at an odd count are shaded,
    // so the first row of each page is plain.
    int schattierung = 0;

    // Every other row from a page break on is shaded.
    void schattiere(double top, double unten)
    {
        if (schattierung % 2 == 1)
            writer.fuelleRechteckVonStartpunkt(
                QPointF(tableLeft, top), QPointF(tableRight, unten), PdfGeometry::bandColor());
    }

    void neueSeite()
    {
        y = writer.erzeugeNeueSeite();
        schattierung = 0;
    }

    void schreibeZwischensumme()
    {
        const bool dezimal = writer.choices().decimalHours;
        y = writer.schreibeZwischensummeErtrag(woche.revenueText(), woche.hoursText(dezimal), y);
    }

    double schreibeSumme()
    {
        const bool dezimal = writer.choices().decimalHours;
        return writer.schreibeAufsummiertenErtrag(gruppe.revenueText(), gruppe.hoursText(dezimal), y);
    }

    // True only when this record and the one before it both have a start and this start lies after
    // the end of the earlier one's week; a record without a start never ends a week, and neither
    // does the record after it.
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

    // An absent key is kept as Gruppe(), and later keys are compared with that.
    void schreibeKopf(const OLEintrag &eintrag, const std::optional<Gruppe> &schluessel)
    {
        aktuelleGruppe = schluessel.value_or(Gruppe());
        kopfGeschrieben = true;
        woche.clear();
        y = writer.schreibeTabellenKopfAnXPosition(tableLeft, y, font, tableRight, pageHeight - y, eintrag);
    }

    // The first record always writes the heading; later ones open a new group only when gruppeVon
    // gives a key that differs, while an absent key keeps the current group.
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

    // The week check comes before the room check, so the sub-total is drawn above the record,
    // possibly on the old page; the sums and the shading count change only after the row is drawn.
    void schreibeEintrag(const OLEintrag &eintrag)
    {
        if (wocheEndetVor(eintrag)) {
            schreibeZwischensumme();
            woche.clear();
        }
        const double notizHoehe = notizHoeheVon(eintrag);
        macheRaumFuer(eintrag, notizHoehe);
        zeichneZeile(eintrag, notizHoehe);

        const bool dezimal = writer.choices().decimalHours;
        woche.add(eintrag, dezimal);
        gruppe.add(eintrag, dezimal);
        hatVorgaenger = true;
        vorherigerStart = eintrag.startZeit();
        ++schattierung;
    }

    // The note measured whole in the column it is drawn in.
    double notizHoeheVon(const OLEintrag &eintrag) const
    {
        return writer
            .berechneTextBoxFuerString(
                eintrag.notiz(), font, QSizeF(PdfTableGrid::fourthColumn.width, unbegrenzt))
            .height();
    }

    // A row whose note would not fit below y moves on to the next page, before and after the group's
    // heading; one taller than a page starts where it is and goes on over the pages, as moving it
    // would only leave a gap. Whatever the note, a row begins only where its first line stays clear
    // of the page number.
    void macheRaumFuer(const OLEintrag &eintrag, double notizHoehe)
    {
        const bool passtAufEineSeite = notizHoehe <= rowBreakY - PdfGeometry::firstContentY;
        // Checked before folgeGruppe, so that a row moving past the summary break line moves
        // before a heading is drawn, and the heading and the row land together.
        if (passtAufEineSeite && y + notizHoehe > PdfGeometry::summaryBreakY)
            neueSeite();
        folgeGruppe(eintrag);
        // Checked again after a heading has moved y down, this time against rowBreakY.
        if (passtAufEineSeite && y + notizHoehe > rowBreakY)
            neueSeite();
        // Holds for every row, tall notes too: the first text line, cellTop below the rule, must
        // end above the page number.
        if (y + PdfTableGrid::cellTop + zeilenHoehe > PdfGeometry::pageNumberY)
            neueSeite();
    }

    void zeichneZeile(const OLEintrag &eintrag, double notizHoehe)
    {
        const bool mitUmsatz = writer.choices().pdfRevenue;
        double top = y;
        writer.zeichneWaagerechteLinieAnYPosition(top, tableLeft, tableRight, PdfTableGrid::ruleWidth);
        // A row going on over a page break is shaded on the page it leaves as it was to be; its rest
        // is the first row of the new page.
        bool fortgesetzt = false;
        // Called by schreibeFortlaufendenText when the fourth column reaches pageNumberY: it
        // shades the old page's part down to that line when the count is odd, starts a page with
        // the count back at 0, and returns where the cell's text goes on.
        const auto weiterAufNeuerSeite = [&] {
            fortgesetzt = true;
            schattiere(top, PdfGeometry::pageNumberY);
            neueSeite();
            top = y;
            return y + PdfTableGrid::cellTop;
        };
        const double ende = writer.schreibeTabellenZeile(PdfRowTexts::row(eintrag, writer.choices()),
            writer.vierteSpalte(eintrag), top, font, mitUmsatz, weiterAufNeuerSeite);
        // Room for a note's height below the row is kept only after rows drawn whole; one that went
        // on over a page break already ends where its note does.
        if (!fortgesetzt && ende + notizHoehe > PdfGeometry::summaryBreakY) {
            // The next row then starts 2 pt below the new page's first content y.
            neueSeite();
            y += 2;
        } else {
            y = ende + 2;
            // The shading spans from the row's top rule to 2 pt below its text.
            schattiere(top, y);
        }
    }

    // Called once after the last record; the total's bottom y becomes the body's result.
    double schliesseBericht()
    {
        schreibeZwischensumme();
        return schreibeSumme();
    }
};

// The flag is ignored; records are drawn in the order given, which sortierungFuerLayout arranges
// to keep each group together.
double OLUebersichtPDFWriter::schreibeEintraege(const std::vector<OLEintrag *> &eintraege, double y, bool)
{
    Bericht bericht(*this, y);
    for (const OLEintrag *eintrag : eintraege)
        bericht.schreibeEintrag(*eintrag);
    return bericht.schliesseBericht();
}

// The x, width and height parameters are ignored, so the heading always spans the table. It draws
// the shaded heading band with rules and 5 pt of padding above and below, then, 10 pt lower, the
// shaded column title row, and returns 2 pt below the titles.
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
    const bool mitUmsatz = choices().pdfRevenue;
    const PdfRowTexts::Row titel{
        .date = Localization::text("PDF_EXPORT_DATUM"),
        .start = Localization::text("CSV_EXPORT_SPALTE_STARTZEIT"),
        .stop = Localization::text("CSV_EXPORT_SPALTE_STOPZEIT"),
        .deduction = Localization::text("PDF_EXPORT_ABZUG"),
        .surcharge = Localization::text("PDF_EXPORT_ZUSCHLAG"),
        .hours = Localization::text("CSV_EXPORT_SPALTE_DAUER"),
        .revenue = Localization::text("CSV_EXPORT_SPALTE_UMSATZ"),
    };
    // The titles use the rows' column layout; should the fourth title reach the page number, the
    // callback starts a page, and the cell goes on cellTop below its top.
    const double titelUnten
        = schreibeTabellenZeile(titel, {Localization::text(vierteSpalteTitelSchluessel())}, titelTop, font,
            mitUmsatz, [this] { return erzeugeNeueSeite() + PdfTableGrid::cellTop; });
    fuelleRechteckVonStartpunkt(
        QPointF(tableLeft, titelTop), QPointF(tableRight, titelUnten + 2), PdfGeometry::bandColor());
    return titelUnten + 2;
}

// Each line after the first starts 10 pt below the previous bottom, with a rule halfway, at 5 pt.
// The title does not advance, so only the value and a note, 5 pt lower in the note font, set the
// bottom.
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
    const QStringList &vierteSpalte, double top, const QFont &font, bool mitUmsatz,
    const std::function<double()> &neueSeite)
{
    // Six right-aligned cells, seven with revenue; unten keeps the tallest of them.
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

    bool weiter = false;
    const auto weiterAufNeuerSeite = [&] {
        weiter = true;
        return neueSeite();
    };
    // The fourth column's texts follow one another downwards and may cross pages.
    double vierte = textTop;
    for (const QString &text : vierteSpalte)
        vierte = schreibeFortlaufendenText(text, font, spalten.fourth.x, vierte, spalten.fourth.width,
            PdfGeometry::pageNumberY, weiterAufNeuerSeite);
    // After a page break, the other cells' bottom belongs to the previous page, so only the fourth
    // column's end counts; otherwise the lower of the two is returned.
    return weiter ? vierte : std::max(unten, vierte);
}

double OLUebersichtPDFWriter::datumsSpaltenBreite() const
{
    return PdfTableGrid::dateWidth;
}

QStringList OLUebersichtPDFWriter::nameUndNotiz(const QString &name, const OLEintrag &eintrag) const
{
    // With notes off, only the name is shown; with notes on, the note becomes a second text below
    // it.
    if (!choices().pdfNotes)
        return {name};
    return {name, eintrag.notiz()};
}

QString OLUebersichtPDFWriter::kopfNotiz(const OLBillableEntity *objekt) const
{
    // Empty for no object or with notes off, so schreibeKopfZeilen draws no note for that line.
    if (!objekt || !choices().pdfNotes)
        return {};
    return objekt->notiz();
}

QString OLUebersichtPDFWriter::nameVon(const OLLevelEntity *objekt)
{
    // No object gives an empty name.
    return objekt ? objekt->name() : QString();
}

OLAuftraggeber *OLUebersichtPDFWriter::auftraggeberVon(const OLAuftrag *auftrag)
{
    return auftrag ? auftrag->auftraggeber() : nullptr;
}
