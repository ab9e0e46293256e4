/*
 * Tests the four PDF report layouts end to end. Records are built with the ModelTest helpers and
 * sorted by the sort each layout asks for. The layout's writer then puts each report in a
 * temporary directory, and PdfReaders reads it back either as per-page text lines or as words with
 * page and box. The PdfLayouts fixture pins settings and the clock, and TwoClients and
 * SortedRecords add fixed data built at construction. The tests cover grouping and totals, row
 * cells under each setting, column placement, wrapping, paging and shading, sort order and the
 * choice of writer for each layout number.
 */
#include "model/ModelBuilders.h"
#include "reports/ReportChoices.h"

#include "reports/OLAufgabenUebersichtPDFWriter.h"
#include "reports/OLAuftraggeberUebersichtPDFWriter.h"
#include "reports/OLAuftragsUebersichtPDFWriter.h"
#include "reports/OLMonatsUebersichtPDFWriter.h"
#include "reports/OLPdfLayouts.h"
#include "reports/PdfReaders.h"
#include "support/DecimalLiteral.h"
#include "support/LocalTime.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using PdfReaders::Word;

// Decoding as UTF-8 keeps non-ASCII expectations intact, such as "März" in the German test.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList qs(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << q(text);
    return list;
}

// The lines of a page as a reader sees them, blanks between words collapsed, empty lines dropped.
QStringList linesOf(const QString &pageText)
{
    QStringList lines;
    for (const QString &line : pageText.split(QLatin1Char('\n'))) {
        const QString simplified = line.simplified();
        if (!simplified.isEmpty())
            lines << simplified;
    }
    return lines;
}

// Produces one list of cleaned lines per page, in the order PdfReaders returns the pages.
std::vector<QStringList> pagesOf(const QString &path)
{
    std::vector<QStringList> pages;
    for (const QString &page : PdfReaders::pageTexts(path))
        pages.push_back(linesOf(page));
    return pages;
}

void expectPages(const std::vector<QStringList> &pages, const std::vector<QStringList> &expected)
{
    // The size check is an ASSERT so that a differing page count stops before pages or expected is
    // indexed out of range.
    ASSERT_EQ(pages.size(), expected.size());
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page + 1);
        // Each page is compared as one joined string so that a failure prints the whole page.
        EXPECT_EQ(pages[page].join(QLatin1Char('\n')).toStdString(),
            expected[page].join(QLatin1Char('\n')).toStdString());
    }
}

// The page numbers are the words in the box at the foot of each page.
QStringList pageNumbers(const std::vector<Word> &words)
{
    QStringList numbers;
    // Box coordinates grow downward, so a top below 790 means the band under the rows; the page
    // number box used later starts at 793.701.
    for (const Word &word : words)
        if (word.box.top() > 790)
            numbers << word.text;
    return numbers;
}

const Word *firstWord(const std::vector<Word> &words, const QString &text)
{
    const auto found
        = std::find_if(words.begin(), words.end(), [&](const Word &w) { return w.text == text; });
    // The first match in the vector's order is returned, or null. The pointer points into words
    // and must not outlive it.
    return found == words.end() ? nullptr : &*found;
}

// English, 24-hour times, revenue and notes shown, hours and minutes; every setting put back after.
class PdfLayouts : public ModelTest {
protected:
    // ModelTest::SetUp runs first so the model exists before the settings are changed.
    void SetUp() override
    {
        ModelTest::SetUp();
        setUp(true, true, false);
        settings().setZeitFormat24h(true);
        // Pins the present to 3 June 2024 12:00. A record without a stop time runs until then, for
        // example 10:00 to 12:00 is two hours.
        Clock::fix(localTime(2024, 6, 3, 12, 0));
    }
    // The settings instance is shared and outlives the test, so the switches are cleared before
    // the model is torn down, in the reverse order of SetUp.
    void TearDown() override
    {
        setUp(false, false, false);
        settings().setZeitFormat24h(false);
        ModelTest::TearDown();
    }

    static OLBenutzerEinstellungen &settings() { return OLBenutzerEinstellungen::sharedInstance(); }
    // The three switches the cases vary. Call this before write, because the report choices are
    // built from the settings at that moment.
    static void setUp(bool revenue, bool notes, bool decimalHours)
    {
        settings().setPdfExportRevenue(revenue);
        settings().setPdfExportNotes(notes);
        settings().setZeitFormatDezimal(decimalHours);
    }

    // The records in the order the records view gives them for the layout.
    std::vector<OLEintrag *> sortedFor(int layout) const
    {
        // A null predicate fetches every record, ordered by the layout's sort descriptors; fetch
        // yields ManagedObject pointers, hence the cast.
        std::vector<OLEintrag *> records;
        for (ManagedObject *object :
            context->fetch(OLEintrag::entityName, nullptr, OLPdfLayouts::sortierungFuerLayout(layout)))
            records.push_back(static_cast<OLEintrag *>(object));
        return records;
    }

    QString write(int layout, const std::vector<OLEintrag *> &records)
    {
        // The counter gives each call its own file, so several reports written in one test do not
        // overwrite each other.
        const QString path = dir_.filePath(QStringLiteral("report-%1.pdf").arg(++reports_));
        const Status written = OLPdfLayouts::writerFuerLayout(layout).erstellePDFDateiImPfad(
            path, records, ReportChoices::of(settings()));
        // EXPECT rather than ASSERT: the path is still returned, and the reading and comparing
        // that follow fail visibly if nothing was written.
        EXPECT_TRUE(written.ok()) << (written.ok() ? "" : written.error().details.toStdString());
        return path;
    }

    QString writeSorted(int layout) { return write(layout, sortedFor(layout)); }

private:
    // QTemporaryDir removes the directory and all reports when the fixture is destroyed.
    QTemporaryDir dir_;
    int reports_ = 0;
};

// Two clients, the second written in lower case so that only a sort that ignores case puts it
// last; records in two weeks of March and one in April.
class TwoClients : public PdfLayouts {
protected:
    void SetUp() override
    {
        PdfLayouts::SetUp();
        website->setStundensatz(dec("80"));
        website->setNotiz(QStringLiteral("Relaunch"));
        design->setNotiz(QStringLiteral("Mockups"));
        audit->setStundensatz(dec("100"));
        kickoff->setNotiz(QStringLiteral("Meeting"));
        deploy->setNotiz(QStringLiteral("Deploy"));
    }

    // These members are built in declaration order when the fixture is constructed, before SetUp
    // runs; the rates and notes are added in SetUp. Revenue is hours times the job rate, for
    // example kickoff is 1.5 h at 80, giving 120.00.
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    OLAuftraggeber *beta = client(QStringLiteral("beta"));
    OLAuftrag *website = job(QStringLiteral("Website"), acme);
    OLAuftrag *audit = job(QStringLiteral("audit"), beta);
    OLAufgabe *design = task(QStringLiteral("Design"), website);
    OLAufgabe *build = task(QStringLiteral("build"), website);
    OLAufgabe *review = task(QStringLiteral("Review"), audit);
    // 01h 30m, 120.00
    OLEintrag *kickoff = record(website, design, localTime(2024, 3, 1, 9, 0), localTime(2024, 3, 1, 10, 30));
    // 01h 00m, 100.00
    OLEintrag *check = record(audit, review, localTime(2024, 3, 4, 8, 0), localTime(2024, 3, 4, 9, 0));
    // 02h 15m, 180.00
    OLEintrag *deploy = record(website, build, localTime(2024, 3, 8, 13, 0), localTime(2024, 3, 8, 15, 15));
    // 00h 20m: 1/3 h at 80 is 26.67
    OLEintrag *tweak = record(website, design, localTime(2024, 4, 2, 10, 0), localTime(2024, 4, 2, 10, 20));
};

// One layout number and the lines expected on each page of its report.
struct LayoutCase {
    int layout;
    std::vector<QStringList> pages;
};

TEST_F(TwoClients, EachLayoutGroupsHeadsAndTotalsTheRecordsInItsOrder)
{
    // Layouts 0 and 1 show the job in the fourth column; layout 2 shows the task and layout 3 the
    // note.
    const char *titlesWithJob = "Date Start Stop Job Deduction Surcharge Duration Revenue";
    // After the rows and sum lines, the line before the page number is the group total. For
    // example, Acme is 1:30 + 2:15 + 0:20 = 4:05 and 120 + 180 + 26.67 = 326.67. Layout 2 puts
    // audit before Website and layout 3 puts build before Design before Review, which is order by
    // name without regard to case.
    const LayoutCase cases[] = {
        {0,
            {
                qs({"Month March 2024", titlesWithJob, //
                    "Friday 3/1/24 09:00 10:30 Website 01h 30m 120.00", "Meeting", //
                    "01h 30m 120.00", //
                    "Monday 3/4/24 08:00 09:00 audit 01h 00m 100.00", //
                    "Friday 3/8/24 13:00 15:15 Website 02h 15m 180.00", "Deploy", //
                    "03h 15m 280.00", "00h 00m 0.00", "04h 45m 400.00", "1"}),
                qs({"Month April 2024", titlesWithJob, //
                    "Tuesday 4/2/24 10:00 10:20 Website 00h 20m 26.67", //
                    "00h 20m 26.67", "00h 20m 26.67", "1"}),
            }},
        {1,
            {
                qs({"Client Acme", titlesWithJob, //
                    "Friday 3/1/24 09:00 10:30 Website 01h 30m 120.00", "Meeting", //
                    "01h 30m 120.00", //
                    "Friday 3/8/24 13:00 15:15 Website 02h 15m 180.00", "Deploy", //
                    "02h 15m 180.00", //
                    "Tuesday 4/2/24 10:00 10:20 Website 00h 20m 26.67", //
                    "00h 20m 26.67", "04h 05m 326.67", "1"}),
                qs({"Client beta", titlesWithJob, //
                    "Monday 3/4/24 08:00 09:00 audit 01h 00m 100.00", //
                    "01h 00m 100.00", "01h 00m 100.00", "1"}),
            }},
        {2,
            {
                qs({"Client beta", "Job audit", "Date Start Stop Task Deduction Surcharge Duration Revenue",
                    "Monday 3/4/24 08:00 09:00 Review 01h 00m 100.00", //
                    "01h 00m 100.00", "01h 00m 100.00", "1"}),
                qs({"Client Acme", "Job Website", "Relaunch",
                    "Date Start Stop Task Deduction Surcharge Duration Revenue",
                    "Friday 3/1/24 09:00 10:30 Design 01h 30m 120.00", "Meeting", //
                    "01h 30m 120.00", //
                    "Friday 3/8/24 13:00 15:15 build 02h 15m 180.00", "Deploy", //
                    "02h 15m 180.00", //
                    "Tuesday 4/2/24 10:00 10:20 Design 00h 20m 26.67", //
                    "00h 20m 26.67", "04h 05m 326.67", "1"}),
            }},
        {3,
            {
                qs({"Client Acme", "Job Website", "Relaunch", "Task build",
                    "Date Start Stop Note Deduction Surcharge Duration Revenue",
                    "Friday 3/8/24 13:00 15:15 Deploy 02h 15m 180.00", //
                    "02h 15m 180.00", "02h 15m 180.00", "1"}),
                qs({"Client Acme", "Job Website", "Relaunch", "Task Design", "Mockups",
                    "Date Start Stop Note Deduction Surcharge Duration Revenue",
                    "Friday 3/1/24 09:00 10:30 Meeting 01h 30m 120.00", //
                    "01h 30m 120.00", //
                    "Tuesday 4/2/24 10:00 10:20 00h 20m 26.67", //
                    "00h 20m 26.67", "01h 50m 146.67", "1"}),
                qs({"Client beta", "Job audit", "Task Review",
                    "Date Start Stop Note Deduction Surcharge Duration Revenue",
                    "Monday 3/4/24 08:00 09:00 01h 00m 100.00", //
                    "01h 00m 100.00", "01h 00m 100.00", "1"}),
            }},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout);
        expectPages(pagesOf(writeSorted(c.layout)), c.pages);
    }
}

// With no records every layout still writes one page, with its two summary lines at zero and the
// page number.
TEST_F(PdfLayouts, ReportWithoutRecordsHasOnePageWithZeroSumsAndNoHeading)
{
    for (int layout : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "layout " << layout);
        expectPages(pagesOf(write(layout, {})), {qs({"00h 00m 0.00", "00h 00m 0.00", "1"})});
    }
}

struct RowCase {
    const char *name;
    bool revenue;
    bool decimalHours;
    // The record is made by a factory so that each case builds its own job and record when it
    // runs, after setUp has applied that case's switches.
    std::function<OLEintrag *()> record;
    QStringList page;
};

// One record per report: its row between the heading and the two summary blocks.
TEST_F(PdfLayouts, RowCellsFollowTheRecordAndTheSettings)
{
    // All cases share this client. Each call to website() makes a new job named Website with rate
    // 80.
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    const auto website = [&] {
        OLAuftrag *website = job(QStringLiteral("Website"), acme);
        website->setStundensatz(dec("80"));
        return website;
    };
    const auto march1 = [&](OLAuftrag *job, OLAufgabe *task = nullptr) {
        return record(job, task, localTime(2024, 3, 1, 9, 0), localTime(2024, 3, 1, 10, 30));
    };
    // 1:30 minus 15 minutes is 1:15, which is 1.25 h at 80 = 100, plus the 10.00 surcharge =
    // 110.00. The expected rows show type 0 as an amount and type 1 as minutes.
    const auto moneySurchargeMinutesDeducted = [&] {
        OLAuftrag *job = website();
        job->setZuschlag(dec("10"));
        job->setZuschlagTyp(0);
        OLAufgabe *design = task(QStringLiteral("Design"), job);
        design->setAbzug(dec("15"));
        design->setAbzugTyp(1);
        return march1(job, design);
    };
    const char *month = "Month March 2024";
    const char *titles = "Date Start Stop Job Deduction Surcharge Duration Revenue";
    const char *titlesWithoutRevenue = "Date Start Stop Job Deduction Surcharge Duration";

    const RowCase cases[] = {
        {"plain", true, false, [&] { return march1(website()); },
            qs({month, titles, "Friday 3/1/24 09:00 10:30 Website 01h 30m 120.00", "01h 30m 120.00",
                "01h 30m 120.00", "1"})},
        {"running until the fixed present", true, false,
            [&] { return record(website(), nullptr, localTime(2024, 6, 3, 10, 0)); },
            qs({"Month June 2024", titles, "Monday 6/3/24 10:00 Website 02h 00m 160.00", "02h 00m 160.00",
                "02h 00m 160.00", "1"})},
        {"money surcharge of the job, minutes deducted by the task", true, false,
            moneySurchargeMinutesDeducted,
            qs({month, titles, "Friday 3/1/24 09:00 10:30 Website -00h 15m +10.00 01h 15m 110.00",
                "01h 15m 110.00", "01h 15m 110.00", "1"})},
        {"the same without revenue: money blank, minutes shown, hours right-most", false, false,
            moneySurchargeMinutesDeducted,
            qs({month, titlesWithoutRevenue, "Friday 3/1/24 09:00 10:30 Website -00h 15m 01h 15m", "01h 15m",
                "01h 15m", "1"})},
        {"money deduction and minutes surcharge of the record", true, false,
            [&] {
                // 1:30 plus 30 minutes is 2:00, 2 h at 80 = 160, minus 5.00 = 155.00.
                OLEintrag *entry = march1(website());
                entry->setAbzug(dec("5"));
                entry->setAbzugTyp(0);
                entry->setZuschlag(dec("30"));
                entry->setZuschlagTyp(1);
                return entry;
            },
            qs({month, titles, "Friday 3/1/24 09:00 10:30 Website -5.00 +00h 30m 02h 00m 155.00",
                "02h 00m 155.00", "02h 00m 155.00", "1"})},
        {"amounts of zero or below are not shown", true, false,
            [&] {
                // The surcharge of -10 still lowers revenue, 120 - 10 = 110.00, but neither it nor
                // the zero deduction gets a cell.
                OLEintrag *entry = march1(website());
                entry->setZuschlag(dec("-10"));
                entry->setZuschlagTyp(0);
                entry->setAbzug(dec("0"));
                entry->setAbzugTyp(1);
                return entry;
            },
            qs({month, titles, "Friday 3/1/24 09:00 10:30 Website 01h 30m 110.00", "01h 30m 110.00",
                "01h 30m 110.00", "1"})},
        {"rounded times", true, false,
            [&] {
                // The expected row shows 10:07 as 10:15 and 10:52 as 11:00, which is 45 minutes at
                // 80 = 60.00.
                OLAuftrag *job = website();
                OLAufgabe *design = task(QStringLiteral("Design"), job);
                design->setRundungsModus(1);
                design->setRundungsInterval(3);
                return record(job, design, localTime(2024, 3, 1, 10, 7), localTime(2024, 3, 1, 10, 52));
            },
            qs({month, titles, "Friday 3/1/24 10:15 11:00 Website 00h 45m 60.00", "00h 45m 60.00",
                "00h 45m 60.00", "1"})},
        {"no job", true, false, [&] { return march1(nullptr); },
            qs({month, titles, "Friday 3/1/24 09:00 10:30 01h 30m 0.00", "01h 30m 0.00", "01h 30m 0.00",
                "1"})},
        {"decimal hours: revenue from the rounded hours", true, true,
            [&] {
                // 20 minutes shows as 0.33 h, and revenue is taken from that: 0.33 × 80 = 26.40
                // instead of 26.67.
                return record(
                    website(), nullptr, localTime(2024, 3, 1, 10, 0), localTime(2024, 3, 1, 10, 20));
            },
            qs({month, titles, "Friday 3/1/24 10:00 10:20 Website 0.33 26.40", "0.33 26.40", "0.33 26.40",
                "1"})},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        setUp(c.revenue, true, c.decimalHours);
        // Layout 0 with a single record gives exactly one page, so every case compares against one
        // page.
        expectPages(pagesOf(write(0, {c.record()})), {c.page});
    }
}

TEST_F(PdfLayouts, WithoutRevenueDeductionAndHoursMoveRight)
{
    OLAuftrag *website = job(QStringLiteral("Website"));
    website->setStundensatz(dec("80"));
    // 01h 20m after a deduction of 10 minutes; 1.33... h at 80 is 106.67.
    OLEintrag *entry = record(website, nullptr, localTime(2024, 3, 1, 9, 0), localTime(2024, 3, 1, 10, 30));
    entry->setAbzug(dec("10"));
    entry->setAbzugTyp(1);

    struct ColumnCase {
        bool revenue;
        double deductionRight;
        double hoursRight;
    };
    // Right edges in PDF points. Without the revenue column, the deduction and duration cells end
    // further right.
    for (const ColumnCase &c : {ColumnCase{true, 428.740, 517.323}, ColumnCase{false, 478.347, 559.842}}) {
        SCOPED_TRACE(c.revenue ? "with revenue" : "without revenue");
        setUp(c.revenue, false, false);
        const std::vector<Word> words = PdfReaders::words(write(0, {entry}));
        // The minute parts of "-00h 10m" and "01h 20m"; with notes off, the first word matching
        // each is the one in the deduction and duration cells.
        const Word *deduction = firstWord(words, QStringLiteral("10m"));
        const Word *hours = firstWord(words, QStringLiteral("20m"));
        ASSERT_TRUE(deduction && hours);
        EXPECT_NEAR(deduction->box.right(), c.deductionRight, 1);
        EXPECT_NEAR(hours->box.right(), c.hoursRight, 1);
        EXPECT_EQ(firstWord(words, QStringLiteral("106.67")) != nullptr, c.revenue);
    }
}

// The date column is narrow: a long day name wraps, and the row grows instead of running into the
// next one.
TEST_F(PdfLayouts, DateThatWrapsMakesItsRowTaller)
{
    // Notes are off, so no note line sits between the rows.
    setUp(true, false, false);
    OLAuftrag *website = job(QStringLiteral("Website"));
    const std::vector<OLEintrag *> records = {
        record(website, nullptr, localTime(2024, 3, 6, 9, 0), localTime(2024, 3, 6, 10, 0)),
        record(website, nullptr, localTime(2024, 3, 7, 9, 0), localTime(2024, 3, 7, 10, 0)),
    };
    const std::vector<Word> words = PdfReaders::words(write(0, records));
    const Word *wednesday = firstWord(words, QStringLiteral("Wednesday"));
    const Word *wrappedDate = firstWord(words, QStringLiteral("3/6/24"));
    const Word *nextRow = firstWord(words, QStringLiteral("Thursday"));
    ASSERT_TRUE(wednesday && wrappedDate && nextRow);
    // The one-point allowance tolerates rounding in the word boxes while still requiring the date
    // to sit below the day name.
    EXPECT_GT(wrappedDate->box.top(), wednesday->box.bottom() - 1) << "the date wraps";
    // The next row must begin below the wrapped date, not overlap it.
    EXPECT_GT(nextRow->box.top(), wrappedDate->box.bottom());
}

TEST_F(PdfLayouts, SumsOfWeeksAndGroupsAddUpTheShownValues)
{
    // Three records of 20 minutes at 80: each 0.33 h and 26.40 from the rounded hours, 26.67 from the
    // exact ones; the sums add the rounded hours, not the hours of the summed seconds (1.00).
    OLAuftrag *website = job(QStringLiteral("Website"), client(QStringLiteral("Acme")));
    website->setStundensatz(dec("80"));
    std::vector<OLEintrag *> records;
    for (int day : {4, 5, 6})
        records.push_back(
            record(website, nullptr, localTime(2024, 3, day, 10, 0), localTime(2024, 3, day, 10, 20)));

    setUp(true, false, true);
    // The last three lines are the week sum, the group total and the page number.
    const QStringList decimal = pagesOf(write(0, records)).at(0);
    EXPECT_EQ(
        decimal.mid(decimal.size() - 3).join(QLatin1Char('|')), QStringLiteral("0.99 79.20|0.99 79.20|1"));

    setUp(true, false, false);
    const QStringList minutes = pagesOf(write(0, records)).at(0);
    // 3 × 20 minutes gives 01h 00m, while revenue adds the shown amounts: 3 × 26.67 = 80.01.
    EXPECT_EQ(minutes.mid(minutes.size() - 3).join(QLatin1Char('|')),
        QStringLiteral("01h 00m 80.01|01h 00m 80.01|1"));
}

TEST_F(TwoClients, WithoutNotesOnlyTheTaskLayoutShowsRecordNotes)
{
    // Notes are switched off for every layout here.
    setUp(true, false, false);
    for (int layout : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "layout " << layout);
        const QString text = PdfReaders::pageTexts(writeSorted(layout)).join(QLatin1Char('\n'));
        // Only the task layout, whose column holds the note, still shows record notes. The job
        // note and task note never appear.
        EXPECT_EQ(text.contains(QStringLiteral("Meeting")), layout == 3);
        EXPECT_EQ(text.contains(QStringLiteral("Deploy")), layout == 3);
        EXPECT_FALSE(text.contains(QStringLiteral("Relaunch")));
        EXPECT_FALSE(text.contains(QStringLiteral("Mockups")));
    }
}

TEST_F(TwoClients, GermanTextsAndNumbers)
{
    // This switches day and month names, the date format and the decimal comma.
    UserLocale::set(QStringLiteral("de_DE"));
    const std::vector<QStringList> monthly = pagesOf(writeSorted(0));
    ASSERT_EQ(monthly.size(), 2u);
    // The longer German date wraps in its cell, beside the note.
    EXPECT_EQ(monthly[0].mid(0, 4).join(QLatin1Char('|')).toStdString(),
        q("Monat März 2024|Datum Startzeit Stoppzeit Auftrag Abzug Zuschlag Dauer Umsatz|"
          "Freitag 09:00 10:30 Website 01h 30m 120,00|01.03.24 Meeting")
            .toStdString());
    EXPECT_EQ(monthly[0].at(monthly[0].size() - 2), QStringLiteral("04h 45m 400,00"));

    const std::vector<QStringList> tasks = pagesOf(writeSorted(3));
    ASSERT_EQ(tasks.size(), 3u);
    // The third page of the task layout is client beta, job audit, task Review, following build
    // and Design.
    EXPECT_EQ(tasks[2].mid(0, 4).join(QLatin1Char('|')),
        QStringLiteral("Auftraggeber beta|Auftrag audit|Aufgabe Review|"
                       "Datum Startzeit Stoppzeit Notiz Abzug Zuschlag Dauer Umsatz"));
}

TEST(PdfLayoutSelection, OneTwoAndThreeChooseClientJobAndTaskEveryOtherNumberTheMonthlyOverview)
{
    // Numbers 0 to 3 choose their writer, and any other number, including negative ones, falls
    // back to the monthly overview. Identity is compared by the address of each writer's instance.
    const std::pair<int, OLPDFWriter *> cases[] = {
        {0, &OLMonatsUebersichtPDFWriter::instance()},
        {1, &OLAuftraggeberUebersichtPDFWriter::instance()},
        {2, &OLAuftragsUebersichtPDFWriter::instance()},
        {3, &OLAufgabenUebersichtPDFWriter::instance()},
        {4, &OLMonatsUebersichtPDFWriter::instance()},
        {7, &OLMonatsUebersichtPDFWriter::instance()},
        {-1, &OLMonatsUebersichtPDFWriter::instance()},
    };
    for (const auto &[layout, writer] : cases)
        EXPECT_EQ(&OLPdfLayouts::writerFuerLayout(layout), writer) << layout;
}

// Records named by their notes: two clients of the same name in different letter case, and ties
// of start time.
class SortedRecords : public PdfLayouts {
protected:
    // Each record carries its name as its note, so the list of notes shows the order in which the
    // layout sorted them.
    QStringList notesInOrderFor(int layout) const
    {
        QStringList notes;
        for (const OLEintrag *entry : sortedFor(layout))
            notes << entry->notiz();
        return notes;
    }

    OLEintrag *named(const char *note, OLAuftrag *job, OLAufgabe *task, Timestamp start, Timestamp stop)
    {
        OLEintrag *entry = record(job, task, start, stop);
        entry->setNotiz(QString::fromLatin1(note));
        return entry;
    }

    OLAuftraggeber *lower = client(QStringLiteral("acme"));
    OLAuftraggeber *upper = client(QStringLiteral("ACME"));
    OLAuftraggeber *beta = client(QStringLiteral("Beta"));
    OLAuftrag *zeta = job(QStringLiteral("Zeta"), lower);
    OLAuftrag *alpha = job(QStringLiteral("alpha"), upper);
    OLAuftrag *mid = job(QStringLiteral("Mid"), beta);
    OLAufgabe *zTask = task(QStringLiteral("z"), zeta);
    OLAufgabe *aTask = task(QStringLiteral("A"), alpha);
    OLAufgabe *mTask = task(QStringLiteral("m"), mid);
    // r1 and r4 both start on 1 March at 9:00; r4 stops at 10:00 and r1 at 11:00, which decides
    // their order where start times tie.
    OLEintrag *r1 = named("r1", zeta, zTask, localTime(2024, 3, 1, 9), localTime(2024, 3, 1, 11));
    OLEintrag *r2 = named("r2", alpha, aTask, localTime(2024, 3, 4, 9), localTime(2024, 3, 4, 10));
    OLEintrag *r3 = named("r3", zeta, zTask, localTime(2024, 3, 8, 9), localTime(2024, 3, 8, 10));
    OLEintrag *r4 = named("r4", mid, mTask, localTime(2024, 3, 1, 9), localTime(2024, 3, 1, 10));
};

TEST_F(SortedRecords, EachLayoutSortsByItsGroupNameIgnoringCaseThenByStart)
{
    // Layouts 2 and 3 give the same order, because the job and task names sort alike (alpha/A,
    // Mid/m, Zeta/z). Layout 7 has no writer of its own and sorts as the monthly layout.
    const std::pair<int, QStringList> cases[] = {
        {0, qs({"r4", "r1", "r2", "r3"})}, // start, then stop
        {1, qs({"r1", "r2", "r3", "r4"})}, // acme and ACME together, then Beta
        {2, qs({"r2", "r4", "r1", "r3"})}, // alpha, Mid, Zeta
        {3, qs({"r2", "r4", "r1", "r3"})}, // A, m, z
        {7, qs({"r4", "r1", "r2", "r3"})},
    };
    for (const auto &[layout, order] : cases)
        EXPECT_EQ(notesInOrderFor(layout), order) << layout;
}

TEST_F(SortedRecords, ClientsOfTheSameNameAlternateAsTheirRecordsInterleave)
{
    setUp(true, false, false);
    // Sorted by client name without regard to case, the records go r1 (acme), r2 (ACME), r3
    // (acme), then r4 (Beta).
    const std::vector<QStringList> pages = pagesOf(writeSorted(1));
    QStringList headings;
    QStringList numbers;
    for (const QStringList &page : pages) {
        headings << page.value(0);
        numbers << page.value(page.size() - 1);
    }
    // acme and ACME are separate clients whose records interleave, so each change of client starts
    // a new group. The result is four groups of one page each, every page numbered 1.
    EXPECT_EQ(headings, qs({"Client acme", "Client ACME", "Client acme", "Client Beta"}));
    EXPECT_EQ(numbers, qs({"1", "1", "1", "1"}));
}

TEST_F(PdfLayouts, MonthGroupsFollowTheCalendarMonthAndYearOfTheStart)
{
    OLAuftrag *website = job(QStringLiteral("Website"));
    const auto at = [&](int year, int month, int day) {
        return record(website, nullptr, localTime(year, month, day, 9), localTime(year, month, day, 10));
    };
    const std::pair<std::vector<OLEintrag *>, QStringList> cases[] = {
        // The same month of two years is two groups.
        {{at(2023, 3, 6), at(2024, 3, 4)}, qs({"Month March 2023", "Month March 2024"})},
        // 1 January 2025 lies in a week that began in December: the group is still January's.
        {{at(2024, 12, 30), at(2025, 1, 1)}, qs({"Month December 2024", "Month January 2025"})},
    };
    for (const auto &[records, headings] : cases) {
        SCOPED_TRACE(headings.join(QLatin1String(", ")).toStdString());
        QStringList found;
        // The first line of each page is its month heading; value returns an empty string for a
        // page without lines.
        for (const QStringList &page : pagesOf(write(0, records)))
            found << page.value(0);
        EXPECT_EQ(found, headings);
    }
}

TEST_F(PdfLayouts, PagesAreNumberedWithinAGroupAndRowsShadedFromEachPageBreak)
{
    setUp(true, false, false);
    OLAuftrag *website = job(QStringLiteral("Website"));
    std::vector<OLEintrag *> records;
    // i % 28 spreads 80 records over 1 to 28 March, so some days have three records. They are
    // sorted by start as the monthly layout expects.
    for (int i = 0; i < 80; ++i)
        records.push_back(
            record(website, nullptr, localTime(2024, 3, 1 + i % 28, 9), localTime(2024, 3, 1 + i % 28, 10)));
    std::sort(records.begin(), records.end(),
        [](const OLEintrag *a, const OLEintrag *b) { return *a->startZeit() < *b->startZeit(); });
    // The April record forms its own group, so numbering restarts at 1 on its page.
    records.push_back(record(website, nullptr, localTime(2024, 4, 2, 9), localTime(2024, 4, 2, 10)));

    const QString path = write(0, records);
    const std::vector<Word> words = PdfReaders::words(path);
    const QStringList numbers = pageNumbers(words);
    // At least three numbers means the March group spans at least two pages, and the expected list
    // counts 1 to n-1 for March, then 1.
    ASSERT_GE(numbers.size(), 3);
    QStringList expected;
    for (int page = 1; page < numbers.size(); ++page)
        expected << QString::number(page);
    expected << QStringLiteral("1");
    EXPECT_EQ(numbers, expected);

    // On the second page the first row is plain and the second shaded, whatever came before.
    std::vector<Word> starts;
    for (const Word &word : PdfReaders::wordsOnPage(words, 2))
        if (word.text == QStringLiteral("09:00"))
            starts.push_back(word);
    ASSERT_GE(starts.size(), 2u);
    // Page 2 is rasterized to gray levels. x = 400 lies inside the rows, and each row is probed at
    // the vertical center of its start time.
    const PdfReaders::GrayPage page(path, 2);
    ASSERT_TRUE(page.isValid());
    // 255 is white, so the first row after the break is unshaded, and the second is near 230,
    // shaded.
    EXPECT_EQ(page.gray(400, starts[0].box.center().y()), 255);
    EXPECT_NEAR(page.gray(400, starts[1].box.center().y()), 230, 3);
}

// A note taller than a page goes on in its column over the next pages: every word of it reaches
// the report, in order, and nothing but the page number lies in the page number's box. Once under
// the job's name, once alone in the task layout's column.
TEST_F(PdfLayouts, NoteTallerThanAPageContinuesWholeAndClearOfThePageNumber)
{
    OLAuftrag *website = job(QStringLiteral("Website"));
    OLAufgabe *design = task(QStringLiteral("Design"), website);
    OLEintrag *longNote = record(website, design, localTime(2024, 3, 1, 9), localTime(2024, 3, 1, 10));
    QStringList noteWords;
    // 700 distinct words make the note taller than a page and let any lost or reordered word show
    // up.
    for (int word = 1; word <= 700; ++word)
        noteWords << QStringLiteral("note%1").arg(word);
    longNote->setNotiz(noteWords.join(QLatin1Char(' ')));

    // Any word that touches this box must be all digits, so the page number is the only thing in
    // it.
    const QRectF pageNumberBox(290.551, 793.701, 92.126, 28.346);
    static const QRegularExpression noteWord(QStringLiteral("^note\\d+$"));
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    for (int layout : {0, 3}) {
        SCOPED_TRACE(testing::Message() << "layout " << layout);
        const std::vector<Word> words = PdfReaders::words(write(layout, {longNote}));
        QStringList found;
        int lastPage = 0;
        for (const Word &word : words) {
            if (noteWord.match(word.text).hasMatch())
                found << word.text;
            lastPage = std::max(lastPage, word.page);
            if (word.box.intersects(pageNumberBox)) {
                EXPECT_TRUE(number.match(word.text).hasMatch())
                    << word.text.toStdString() << " on page " << word.page;
            }
        }
        // The note joins its words with single spaces, so the words read back, joined the same
        // way, must equal it exactly.
        EXPECT_EQ(found.join(QLatin1Char(' ')).toStdString(), longNote->notiz().toStdString());
        // The note must have continued at least onto a second page.
        EXPECT_GE(lastPage, 2);
    }
}

// The task layout shows notes whatever the setting; short rows are one line each.
TEST_F(PdfLayouts, RowWhoseNoteWouldNotFitStartsOnTheNextPage)
{
    OLAuftrag *website = job(QStringLiteral("Website"));
    OLAufgabe *design = task(QStringLiteral("Design"), website);
    std::vector<OLEintrag *> records;
    // 35 rows of one line each, all with the same start.
    for (int row = 0; row < 35; ++row)
        records.push_back(record(website, design, localTime(2024, 3, 1, 9), localTime(2024, 3, 1, 10)));
    OLEintrag *longNote = record(website, design, localTime(2024, 3, 1, 11), localTime(2024, 3, 1, 12));
    QStringList lines;
    for (int line = 1; line <= 30; ++line)
        lines << QStringLiteral("Line%1").arg(line);
    // 30 lines separated by newlines make the note too tall for the space left on the first page.
    longNote->setNotiz(lines.join(QLatin1Char('\n')));
    records.push_back(longNote);

    const std::vector<Word> words = PdfReaders::words(write(3, records));
    double firstPageEnd = 0;
    for (const Word &word : PdfReaders::wordsOnPage(words, 1))
        if (word.box.top() < 790) // above the page number
            firstPageEnd = std::max(firstPageEnd, word.box.bottom());
    // The first page ends well above its foot, so the long row moved to page 2 whole instead of
    // being split.
    EXPECT_LT(firstPageEnd, 700) << "the first page had room for a row of one line";
    const Word *start = firstWord(words, QStringLiteral("11:00"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->page, 2);
    // It sits at the top of the row area on page 2, within one point.
    EXPECT_NEAR(start->box.top(), 85.039 + 2, 1);
    // The note is whole, on the same page as its row.
    for (const QString &line : lines) {
        // Each line of the note must be present and must be on page 2, together with its row.
        const Word *word = firstWord(words, line);
        ASSERT_TRUE(word) << line.toStdString();
        EXPECT_EQ(word->page, 2) << line.toStdString();
    }
}

} // namespace
