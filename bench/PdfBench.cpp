// Writing PDF reports of growing length: time per report and the process's peak memory, to show
// that memory stays flat however many pages were written before.

#include "reports/OLPDFWriter.h"
#include "reports/PdfFonts.h"
#include "reports/PdfGeometry.h"
#include "reports/ReportChoices.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "support/BenchmarkRun.h"
#include "support/ResidentMemory.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Rows between page breaks. writeReport multiplies its argument by this, so the argument counts
// pages: Arg(25) gives 1,000 rows and Arg(250) gives 10,000.
constexpr int rowsPerPage = 40;

// A table like the layouts draw: eight cells a row, a rule above each row, every other row
// shaded, a page break every 40 rows and a total at the end.
class TableWriter : public OLPDFWriter {
public:
    // Set before a report is written. At zero, no rows are drawn, only the subtotal and the total.
    int rows = 0;

protected:
    // The records passed in are ignored, so only rows sets how much is drawn. The result is
    // whatever the call that writes the total returns.
    double schreibeEintraege(const std::vector<OLEintrag *> &, double y, bool) override
    {
        using namespace PdfGeometry;
        const QFont font = PdfFonts::systemFont(8);
        const double maxHeight = pageHeight - 30;
        for (int row = 0; row < rows; ++row) {
            // Rows 40, 80, and so on open a new page, and y restarts from the value
            // erzeugeNeueSeite returns. Row 0 never breaks.
            if (row > 0 && row % rowsPerPage == 0)
                y = erzeugeNeueSeite();
            // Kept so the rule and the shaded band both start at the row's top, even after y moves
            // on.
            const double top = y;
            const double cell = top + 2;
            const auto right = TextAusrichtung::rechts;
            zeichneWaagerechteLinieAnYPosition(top, tableLeft, tableRight, 0.5);
            // The texts vary with the row number (day 1 to 28, minutes 00 to 59), so no two
            // neighbouring rows draw the same strings.
            schreibeText(QStringLiteral("Mon %1.03.2024").arg(row % 28 + 1), right, font, 48.189, cell,
                63.780, maxHeight, false);
            schreibeText(QStringLiteral("09:%1").arg(row % 60, 2, 10, QLatin1Char('0')), right, font, 109.843,
                cell, 42.520, maxHeight, false);
            schreibeText(QStringLiteral("17:%1").arg(row % 60, 2, 10, QLatin1Char('0')), right, font, 148.819,
                cell, 42.520, maxHeight, false);
            schreibeText(QStringLiteral("-0:15"), right, font, 382.677, cell, 46.063, maxHeight, false);
            schreibeText(QStringLiteral("+12.50"), right, font, 432.284, cell, 46.063, maxHeight, false);
            schreibeText(QStringLiteral("8:%1").arg(row % 60, 2, 10, QLatin1Char('0')), right, font, 474.803,
                cell, 42.520, maxHeight, false);
            schreibeText(QStringLiteral("%1.50").arg(400 + row % 500), right, font, 510.236, cell, 49.606,
                maxHeight, false);
            // Only this cell is written with true as its last argument, and its returned bottom
            // alone sets the row's height.
            const double bottom
                = schreibeText(QStringLiteral("Job %1, design review and notes").arg(row % 97),
                    TextAusrichtung::links, font, 198.425, cell, 191.339, maxHeight, true);
            y = bottom + 2;
            // Odd rows are shaded from the row's top down to the next row's y, so the band covers
            // the whole row.
            if (row % 2 == 1)
                fuelleRechteckVonStartpunkt(QPointF(tableLeft, top), QPointF(tableRight, y), bandColor());
        }
        // The subtotal is written first at y, and its result is the position the total is written
        // at.
        return schreibeAufsummiertenErtrag(QStringLiteral("123,456.78"), QStringLiteral("9,876:54"),
            schreibeZwischensummeErtrag(QStringLiteral("1,234.50"), QStringLiteral("98:30"), y));
    }
};

void writeReport(benchmark::State &state)
{
    // Set in the shared settings before ReportChoices::of reads them inside the loop.
    OLBenutzerEinstellungen::sharedInstance().setPdfExportRevenue(true);
    // The directory and the report file last until the function returns, so the file's size can
    // still be read after the loop.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    TableWriter writer;
    writer.rows = int(state.range(0)) * rowsPerPage;
    for (auto _ : state) {
        // Every iteration overwrites the same file. Any failed write marks the run as an error.
        if (!writer
                 .erstellePDFDateiImPfad(
                     path, {}, ReportChoices::of(OLBenutzerEinstellungen::sharedInstance()))
                 .ok())
            state.SkipWithError("the report could not be written");
    }
    state.counters["pages"] = double(state.range(0));
    state.counters["rows"] = double(writer.rows);
    // The peak is read once, after the loop, and converted from KiB to MB.
    state.counters["peak_rss_MB"] = double(ResidentMemory::peakKiB()) / 1024.0;
    state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024.0;
}

BENCHMARK(writeReport)->Arg(25)->Arg(250)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is chosen only when none is set, so a value from the environment is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runRequestedBenchmarks(argc, argv);
}
