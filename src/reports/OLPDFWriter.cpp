/*
 * Draws the PDF reports with Qt. erstellePDFDateiImPfad claims the writer, and schreibeDokument
 * with the layout's schreibeEintraege paints every page through a QPainter into a temporary file.
 * PdfFinisher then patches that file, and it is copied into a QSaveFile that is committed only at
 * the very end. While document_ exists, the primitives draw on its painter; without it they only
 * measure, so the text functions still return heights while the line and fill functions do
 * nothing. Every page after the first is begun by newPage() in erzeugeNeueSeite, which also counts
 * seitennummer.
 */
#include "reports/OLPDFWriter.h"

#include "reports/PdfErrors.h"
#include "reports/PdfFinisher.h"
#include "reports/PdfFonts.h"
#include "reports/PdfGeometry.h"
#include "reports/PdfTextBlock.h"
#include "util/CompleteWrite.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <limits>

namespace {

// One device unit is one point, so fonts given in points need no scaling.
constexpr int pointsPerInch = 72;
// The number of bytes read per step when copying the finished temporary file into the save file;
// it bounds memory use, not the result.
constexpr qint64 copyChunk = 64 * 1024;

// Shared by the document's writer and the measuring writer in berechneTextBoxFuerString, so text
// measured outside a document wraps as it does when drawn; with no margins, the painter's origin
// is the page corner.
void setUpPages(QPdfWriter &writer)
{
    writer.setResolution(pointsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

// Only rechts maps to right alignment; links gives left.
PdfTextBlock::Alignment blockAlignment(OLPDFWriter::TextAusrichtung ausrichtung)
{
    return ausrichtung == OLPDFWriter::TextAusrichtung::rechts ? PdfTextBlock::Alignment::right
                                                               : PdfTextBlock::Alignment::left;
}

// Rewinds the source before copying it chunk by chunk. An empty read ends the loop both at the end
// and on a read error, so atEnd() afterwards tells the two apart: not being at the end means the
// read failed.
Status copyInto(QIODevice &from, QSaveFile &to)
{
    if (!from.seek(0))
        return PdfErrors::writeFailed(to.fileName(), from.errorString());
    for (QByteArray chunk = from.read(copyChunk); !chunk.isEmpty(); chunk = from.read(copyChunk)) {
        if (!writeCompletely(to, chunk))
            return PdfErrors::writeFailed(to.fileName(), to.errorString());
    }
    if (!from.atEnd())
        return PdfErrors::writeFailed(to.fileName(), from.errorString());
    return success();
}

} // namespace

// The drawing state of the document in progress; the painter ends before the writer goes.
struct OLPDFWriter::Document {
    // The pages are set up before schreibeDokument begins the painter on this writer.
    explicit Document(QIODevice *output)
        : writer(output)
    {
        setUpPages(writer);
    }

    // Declared before painter, so it is destroyed after it; swapping the two members would leave
    // the painter on a destroyed device.
    QPdfWriter writer;
    QPainter painter;
    // False until erzeugeNeueSeite first runs: the first page exists from painter.begin(), so only
    // the later calls issue newPage().
    bool pageBegun = false;
};

// Copying is deleted, so every caller shares this one object, and busy_ guards it.
OLPDFWriter &OLPDFWriter::instance()
{
    static OLPDFWriter writer;
    return writer;
}

OLPDFWriter::OLPDFWriter() = default;
OLPDFWriter::~OLPDFWriter() = default;

QSizeF OLPDFWriter::seitenGroesse()
{
    return QSizeF(PdfGeometry::pageWidth, PdfGeometry::pageHeight);
}

Status OLPDFWriter::erstellePDFDateiImPfad(
    const QString &pfad, const std::vector<OLEintrag *> &eintraege, const ReportChoices &choices)
{
    // Only the call that turns busy_ from false to true goes on; a second call while one runs
    // returns busy() without touching choices_ or the document in progress.
    bool idle = false;
    if (!busy_.compare_exchange_strong(idle, true))
        return PdfErrors::busy();
    choices_ = choices;
    // Whatever way this returns, the writer is free again and holds no document.
    struct Session {
        OLPDFWriter &writer;
        ~Session()
        {
            // The document is dropped before busy_ falls, so the next call never finds the
            // previous document still there.
            writer.document_.reset();
            writer.busy_ = false;
        }
    } session{*this};

    // An empty path is refused before any file is opened.
    if (pfad.isEmpty())
        return PdfErrors::cannotCreate(pfad, QStringLiteral("no file name"));
    // QSaveFile writes to a file of its own and replaces the path only at commit(); any return
    // before commit discards it, and the path stays as it was.
    QSaveFile target(pfad);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return PdfErrors::cannotCreate(pfad, target.errorString());
    // Qt's writer needs a file it can read back for the finishing patches; the save file cannot.
    QTemporaryFile drawn;
    if (!drawn.open())
        return PdfErrors::writeFailed(pfad, drawn.errorString());

    // While document_ is set, the primitives draw rather than measure; after a drawing failure the
    // Session drops it, after success it is dropped here, before drawn is flushed and read back.
    document_ = std::make_unique<Document>(&drawn);
    // The drawing's own details are kept but returned under the path.
    if (Status drawing = schreibeDokument(*document_, eintraege); !drawing)
        return PdfErrors::writeFailed(pfad, drawing.error().details);
    document_.reset();
    // Flushed first: a buffered write that failed names its reason only when the buffer is written again.
    if (!drawn.flush() || drawn.error() != QFileDevice::NoError)
        return PdfErrors::writeFailed(pfad, drawn.errorString());

    // PdfFinisher works on drawn in place with the page size; its error is returned unchanged.
    if (Status finished = PdfFinisher::finish(drawn, seitenGroesse()); !finished)
        return finished;
    if (Status copied = copyInto(drawn, target); !copied)
        return copied;
    // Only here does the path change: commit() replaces the file with the copied bytes.
    if (!target.commit())
        return PdfErrors::writeFailed(pfad, target.errorString());
    return success();
}

// Begins the painter, shifts the coordinates, starts page 1 and lets the layout draw from the
// first content y; the layout's returned y is not used. The painter is ended here, before the
// caller flushes the temporary file.
Status OLPDFWriter::schreibeDokument(Document &document, const std::vector<OLEintrag *> &eintraege)
{
    if (!document.painter.begin(&document.writer))
        return Error{PdfErrors::domain, PdfErrors::WriteFailed, {}, QStringLiteral("cannot begin drawing")};
    // Qt flips its page at the whole-point height it writes; shift by the fraction it drops so
    // that y counts from the top of the exact page.
    document.painter.translate(
        0, document.writer.pageLayout().fullRectPoints().height() - PdfGeometry::pageHeight);

    // Reset for each document, so a reused writer numbers its first page 1 again.
    seitennummer = 0;
    const double y = erzeugeNeueSeite();
    schreibeEintraege(eintraege, y, false);
    if (!document.painter.end())
        return Error{PdfErrors::domain, PdfErrors::WriteFailed, {}, QStringLiteral("cannot end drawing")};
    return success();
}

double OLPDFWriter::schreibeEintraege(const std::vector<OLEintrag *> &, double, bool)
{
    return 0;
}

double OLPDFWriter::erzeugeNeueSeite()
{
    // Counted even without a document, so a measuring run keeps the same count.
    ++seitennummer;
    if (document_) {
        if (document_->pageBegun)
            document_->writer.newPage();
        document_->pageBegun = true;
    }
    for (double y : PdfGeometry::edgeMarkYs)
        zeichneWaagerechteLinieAnYPosition(
            y, PdfGeometry::edgeMarkLeft, PdfGeometry::edgeMarkRight, PdfGeometry::edgeMarkWidth);
    schreibeText(QString::number(seitennummer), TextAusrichtung::links, PdfFonts::systemFont(10),
        PdfGeometry::pageNumberX, PdfGeometry::pageNumberY, PdfGeometry::pageNumberWidth,
        PdfGeometry::pageNumberHeight, false);
    return PdfGeometry::firstContentY;
}

// Inside a document, the text is measured on that document's writer; otherwise a throwaway writer
// draws into a memory buffer.
QSizeF OLPDFWriter::berechneTextBoxFuerString(
    const std::optional<QString> &text, const QFont &font, QSizeF maxSize) const
{
    // Absent and empty text give 0 x 0 here, while schreibeText measures a blank for them.
    if (!text || text->isEmpty())
        return QSizeF(0, 0);
    if (document_)
        return PdfTextBlock(*text, font, document_->writer, maxSize).size();
    // Outside a document, measure on a writer set up like one, so the numbers are the same.
    QBuffer sink;
    QPdfWriter device(&sink);
    setUpPages(device);
    return PdfTextBlock(*text, font, device, maxSize).size();
}

double OLPDFWriter::schreibeText(const std::optional<QString> &text, TextAusrichtung ausrichtung,
    const QFont &font, double x, double y, double weite, double maxHoehe, bool zeilenumbruch)
{
    // Absent or empty text is drawn as one blank, so the box still takes one line's height.
    const QString shown = text && !text->isEmpty() ? *text : QStringLiteral(" ");
    double height = 0;
    if (document_) {
        const PdfTextBlock block(
            shown, font, document_->writer, QSizeF(weite, maxHoehe), blockAlignment(ausrichtung));
        document_->painter.setPen(Qt::black);
        block.draw(document_->painter, QPointF(x, y));
        height = block.size().height();
    } else {
        height = berechneTextBoxFuerString(shown, font, QSizeF(weite, maxHoehe)).height();
    }
    // With zeilenumbruch false, the caller keeps y, which lets cells be placed side by side.
    return zeilenumbruch ? y + height : y;
}

double OLPDFWriter::schreibeFortlaufendenText(const std::optional<QString> &text, const QFont &font, double x,
    double y, double weite, double unterkante, const std::function<double()> &neueSeite)
{
    const QString shown = text && !text->isEmpty() ? *text : QStringLiteral(" ");
    // The text is laid out at unbounded height, so all its lines exist and can be split across
    // pages.
    const QSizeF unbegrenzt(weite, std::numeric_limits<double>::infinity());
    if (!document_)
        return y + berechneTextBoxFuerString(shown, font, unbegrenzt).height();

    const PdfTextBlock block(shown, font, document_->writer, unbegrenzt);
    int first = 0;
    bool neueSeiteBegonnen = false;
    for (;;) {
        int last = first;
        // Takes lines while the bottom of line last, moved to start at y, stays at or above
        // unterkante; lineTop(last + 1) is that bottom. With y 700, unterkante 800 and 12 pt
        // lines, 700 + 12*k <= 800 allows k = 8 lines.
        while (last < block.lineCount() && y + block.lineTop(last + 1) - block.lineTop(first) <= unterkante)
            ++last;
        // On a fresh page, a line that still does not fit is drawn anyway, so an overly tall line
        // cannot loop forever; on the starting page, none may fit, and the whole text moves on.
        if (last == first && neueSeiteBegonnen)
            ++last;
        document_->painter.setPen(Qt::black);
        block.drawLines(document_->painter, QPointF(x, y), first, last);
        y += block.lineTop(last) - block.lineTop(first);
        if (last == block.lineCount())
            return y;
        first = last;
        // The callback ends the page, begins the next one and returns the y at which the rest
        // starts.
        y = neueSeite();
        neueSeiteBegonnen = true;
    }
}

void OLPDFWriter::zeichneLinieVonStartpunkt(QPointF start, QPointF ende, double linienbreite)
{
    if (!document_)
        return;
    // Flat caps keep a rule from reaching past its end points.
    document_->painter.setPen(QPen(PdfGeometry::ruleColor(), linienbreite, Qt::SolidLine, Qt::FlatCap));
    document_->painter.drawLine(start, ende);
}

void OLPDFWriter::zeichneWaagerechteLinieAnYPosition(double y, double x1, double x2, double linienbreite)
{
    zeichneLinieVonStartpunkt(QPointF(x1, y), QPointF(x2, y), linienbreite);
}

void OLPDFWriter::fuelleRechteckVonStartpunkt(QPointF start, QPointF ende, const QColor &farbe)
{
    if (!document_)
        return;
    // fillRect leaves the painter's pen and brush alone, so whatever is drawn next stays black.
    document_->painter.fillRect(QRectF(start, ende).normalized(), farbe);
}

double OLPDFWriter::neueSeiteUnterhalbDerUmbruchlinie(double y)
{
    // Only a y greater than the break line, which is lower on the page, leads to a new page.
    return y > PdfGeometry::summaryBreakY ? erzeugeNeueSeite() : y;
}

// The text starts 2 pt below the rule at y. Without revenue, the hours take the right-most column;
// with revenue, the hours get their own column, and only the revenue cell's height sets the
// returned bottom.
double OLPDFWriter::schreibeSummenZellen(
    const std::optional<QString> &ertrag, const std::optional<QString> &stunden, double y)
{
    const QFont font = PdfFonts::boldSystemFont(8);
    const double top = y + 2;
    const double maxHoehe = PdfGeometry::pageHeight - top;
    if (!choices_.pdfRevenue)
        return schreibeText(stunden, TextAusrichtung::rechts, font, PdfGeometry::rightColumnX, top,
            PdfGeometry::rightColumnWidth, maxHoehe, true);
    schreibeText(stunden, TextAusrichtung::rechts, font, PdfGeometry::summaryHoursX, top,
        PdfGeometry::summaryHoursWidth, maxHoehe, false);
    return schreibeText(ertrag, TextAusrichtung::rechts, font, PdfGeometry::rightColumnX, top,
        PdfGeometry::rightColumnWidth, maxHoehe, true);
}

double OLPDFWriter::schreibeZwischensummeErtrag(
    const std::optional<QString> &ertrag, const std::optional<QString> &stunden, double y)
{
    // Absent hours draw nothing, not even a page break, and leave y where it is.
    if (!stunden)
        return y;
    y = neueSeiteUnterhalbDerUmbruchlinie(y);
    zeichneWaagerechteLinieAnYPosition(
        y, PdfGeometry::tableLeft, PdfGeometry::tableRight, PdfGeometry::summaryRuleWidth);
    // A cell bottom of 500 returns 517: 2 pt below the text plus 15 pt of space.
    return schreibeSummenZellen(ertrag, stunden, y) + 2 + 15;
}

double OLPDFWriter::schreibeAufsummiertenErtrag(
    const std::optional<QString> &ertrag, const std::optional<QString> &stunden, double y)
{
    // Unlike the sub-total, this block is drawn even without hours, with a double rule 3 pt apart.
    y = neueSeiteUnterhalbDerUmbruchlinie(y);
    zeichneWaagerechteLinieAnYPosition(
        y, PdfGeometry::tableLeft, PdfGeometry::tableRight, PdfGeometry::summaryRuleWidth);
    zeichneWaagerechteLinieAnYPosition(
        y + 3, PdfGeometry::tableLeft, PdfGeometry::tableRight, PdfGeometry::summaryRuleWidth);
    const double bottom = schreibeSummenZellen(ertrag, stunden, y) + 2;
    fuelleRechteckVonStartpunkt(QPointF(PdfGeometry::tableLeft, y), QPointF(PdfGeometry::tableRight, bottom),
        PdfGeometry::bandColor());
    // A band ending at 600 returns 635.
    return bottom + 35;
}
