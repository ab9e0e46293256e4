/*
 * Tests the PDF report writer through ProbeWriter, whose schreibeEintraege hook runs the test's
 * lambda, so the engine's protected drawing primitives can be called at chosen positions. Each
 * written file is then read back with the Poppler command-line tools wrapped by PdfReaders. Word
 * boxes give positions in points measured from the top left of each page. GrayPage samples
 * rendered gray levels from 0 for black to 255 for white, and fonts and info list the embedded
 * fonts and document properties. The fixture writes into a temporary directory and turns revenue
 * display on before each test through the shared user settings, which write reads when it builds
 * its ReportChoices.
 */
#include "reports/OLPDFWriter.h"
#include "reports/PdfErrors.h"
#include "reports/PdfFonts.h"
#include "reports/PdfReaders.h"
#include "reports/ReportChoices.h"
#include "settings/OLBenutzerEinstellungen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using PdfReaders::Word;
using Ausrichtung = OLPDFWriter::TextAusrichtung;

// A layout whose body is the test's lambda, with the engine's primitives in reach.
class ProbeWriter : public OLPDFWriter {
public:
    using Body = std::function<double(ProbeWriter &, double y)>;

    // An empty Body makes schreibeEintraege draw nothing and return 0, leaving only the page frame
    // the engine draws itself.
    explicit ProbeWriter(Body body = {})
        : body_(std::move(body))
    {
    }

    using OLPDFWriter::berechneTextBoxFuerString;
    using OLPDFWriter::erzeugeNeueSeite;
    using OLPDFWriter::fuelleRechteckVonStartpunkt;
    using OLPDFWriter::schreibeAufsummiertenErtrag;
    using OLPDFWriter::schreibeText;
    using OLPDFWriter::schreibeZwischensummeErtrag;
    using OLPDFWriter::seitennummer;
    using OLPDFWriter::zeichneWaagerechteLinieAnYPosition;

protected:
    // The returned value is taken as the y after the entries, so a body returns where its last
    // drawing ended.
    double schreibeEintraege(const std::vector<OLEintrag *> &, double y, bool) override
    {
        return body_ ? body_(*this, y) : 0;
    }

private:
    Body body_;
};

// Returns the first match in reading order. Pages are counted from 1, as the page numbers printed
// in the reports are.
std::optional<Word> findWord(const std::vector<Word> &words, const QString &text, int page = 1)
{
    for (const Word &word : words)
        if (word.text == text && word.page == page)
            return word;
    return std::nullopt;
}

// The page number is the one word in the box at the foot of the page.
QStringList pageNumbers(const std::vector<Word> &words)
{
    QStringList numbers;
    // The empty report puts its page number at about 793.7 pt from the top, so 790 separates it
    // from any text drawn higher on the page.
    for (const Word &word : words)
        if (word.box.top() > 790)
            numbers << word.text;
    return numbers;
}

// Poppler snaps a thin rule to the pixel grid, so look at the rows around it for its gray.
int darkestAround(const PdfReaders::GrayPage &page, double x, double y)
{
    // Gray values run from 0 for black to 255 for white, so the smallest of the three samples is
    // the darkest.
    return std::min({page.gray(x, y - 1), page.gray(x, y), page.gray(x, y + 1)});
}

QString embeddedColumn(const QString &fontRow)
{
    // The pattern anchors on the end of a pdffonts row: three yes/no columns, then the object and
    // generation numbers. The first of the three is the embedded flag. A row that does not match
    // gives an empty string.
    static const QRegularExpression columns(
        QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    return columns.match(fontRow).captured(1);
}

void expectReadsCleanly(const QString &path)
{
    // Both tools must exit with 0 and write nothing to stderr. pdftotext sends its text to
    // /dev/null, so only whether it could parse the file counts.
    const std::pair<QString, QStringList> readers[] = {
        {QStringLiteral("pdfinfo"), {path}},
        {QStringLiteral("pdftotext"), {path, QStringLiteral("/dev/null")}},
    };
    for (const auto &[tool, arguments] : readers) {
        const PdfReaders::ToolOutput output = PdfReaders::run(tool, arguments);
        EXPECT_EQ(output.exitCode, 0) << tool.toStdString();
        EXPECT_TRUE(output.err.isEmpty()) << tool.toStdString() << ": " << output.err.toStdString();
    }
}

class OLPDFWriterTest : public testing::Test {
protected:
    // The setting lives in a shared instance and outlasts the test, so every test starts from
    // revenue shown.
    void SetUp() override { setRevenueShown(true); }

    static void setRevenueShown(bool shown)
    {
        OLBenutzerEinstellungen::sharedInstance().setPdfExportRevenue(shown);
    }

    QString pathOf(const QString &name) const { return dir_.filePath(name); }

    // The writer is given no records, so only the body draws. On failure the path is still
    // returned, and the reads that follow fail as well.
    QString write(ProbeWriter::Body body, const QString &name = QStringLiteral("report.pdf"))
    {
        ProbeWriter writer(std::move(body));
        const QString path = pathOf(name);
        const Status written = writer.erstellePDFDateiImPfad(
            path, {}, ReportChoices::of(OLBenutzerEinstellungen::sharedInstance()));
        EXPECT_TRUE(written.ok()) << (written.ok() ? "" : written.error().details.toStdString());
        return path;
    }

private:
    // Removed together with its files when the fixture is destroyed.
    QTemporaryDir dir_;
};

// An export with no records must still produce one A4 page carrying the page number, the embedded
// default font and the edge marks, and no information dictionary entries.
TEST_F(OLPDFWriterTest, ReportWithoutRecordsIsOneNumberedA4PageWithoutDocumentInformation)
{
    const QString path = pathOf(QStringLiteral("empty.pdf"));
    ASSERT_TRUE(
        OLPDFWriter::instance()
            .erstellePDFDateiImPfad(path, {}, ReportChoices::of(OLBenutzerEinstellungen::sharedInstance()))
            .ok());
    expectReadsCleanly(path);

    const QMap<QString, QString> info = PdfReaders::info(path);
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(info.value(QStringLiteral("Page size")), QStringLiteral("595.276 x 841.89 pts (A4)"));
    EXPECT_EQ(info.value(QStringLiteral("Metadata Stream")), QStringLiteral("no"));
    for (const char *entry :
        {"Title", "Author", "Subject", "Keywords", "Creator", "Producer", "CreationDate", "ModDate"})
        EXPECT_FALSE(info.contains(QString::fromLatin1(entry))) << entry;

    const std::vector<Word> words = PdfReaders::words(path);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, QStringLiteral("1"));
    EXPECT_NEAR(words[0].box.left(), 290.551, 0.5);
    EXPECT_NEAR(words[0].box.top(), 793.701, 0.1);

    const QStringList fonts = PdfReaders::fonts(path);
    ASSERT_EQ(fonts.size(), 1);
    EXPECT_TRUE(fonts[0].contains(QStringLiteral("DejaVuSans"))) << fonts[0].toStdString();
    EXPECT_EQ(embeddedColumn(fonts[0]), QStringLiteral("yes")) << fonts[0].toStdString();

    // The edge marks: short gray rules from 14 to 21 pt at the three guide lines, nothing beside them.
    const PdfReaders::GrayPage page(path, 1);
    ASSERT_TRUE(page.isValid());
    // At each guide line x 17 lies inside the mark and x 25 outside it. The sample at y 350,
    // between two lines, must stay white.
    for (double y : {294.803, 420.945, 603.780}) {
        SCOPED_TRACE(y);
        EXPECT_NEAR(darkestAround(page, 17, y), 128, 2);
        EXPECT_EQ(darkestAround(page, 25, y), 255);
    }
    EXPECT_EQ(page.gray(17, 350), 255);
}

TEST_F(OLPDFWriterTest, BoldAndRegularFacesAreEmbedded)
{
    // Each face draws one word, so the file must contain exactly two font rows, both embedded.
    const QString path = write([](ProbeWriter &w, double y) {
        w.schreibeText(
            QStringLiteral("Bold"), Ausrichtung::links, PdfFonts::boldSystemFont(10), 100, y, 200, 100, true);
        return w.schreibeText(QStringLiteral("Plain"), Ausrichtung::links, PdfFonts::systemFont(8), 100,
            y + 20, 200, 100, true);
    });
    const QStringList fonts = PdfReaders::fonts(path);
    ASSERT_EQ(fonts.size(), 2);
    EXPECT_TRUE(fonts.filter(QStringLiteral("DejaVuSans-Bold")).size() == 1)
        << fonts.join('\n').toStdString();
    for (const QString &row : fonts)
        EXPECT_EQ(embeddedColumn(row), QStringLiteral("yes")) << row.toStdString();
}

struct PlacementCase {
    const char *name;
    Ausrichtung ausrichtung;
    bool onSecondPage;
    double x;
    double y;
    double width;
};

// y is the top of the text. A left-aligned word starts at x, and a right-aligned one ends at x +
// width. The same coordinates on a second page show that every new page starts again from its own
// top left.
TEST_F(OLPDFWriterTest, TextLandsWherePlacedFromTheTopLeftOfEveryPage)
{
    const PlacementCase cases[] = {
        {"left", Ausrichtung::links, false, 56.693, 85.039, 200},
        {"right", Ausrichtung::rechts, false, 510.236, 400, 49.606},
        {"left after a page break", Ausrichtung::links, true, 198.425, 700.5, 191.339},
        {"right after a page break", Ausrichtung::rechts, true, 474.803, 120.25, 42.520},
    };
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(c.name);
        // c is captured by reference, which is sound because write runs the lambda before the loop
        // moves on.
        const QString path = write([&c](ProbeWriter &w, double) {
            if (c.onSecondPage)
                w.erzeugeNeueSeite();
            return w.schreibeText(QStringLiteral("Probe"), c.ausrichtung, PdfFonts::systemFont(8), c.x, c.y,
                c.width, 100, true);
        });
        const std::optional<Word> word
            = findWord(PdfReaders::words(path), QStringLiteral("Probe"), c.onSecondPage ? 2 : 1);
        ASSERT_TRUE(word);
        EXPECT_NEAR(word->box.top(), c.y, 0.1);
        if (c.ausrichtung == Ausrichtung::links)
            EXPECT_NEAR(word->box.left(), c.x, 0.5);
        else
            EXPECT_NEAR(word->box.right(), c.x + c.width, 0.5);
    }
}

// With the last argument true, schreibeText returns y plus one line of the font even when there is
// nothing to draw. With false it returns y unchanged. The height of the box around Xg, which has
// both a capital and a descender, serves as that line.
TEST_F(OLPDFWriterTest, AbsentOrEmptyCellAdvancesByOneLineOfItsFont)
{
    const struct {
        const char *name;
        QFont font;
    } fonts[] = {
        {"regular 8", PdfFonts::systemFont(8)},
        {"bold 8", PdfFonts::boldSystemFont(8)},
        {"regular 10", PdfFonts::systemFont(10)},
        {"bold 10", PdfFonts::boldSystemFont(10)},
    };
    for (const auto &f : fonts) {
        SCOPED_TRACE(f.name);
        double absent = 0, empty = 0, written = 0, notAdvanced = 0;
        const QString path = write([&](ProbeWriter &w, double) {
            absent = w.schreibeText(std::nullopt, Ausrichtung::links, f.font, 100, 100, 200, 500, true);
            empty = w.schreibeText(QString(), Ausrichtung::rechts, f.font, 100, 200, 200, 500, true);
            written
                = w.schreibeText(QStringLiteral("Xg"), Ausrichtung::links, f.font, 100, 300, 200, 500, true);
            notAdvanced
                = w.schreibeText(QStringLiteral("Yg"), Ausrichtung::links, f.font, 100, 400, 200, 500, false);
            return notAdvanced;
        });
        const std::vector<Word> words = PdfReaders::words(path);
        const std::optional<Word> line = findWord(words, QStringLiteral("Xg"));
        ASSERT_TRUE(line);
        const double lineHeight = line->box.height();
        EXPECT_NEAR(absent - 100, lineHeight, 0.05);
        EXPECT_NEAR(empty - 200, lineHeight, 0.05);
        EXPECT_NEAR(written - 300, lineHeight, 0.05);
        EXPECT_EQ(notAdvanced, 400);
        // The blank cells leave nothing a reader would see: the page number and the two texts.
        EXPECT_EQ(words.size(), 3u);
    }
}

struct WrapCase {
    const char *name;
    const char *text;
    Ausrichtung ausrichtung;
    double width;
    double maxHeight;
    std::vector<QStringList> lines; // the words a reader finds on each drawn line
};

TEST_F(OLPDFWriterTest, TextWrapsAtWordsAndIsCutToTheLinesThatFit)
{
    // A width of 40 leaves room for one word per line. A maxHeight of 20 keeps two lines, so one 8
    // pt line is taller than 20 / 3 and no taller than 10. Even a maxHeight of 1 still draws the
    // first line.
    const WrapCase cases[] = {
        {"one line when it fits", "alpha beta gamma", Ausrichtung::links, 300, 500,
            {{"alpha", "beta", "gamma"}}},
        {"wraps at word boundaries", "alpha beta gamma", Ausrichtung::links, 40, 500,
            {{"alpha"}, {"beta"}, {"gamma"}}},
        {"right-aligned lines each end at the right edge", "alpha beta gamma", Ausrichtung::rechts, 40, 500,
            {{"alpha"}, {"beta"}, {"gamma"}}},
        {"keeps the text's own line breaks", "one\ntwo\r\nthree", Ausrichtung::links, 300, 500,
            {{"one"}, {"two"}, {"three"}}},
        {"cut after the last line that fits", "alpha beta gamma", Ausrichtung::links, 40, 20,
            {{"alpha"}, {"beta"}}},
        {"the first line even when none fits", "alpha beta gamma", Ausrichtung::links, 40, 1, {{"alpha"}}},
    };
    const double x = 150;
    const double y = 300;
    const QFont font = PdfFonts::systemFont(8);
    for (const WrapCase &c : cases) {
        SCOPED_TRACE(c.name);
        double advanced = 0;
        QSizeF measured;
        const QString path = write([&](ProbeWriter &w, double) {
            measured
                = w.berechneTextBoxFuerString(QString::fromUtf8(c.text), font, QSizeF(c.width, c.maxHeight));
            advanced = w.schreibeText(
                QString::fromUtf8(c.text), c.ausrichtung, font, x, y, c.width, c.maxHeight, true);
            return advanced;
        });
        std::vector<Word> words = PdfReaders::wordsOnPage(PdfReaders::words(path), 1);
        // Leaves only the wrapped text, without the page number at the foot.
        std::erase_if(words, [](const Word &word) { return word.box.top() > 790; }); // the page number

        // The first word's box height is the line height; the guard keeps an empty result from
        // indexing an empty vector.
        const double lineHeight = words.empty() ? 0 : words.front().box.height();
        // The advance is exactly one line height per drawn line, and berechneTextBoxFuerString
        // must report that same height and a width within the limit.
        EXPECT_NEAR(advanced - y, lineHeight * c.lines.size(), 0.05);
        EXPECT_NEAR(measured.height(), advanced - y, 1e-9);
        EXPECT_LE(measured.width(), c.width + 1e-9);

        std::size_t next = 0;
        // Words are consumed in reading order. Line n is expected at y + n × lineHeight, so every
        // word must be found on its own line and in its own order.
        for (std::size_t line = 0; line < c.lines.size(); ++line) {
            const double top = y + line * lineHeight;
            for (const QString &expected : c.lines[line]) {
                ASSERT_LT(next, words.size()) << expected.toStdString();
                const Word &word = words[next++];
                EXPECT_EQ(word.text, expected);
                EXPECT_NEAR(word.box.top(), top, 0.1) << expected.toStdString();
            }
            const Word &last = words[next - 1];
            // Every right-aligned line must end at the right edge. The left edge is checked only
            // on one-word lines, where the last word is also the first.
            if (c.ausrichtung == Ausrichtung::rechts) {
                EXPECT_NEAR(last.box.right(), x + c.width, 0.5);
            } else if (c.lines[line].size() == 1) {
                EXPECT_NEAR(last.box.left(), x, 0.5);
            }
        }
        EXPECT_EQ(next, words.size()) << "words beyond the expected lines";
    }
}

// Measuring needs no open document and gives the same size as inside one. An absent or empty text
// measures 0 by 0.
TEST_F(OLPDFWriterTest, MeasuresTextOutsideADocumentAsInside)
{
    ProbeWriter writer;
    const QFont font = PdfFonts::systemFont(8);
    EXPECT_EQ(writer.berechneTextBoxFuerString(std::nullopt, font, QSizeF(100, 100)), QSizeF(0, 0));
    EXPECT_EQ(writer.berechneTextBoxFuerString(QString(), font, QSizeF(100, 100)), QSizeF(0, 0));

    const QString text = QStringLiteral("alpha beta gamma");
    const QSizeF outside = writer.berechneTextBoxFuerString(text, font, QSizeF(30, 500));
    QSizeF inside;
    write([&](ProbeWriter &w, double) {
        inside = w.berechneTextBoxFuerString(text, font, QSizeF(30, 500));
        return 0.0;
    });
    EXPECT_EQ(outside, inside);
    EXPECT_GT(outside.height(), 0);
}

struct SummaryCase {
    const char *name;
    bool total;
    bool revenueShown;
    double y;
    bool breaksPage;
};

// The block stays on the page at y up to 785.197 and moves at 785.2; a moved block starts at
// 85.039 on the next page. The hours text sits 2 below the block top. It shares the right column
// with revenue or takes it over when revenue is hidden. The returned y adds 2 plus 35 for a total
// or 15 for a sub-total, so with hours text h tall at 400 a total returns 439 + h.
TEST_F(OLPDFWriterTest, SummaryBlocksPlaceTheirCellsAndBreakBelowTheLine)
{
    const SummaryCase cases[] = {
        {"sub-total with revenue", false, true, 400, false},
        {"sub-total without revenue", false, false, 400, false},
        {"total with revenue", true, true, 400, false},
        {"total without revenue", true, false, 400, false},
        {"sub-total on the break line stays", false, true, 785.197, false},
        {"total on the break line stays", true, true, 785.197, false},
        {"sub-total below the break line moves on", false, true, 785.2, true},
        {"total below the break line moves on", true, false, 785.2, true},
    };
    const QString revenue = QStringLiteral("1,234.56");
    const QString hours = QStringLiteral("12:30");
    for (const SummaryCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The setting persists between cases, so each case sets it again.
        setRevenueShown(c.revenueShown);
        double returned = 0;
        const QString path = write([&](ProbeWriter &w, double) {
            returned = c.total ? w.schreibeAufsummiertenErtrag(revenue, hours, c.y)
                               : w.schreibeZwischensummeErtrag(revenue, hours, c.y);
            return returned;
        });
        const int page = c.breaksPage ? 2 : 1;
        EXPECT_EQ(PdfReaders::info(path).value(QStringLiteral("Pages")), QString::number(page));
        const std::vector<Word> words = PdfReaders::words(path);
        // The last page number printed must equal the page count.
        EXPECT_EQ(pageNumbers(words).last(), QString::number(page));

        const double blockTop = c.breaksPage ? 85.039 : c.y;
        const std::optional<Word> hoursWord = findWord(words, hours, page);
        ASSERT_TRUE(hoursWord);
        EXPECT_NEAR(hoursWord->box.top(), blockTop + 2, 0.1);
        EXPECT_NEAR(hoursWord->box.right(), c.revenueShown ? 474.803 + 42.520 : 510.236 + 49.606, 0.5);
        const std::optional<Word> revenueWord = findWord(words, revenue, page);
        EXPECT_EQ(revenueWord.has_value(), c.revenueShown);
        if (revenueWord) {
            EXPECT_NEAR(revenueWord->box.right(), 510.236 + 49.606, 0.5);
        }

        const double lastLineBottom = blockTop + 2 + hoursWord->box.height();
        EXPECT_NEAR(returned, lastLineBottom + 2 + (c.total ? 35 : 15), 0.05);
    }
}

// A sub-total without hours draws nothing, not even its rule, and returns y unchanged. A total
// with no texts still draws its band and rule and advances exactly as far as a total with texts.
TEST_F(OLPDFWriterTest, SubTotalWithoutHoursDrawsNothingButATotalDrawsBlanks)
{
    double subTotal = 0, blankTotal = 0, writtenTotal = 0;
    const QString path = write([&](ProbeWriter &w, double) {
        subTotal = w.schreibeZwischensummeErtrag(QStringLiteral("9.99"), std::nullopt, 790);
        blankTotal = w.schreibeAufsummiertenErtrag(std::nullopt, std::nullopt, 300);
        writtenTotal = w.schreibeAufsummiertenErtrag(QStringLiteral("1.00"), QStringLiteral("1:00"), 500);
        return writtenTotal;
    });
    EXPECT_EQ(subTotal, 790);
    EXPECT_EQ(PdfReaders::info(path).value(QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_FALSE(findWord(PdfReaders::words(path), QStringLiteral("9.99")));
    EXPECT_NEAR(blankTotal - 300, writtenTotal - 500, 1e-9);

    const PdfReaders::GrayPage page(path, 1);
    ASSERT_TRUE(page.isValid());
    EXPECT_EQ(darkestAround(page, 100, 790), 255) << "no rule of the skipped sub-total";
    // The rule lies under the total's band, so its 128 is darkened by a tenth to about 115.
    EXPECT_NEAR(darkestAround(page, 100, 300), 115, 3) << "the total's rule under its band";
}

// The fill's corners come in reverse order and still cover y 300 to 320. A black fill at 0.1 alpha
// turns white 255 into about 230. The full-block glyph at y 400 must render pure black.
TEST_F(OLPDFWriterTest, RulesAreMiddleGrayAndBandsDarkenByATenth)
{
    const QString path = write([](ProbeWriter &w, double) {
        w.zeichneWaagerechteLinieAnYPosition(200.5, 56.693, 566.929, 3);
        w.fuelleRechteckVonStartpunkt(
            QPointF(566.929, 320), QPointF(56.693, 300), QColor::fromRgbF(0, 0, 0, 0.1));
        // Text drawn after a fill is black again.
        return w.schreibeText(
            QStringLiteral("\u2588"), Ausrichtung::links, PdfFonts::systemFont(20), 100, 400, 100, 100, true);
    });
    const PdfReaders::GrayPage page(path, 1);
    ASSERT_TRUE(page.isValid());
    EXPECT_NEAR(page.gray(300, 200.5), 128, 2) << "the middle of a 3 pt rule";
    EXPECT_NEAR(page.gray(300, 310), 230, 2);
    EXPECT_EQ(page.gray(300, 330), 255);
    EXPECT_EQ(page.gray(105, 410), 0);
}

// Each new page adds one to seitennummer before printing it, so resetting it to 0 restarts at 1.
// For the last page to read 4294967297, the counter must hold 2^32 without being cut.
TEST_F(OLPDFWriterTest, PageNumbersFollowTheCounterALayoutMayReset)
{
    const QString path = write([](ProbeWriter &w, double) {
        w.erzeugeNeueSeite();
        w.erzeugeNeueSeite();
        w.seitennummer = 0;
        w.erzeugeNeueSeite();
        w.erzeugeNeueSeite();
        // Past what 32 bits hold, as a long report numbering through could in principle reach.
        w.seitennummer = 4294967296u;
        return w.erzeugeNeueSeite();
    });
    EXPECT_EQ(PdfReaders::info(path).value(QStringLiteral("Pages")), QStringLiteral("6"));
    const QStringList expected{"1", "2", "3", "1", "2", "4294967297"};
    EXPECT_EQ(pageNumbers(PdfReaders::words(path)), expected);
    expectReadsCleanly(path);
}

// A missing folder, a folder path and an empty path each fail with CannotCreate. No folder or
// partial file is left behind, and the same writer must still export afterwards.
TEST_F(OLPDFWriterTest, PathWithoutRoomForADocumentFailsAndLeavesNoFile)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QString path;
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("missing/report.pdf"))},
        {"a folder", dir.path()},
        {"empty path", QString()},
    };
    ProbeWriter writer;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Status written = writer.erstellePDFDateiImPfad(
            c.path, {}, ReportChoices::of(OLBenutzerEinstellungen::sharedInstance()));
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().domain, PdfErrors::domain);
        EXPECT_EQ(written.error().code, PdfErrors::CannotCreate);
        EXPECT_FALSE(written.error().message.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // A failed export leaves the writer free for the next one.
    EXPECT_TRUE(writer
                    .erstellePDFDateiImPfad(dir.filePath(QStringLiteral("ok.pdf")), {},
                        ReportChoices::of(OLBenutzerEinstellungen::sharedInstance()))
                    .ok());
}

// The old file is much longer than a one-page report, so a result written over it without being
// cut to its own length would not read cleanly.
TEST_F(OLPDFWriterTest, ReplacesAnExistingFile)
{
    const QString path = pathOf(QStringLiteral("old.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();

    ASSERT_TRUE(
        OLPDFWriter::instance()
            .erstellePDFDateiImPfad(path, {}, ReportChoices::of(OLBenutzerEinstellungen::sharedInstance()))
            .ok());
    expectReadsCleanly(path);
    EXPECT_EQ(PdfReaders::info(path).value(QStringLiteral("Pages")), QStringLiteral("1"));
}

// A nested export on a writer that is already busy must fail with Busy and leave the inner file's
// old contents as they were. The outer document carries on to a second page with consistent page
// numbers.
TEST_F(OLPDFWriterTest, SecondDocumentOnABusyWriterFailsWithoutHarmingEither)
{
    const QString innerPath = pathOf(QStringLiteral("inner.pdf"));
    QFile inner(innerPath);
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.write("previous");
    inner.close();

    std::optional<Status> nested;
    const QString outerPath = write([&](ProbeWriter &w, double y) {
        y = w.schreibeText(
            QStringLiteral("Before"), Ausrichtung::links, PdfFonts::systemFont(8), 100, y, 200, 100, true);
        // Called from inside the body while the outer export is still writing.
        nested = w.erstellePDFDateiImPfad(
            innerPath, {}, ReportChoices::of(OLBenutzerEinstellungen::sharedInstance()));
        w.erzeugeNeueSeite();
        return w.schreibeText(
            QStringLiteral("After"), Ausrichtung::links, PdfFonts::systemFont(8), 100, 100, 200, 100, true);
    });
    ASSERT_TRUE(nested);
    ASSERT_FALSE(nested->ok());
    EXPECT_EQ(nested->error().code, PdfErrors::Busy);

    ASSERT_TRUE(inner.open(QIODevice::ReadOnly));
    EXPECT_EQ(inner.readAll(), QByteArray("previous"));

    const std::vector<Word> words = PdfReaders::words(outerPath);
    EXPECT_TRUE(findWord(words, QStringLiteral("Before"), 1));
    EXPECT_TRUE(findWord(words, QStringLiteral("After"), 2));
    EXPECT_EQ(pageNumbers(words), QStringList({"1", "2"}));
    expectReadsCleanly(outerPath);
}

} // namespace
