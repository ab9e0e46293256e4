#pragma once

#include "reports/ReportChoices.h"
#include "util/Result.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class OLEintrag;

// The engine of the PDF reports: one A4 portrait document at a time, drawn in points from the
// top-left corner of the page (y grows downwards). It starts pages, measures and draws text, draws
// rules and shaded bands and writes the two summary blocks; it does not know how records are
// grouped. Each report layout is a subclass that overrides schreibeEintraege() and draws with the
// protected primitives below.
//
// A writer holds the state of the document in progress, so it writes one document at a time: a
// second erstellePDFDateiImPfad() on the same writer while one is open fails with PdfErrors::busy().
class OLPDFWriter {
public:
    enum class TextAusrichtung { links = 0, rechts = 1 };

    // The base writer, whose report is the empty page frame; every layout has its own instance().
    static OLPDFWriter &instance();

    virtual ~OLPDFWriter();
    OLPDFWriter(const OLPDFWriter &) = delete;
    OLPDFWriter &operator=(const OLPDFWriter &) = delete;

    // Writes the whole report to the path, replacing a file that is there, drawn as `choices` say.
    // The file appears only complete: a failure leaves whatever was at the path untouched and returns
    // the reason.
    Status erstellePDFDateiImPfad(
        const QString &pfad, const std::vector<OLEintrag *> &eintraege, const ReportChoices &choices);

    static QSizeF seitenGroesse();

protected:
    OLPDFWriter();

    // The choices of the report being drawn.
    const ReportChoices &choices() const { return choices_; }

    // The report body from y on; returns the y below it. The base draws nothing and returns 0.
    // The flag is always false and changes nothing.
    virtual double schreibeEintraege(
        const std::vector<OLEintrag *> &eintraege, double y, bool nachAuftragSortiert);

    // Ends the page in progress (if any), begins the next one with its edge marks and page number,
    // and returns the y where content starts.
    double erzeugeNeueSeite();

    // The size of the text in the font, wrapped at the width and cut to the lines that fit the
    // height (the first line always counts); an absent or empty text is 0 x 0.
    QSizeF berechneTextBoxFuerString(
        const std::optional<QString> &text, const QFont &font, QSizeF maxSize) const;

    // Draws the text in the box at (x, y) of the width, as tall as it measures within maxHeight;
    // an absent or empty text draws a single blank. Returns y plus the measured height when
    // advance is set, y otherwise.
    double schreibeText(const std::optional<QString> &text, TextAusrichtung ausrichtung, const QFont &font,
        double x, double y, double weite, double maxHoehe, bool zeilenumbruch);

    // Draws a left-aligned text wrapped at the width from (x, y) down, a page at a time: the lines
    // that would reach below unterkante go on at the y that neueSeite returns, once it has ended
    // the page and begun the next. A page takes at least one line. An absent or empty text draws a
    // single blank. Returns the bottom of the last line.
    double schreibeFortlaufendenText(const std::optional<QString> &text, const QFont &font, double x,
        double y, double weite, double unterkante, const std::function<double()> &neueSeite);

    void zeichneLinieVonStartpunkt(QPointF start, QPointF ende, double linienbreite);
    void zeichneWaagerechteLinieAnYPosition(double y, double x1, double x2, double linienbreite);
    // Fills the rectangle between two opposite corners; the fill colour is black again afterwards.
    void fuelleRechteckVonStartpunkt(QPointF start, QPointF ende, const QColor &farbe);

    // The sub-total block at y: nothing without hours; otherwise on a new page when y lies below
    // the break line. Returns the y 15 pt below its last text line plus 2.
    double schreibeZwischensummeErtrag(
        const std::optional<QString> &ertrag, const std::optional<QString> &stunden, double y);
    // The total block at y, shaded; on a new page when y lies below the break line. Returns the y
    // 35 pt below its band.
    double schreibeAufsummiertenErtrag(
        const std::optional<QString> &ertrag, const std::optional<QString> &stunden, double y);

    // The number of the page being drawn, 0 before the first; a layout sets it back to 0 before a
    // page break to restart the numbering at 1.
    std::uint64_t seitennummer = 0;

private:
    struct Document;

    // The cells of both summary blocks; returns the bottom of the right-most cell.
    double schreibeSummenZellen(
        const std::optional<QString> &ertrag, const std::optional<QString> &stunden, double y);
    double neueSeiteUnterhalbDerUmbruchlinie(double y);
    Status schreibeDokument(Document &document, const std::vector<OLEintrag *> &eintraege);

    std::unique_ptr<Document> document_;
    ReportChoices choices_;
    std::atomic<bool> busy_{false};
};
