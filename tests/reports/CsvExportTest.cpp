/*
 * Tests the CSV export of time records. It covers the header, one line of 14 columns per record in
 * the order given, the separator and number forms chosen by settings and locale, the escaping of
 * text, and writing to a file or an open device. Lines are read back by an independent CSV reader,
 * so each test checks the exact bytes and also that the output parses as 14 fields plus the empty
 * one left by the trailing separator. The settings are a shared instance, so the fixture sets and
 * restores the separator and time format around each test. The clock is fixed so that a running
 * record has a known duration.
 */
#include "model/ModelBuilders.h"
#include "reports/ReportChoices.h"

#include "reports/CsvLineWriter.h"
#include "reports/OLExportUtil.h"
#include "support/CsvReader.h"
#include "support/DecimalLiteral.h"
#include "support/LocalTime.h"
#include "util/DateTexts.h"
#include "util/DurationTexts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

using Line = std::array<std::optional<QString>, 14>;

// Every title is followed by the separator, the last one included, and the line ends in a lone
// carriage return rather than CR LF.
const QByteArray englishHeader
    = "Start,Stop,Surcharge (time),Deduction (time),Duration,Hourly rate,"
      "Surcharge (money),Deduction (money),Revenue,Task,Job,Client,Address,Note,\r";

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class CsvExport : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        settings().setSeperatorComma(true);
        settings().setZeitFormatDezimal(false);
        // With the clock at 14:07:30, a record started at 14:00 and still running lasts 7 minutes
        // 30 seconds, written as 00:07.
        Clock::fix(localTime(2024, 3, 5, 14, 7, 30));
    }
    void TearDown() override
    {
        // The settings object is shared by every test, so values a test changes are put back here.
        settings().setSeperatorComma(true);
        settings().setZeitFormatDezimal(false);
        ModelTest::TearDown();
    }

    static OLBenutzerEinstellungen &settings() { return OLBenutzerEinstellungen::sharedInstance(); }

    // The file read back by an independent reader: well formed, valid UTF-8, lines of 14 fields each
    // followed by the separator (so the reader sees a 15th field, empty and unquoted).
    static std::vector<CsvReader::Record> parsed(const QByteArray &text, QChar separator)
    {
        const CsvReader::Parsed result = CsvReader::read(text, separator);
        EXPECT_EQ(result.error, QString());
        for (const CsvReader::Record &record : result.records) {
            EXPECT_EQ(record.size(), 15u);
            if (record.size() == 15) {
                EXPECT_EQ(record[14], CsvReader::Field{});
            }
        }
        return result.records;
    }

    // A present value is quoted; an absent one is nothing at all (not even quotes).
    static void expectLine(const CsvReader::Record &record, const Line &expected)
    {
        ASSERT_GE(record.size(), 14u);
        for (std::size_t column = 0; column < 14; ++column) {
            SCOPED_TRACE(testing::Message() << "column " << column + 1);
            const CsvReader::Field wanted
                = expected[column] ? CsvReader::Field{*expected[column], true} : CsvReader::Field{};
            EXPECT_EQ(record[column].text, wanted.text);
            EXPECT_EQ(record[column].quoted, wanted.quoted);
        }
    }

    static QByteArray exportOf(std::vector<OLEintrag *> records)
    {
        // ReportChoices is taken from the settings on every call, so a change made inside a test
        // affects the next export.
        return OLExportUtil::csvExportText(records, ReportChoices::of(settings()));
    }
};

TEST_F(CsvExport, EmptyListGivesTheHeaderAloneWithTheChosenSeparator)
{
    EXPECT_EQ(exportOf({}), englishHeader);

    settings().setSeperatorComma(false);
    QByteArray semicolons = englishHeader;
    // Only the separator changes. The titles contain no comma or semicolon, so a plain replace
    // gives the expected header.
    semicolons.replace(',', ';');
    EXPECT_EQ(exportOf({}), semicolons);

    // Titles are written as the localisation gives them, never quoted.
    UserLocale::set(QStringLiteral("de_DE"));
    EXPECT_EQ(exportOf({}),
        q("Startzeit;Stoppzeit;Zuschlag (Zeit);Abzug (Zeit);Dauer;Stundensatz;Zuschlag (Geld);"
          "Abzug (Geld);Umsatz;Aufgabe;Auftrag;Auftraggeber;Adresse;Notiz;\r")
            .toUtf8());
}

TEST_F(CsvExport, FullRecordWritesEveryColumnAsUtf8WithCarriageReturns)
{
    OLAuftraggeber *mueller = client(q("Müller & Söhne \"Bau\""));
    mueller->setNotiz(q("Hauptstraße 1\n12345 Berlin"));
    OLAuftrag *website = job(QStringLiteral("Website"), mueller);
    website->setStundensatz(dec("1000"));
    OLAufgabe *design = task(QStringLiteral("Design, Entwurf"), website);
    OLEintrag *entry = record(website, design, localTime(2024, 3, 5, 9, 0), localTime(2024, 3, 5, 10, 30));
    entry->setNotiz(q("Zeile eins\r\nZeile \"zwei\"; 🙂\nEnde"));

    const QByteArray text = exportOf({entry});

    // There is no byte order mark at the start and no line feed anywhere. Line feeds inside values
    // turn into ", ", and each line ends in \r alone.
    EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_TRUE(text.endsWith(",\r"));
    const auto records = parsed(text, QLatin1Char(','));
    ASSERT_EQ(records.size(), 2u);
    // Revenue is 1000 an hour for 1.5 hours, written as 1,500.00 with the en_US group separator,
    // while the rate keeps its plain form, 1000. Double quotes in names become single quotes. The
    // address column carries the client's note. The note's \r\n becomes \r followed by ", ".
    expectLine(records[1],
        {QStringLiteral("2024-03-05 09:00"), QStringLiteral("2024-03-05 10:30"), std::nullopt, std::nullopt,
            QStringLiteral("01:30"), QStringLiteral("1000"), std::nullopt, std::nullopt,
            QStringLiteral("1,500.00"), QStringLiteral("Design, Entwurf"), QStringLiteral("Website"),
            q("Müller & Söhne 'Bau'"), q("Hauptstraße 1, 12345 Berlin"),
            q("Zeile eins\r, Zeile 'zwei'; 🙂, Ende")});
}

TEST_F(CsvExport, ColumnsFollowTheRecordsValues)
{
    OLAuftraggeber *acme = client(QStringLiteral("ACME"));
    OLAuftrag *website = job(QStringLiteral("Website"), acme);
    OLAuftrag *clientless = job(QStringLiteral("Intern"));
    OLAufgabe *design = task(QStringLiteral("Design"), website);
    const Timestamp nine = localTime(2024, 3, 5, 9, 0);
    const Timestamp ten = localTime(2024, 3, 5, 10, 0);

    struct Case {
        const char *name;
        std::function<OLEintrag *()> make;
        Line expected;
    };
    const Case cases[] = {
        {"running record: no stop, duration up to the present moment",
            [&] { return record(website, nullptr, localTime(2024, 3, 5, 14, 0), std::nullopt); },
            {QStringLiteral("2024-03-05 14:00"), std::nullopt, std::nullopt, std::nullopt,
                QStringLiteral("00:07"), std::nullopt, std::nullopt, std::nullopt, QStringLiteral("0.00"),
                std::nullopt, QStringLiteral("Website"), QStringLiteral("ACME"), std::nullopt, std::nullopt}},
        {"times rounded by the task's rule",
            [&] {
                OLAufgabe *rounded = task(QStringLiteral("Rounded"), website);
                rounded->setRundungsModus(1);
                rounded->setRundungsInterval(3);
                // The expected columns show the times moved to 10:15 and 11:00, and the duration
                // taken between those moved times, 00:45.
                return record(website, rounded, localTime(2024, 3, 5, 10, 7), localTime(2024, 3, 5, 10, 52));
            },
            {QStringLiteral("2024-03-05 10:15"), QStringLiteral("2024-03-05 11:00"), std::nullopt,
                std::nullopt, QStringLiteral("00:45"), std::nullopt, std::nullopt, std::nullopt,
                QStringLiteral("0.00"), QStringLiteral("Rounded"), QStringLiteral("Website"),
                QStringLiteral("ACME"), std::nullopt, std::nullopt}},
        {"money surcharge and time deduction each in their own column",
            [&] {
                // One hour less the 15-minute deduction is 00:45. At 45.50 an hour that earns
                // 34.125, and adding the 10.5 money surcharge gives 44.625, which is written as
                // 44.62. The rate is shown as 45.5.
                OLEintrag *e = record(website, design, nine, ten);
                e->setStundensatz(dec("45.50"));
                e->setZuschlag(dec("10.5"));
                e->setZuschlagTyp(0);
                e->setAbzug(dec("15"));
                e->setAbzugTyp(1);
                return e;
            },
            {QStringLiteral("2024-03-05 09:00"), QStringLiteral("2024-03-05 10:00"), std::nullopt,
                QStringLiteral("15"), QStringLiteral("00:45"), QStringLiteral("45.5"), QStringLiteral("10.5"),
                std::nullopt, QStringLiteral("44.62"), QStringLiteral("Design"), QStringLiteral("Website"),
                QStringLiteral("ACME"), std::nullopt, std::nullopt}},
        {"time surcharge and money deduction from the job",
            [&] {
                // The surcharge and deduction set on the job apply to its record. One hour plus 15
                // minutes is 01:15, and with no rate the revenue is the 5 deduction alone, -5.00.
                OLAuftrag *billed = job(QStringLiteral("Billed"), acme);
                billed->setZuschlag(dec("15"));
                billed->setZuschlagTyp(1);
                billed->setAbzug(dec("5"));
                billed->setAbzugTyp(0);
                return record(billed, nullptr, nine, ten);
            },
            {QStringLiteral("2024-03-05 09:00"), QStringLiteral("2024-03-05 10:00"), QStringLiteral("15"),
                std::nullopt, QStringLiteral("01:15"), std::nullopt, std::nullopt, QStringLiteral("5"),
                QStringLiteral("-5.00"), std::nullopt, QStringLiteral("Billed"), QStringLiteral("ACME"),
                std::nullopt, std::nullopt}},
        {"job without client: no client and no address",
            [&] { return record(clientless, nullptr, nine, ten); },
            {QStringLiteral("2024-03-05 09:00"), QStringLiteral("2024-03-05 10:00"), std::nullopt,
                std::nullopt, QStringLiteral("01:00"), std::nullopt, std::nullopt, std::nullopt,
                QStringLiteral("0.00"), std::nullopt, QStringLiteral("Intern"), std::nullopt, std::nullopt,
                std::nullopt}},
        {"no job: the record's own client link is not used",
            [&] {
                OLEintrag *e = record(nullptr, nullptr, nine, ten);
                // The record is linked to a client directly, but the client and address columns
                // stay empty because they come from the job.
                e->setAuftraggeber(acme);
                return e;
            },
            {QStringLiteral("2024-03-05 09:00"), QStringLiteral("2024-03-05 10:00"), std::nullopt,
                std::nullopt, QStringLiteral("01:00"), std::nullopt, std::nullopt, std::nullopt,
                QStringLiteral("0.00"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt}},
        {"no times at all; a task without a name is like no task; an empty note is a value",
            [&] {
                OLAufgabe *nameless = task(QStringLiteral("x"), website);
                // A task whose name has been cleared leaves the task column empty, just as having
                // no task does.
                nameless->setName(std::nullopt);
                OLEintrag *e = record(website, nameless);
                // An empty but non-null note is written as a quoted empty field, unlike the absent
                // address.
                e->setNotiz(QString(QLatin1String("")));
                return e;
            },
            {std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("00:00"), std::nullopt,
                std::nullopt, std::nullopt, QStringLiteral("0.00"), std::nullopt, QStringLiteral("Website"),
                QStringLiteral("ACME"), std::nullopt, QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its record only now, inside the loop. Records from earlier cases stay
        // in the context but are not passed to the export.
        const auto records = parsed(exportOf({c.make()}), QLatin1Char(','));
        ASSERT_EQ(records.size(), 2u);
        expectLine(records[1], c.expected);
    }
}

TEST_F(CsvExport, DecimalTimeSettingSwitchesDurationAndRevenueForms)
{
    OLAuftrag *website = job(QStringLiteral("Website"));
    website->setStundensatz(dec("100"));
    OLEintrag *twentyMinutes
        = record(website, nullptr, localTime(2024, 3, 5, 9, 0), localTime(2024, 3, 5, 9, 20));

    struct Case {
        bool decimal;
        const char *locale;
        QString duration;
        QString revenue;
    };
    // Twenty minutes at 100 an hour is 33.33 in the clock form. In decimal form the duration is
    // written as 0.33, and the revenue of 33.00 matches 0.33 times 100. German turns both decimal
    // points into commas.
    const Case cases[] = {
        {false, "en_US", QStringLiteral("00:20"), QStringLiteral("33.33")},
        {true, "en_US", QStringLiteral("0.33"), QStringLiteral("33.00")},
        {true, "de_DE", QStringLiteral("0,33"), QStringLiteral("33,00")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << (c.decimal ? " decimal" : " clock"));
        UserLocale::set(QString::fromLatin1(c.locale));
        settings().setZeitFormatDezimal(c.decimal);
        const auto records = parsed(exportOf({twentyMinutes}), QLatin1Char(','));
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1][4], (CsvReader::Field{c.duration, true}));
        EXPECT_EQ(records[1][8], (CsvReader::Field{c.revenue, true}));
    }
}

TEST_F(CsvExport, SemicolonSeparatesEveryFieldAndGermanNumbersKeepTheirComma)
{
    UserLocale::set(QStringLiteral("de_DE"));
    settings().setSeperatorComma(false);
    OLAuftrag *website = job(QStringLiteral("Website"));
    OLEintrag *entry = record(website, nullptr, localTime(2024, 3, 5, 9, 0), localTime(2024, 3, 5, 10, 0));
    entry->setStundensatz(dec("1234.5"));
    entry->setZuschlag(dec("12.5"));
    entry->setZuschlagTyp(1);
    entry->setNotiz(QStringLiteral("a;b,c"));

    // One hour plus the 12.5-minute time surcharge is 72.5 minutes, shown as 01:12. At 1234.5 an
    // hour that is 1491.6875, written as 1.491,69 with German grouping.
    const QByteArray text = exportOf({entry});
    // Everything after the header's \r is the single record line.
    const QByteArray line = text.mid(text.indexOf('\r') + 1);
    // The rate keeps its canonical form; surcharge and revenue take the locale's decimal comma.
    EXPECT_EQ(line,
        "\"2024-03-05 09:00\";\"2024-03-05 "
        "10:00\";\"12,5\";;\"01:12\";\"1234.5\";;;\"1.491,69\";;\"Website\";;;"
        "\"a;b,c\";\r");
    // There are 14 semicolons in the header, 14 in the line, and one inside the quoted note a;b,c.
    EXPECT_EQ(text.count(';'), 14 + 14 + 1);
    EXPECT_EQ(parsed(text, QLatin1Char(';')).size(), 2u);
}

TEST_F(CsvExport, LinesKeepTheOrderGiven)
{
    OLAuftrag *website = job(QStringLiteral("Website"));
    OLEintrag *later = record(website, nullptr, localTime(2024, 3, 6, 9, 0), localTime(2024, 3, 6, 10, 0));
    OLEintrag *earlier = record(website, nullptr, localTime(2024, 3, 5, 9, 0), localTime(2024, 3, 5, 10, 0));

    // The later record is passed twice and written twice, so the export neither sorts nor drops
    // duplicates.
    const auto records = parsed(exportOf({later, earlier, later}), QLatin1Char(','));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1][0].text, QStringLiteral("2024-03-06 09:00"));
    EXPECT_EQ(records[2][0].text, QStringLiteral("2024-03-05 09:00"));
    EXPECT_EQ(records[3][0].text, QStringLiteral("2024-03-06 09:00"));
}

TEST_F(CsvExport, EscapingQuotesValuesAndTurnsLineFeedsAndQuotes)
{
    struct Case {
        QString value;
        QString escaped;
    };
    // A null string still gives a pair of quotes. Each line feed becomes ", ", so \r\n keeps its
    // \r before the comma, and a lone \r stays as it is. Double quotes become single quotes, and
    // existing single quotes stay.
    const Case cases[] = {
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("plain"), QStringLiteral("\"plain\"")},
        {QStringLiteral("two\nlines\n"), QStringLiteral("\"two, lines, \"")},
        {QStringLiteral("windows\r\nline"), QStringLiteral("\"windows\r, line\"")},
        {QStringLiteral("old mac\rline"), QStringLiteral("\"old mac\rline\"")},
        {QStringLiteral("say \"hi\" ''"), QStringLiteral("\"say 'hi' ''\"")},
        {q("Grüße, 東京 🙂"), q("\"Grüße, 東京 🙂\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(OLExportUtil::escapeForCSV(c.value), c.escaped);
    }

    // removeLinebreaks passes an absent value through as absent and changes only line feeds,
    // leaving double quotes to escapeForCSV.
    EXPECT_EQ(OLExportUtil::removeLinebreaks(std::nullopt), std::nullopt);
    EXPECT_EQ(OLExportUtil::removeLinebreaks(QStringLiteral("a\r\nb\"")), QStringLiteral("a\r, b\""));
    // A lone surrogate cannot be written as UTF-8; it becomes the replacement character.
    EXPECT_EQ(OLExportUtil::escapeForCSV(QString(QChar(0xD83D)) + QLatin1Char('x')), q("\"\uFFFDx\""));
}

TEST_F(CsvExport, SeparatorFollowsTheSettingAtEveryCall)
{
    // The separator is read afresh from the settings each time. Once the semicolon flag is cleared
    // too, the comma is used again.
    EXPECT_EQ(OLExportUtil::csvSeperator(ReportChoices::of(settings())), QStringLiteral(","));
    settings().setSeperatorComma(false);
    EXPECT_EQ(OLExportUtil::csvSeperator(ReportChoices::of(settings())), QStringLiteral(";"));
    settings().setSeperatorSemikolon(false);
    EXPECT_EQ(OLExportUtil::csvSeperator(ReportChoices::of(settings())), QStringLiteral(","));
}

// The export writes dates from the wall-clock fields instead of a formatter; the text must be the
// formatter's, across daylight saving, before 1970 and at the ends of the four-digit years.
TEST_F(CsvExport, DatesReadLikeTheNeutralDateAndTimeText)
{
    // Besides the cases named above, the moments include fractions of a second, year 1, and year
    // 10000, which lies beyond four digits.
    const Timestamp moments[] = {
        localTime(2024, 3, 31, 1, 59, 59),
        localTime(2024, 3, 31, 3, 0),
        localTime(2024, 10, 27, 2, 30).addingSeconds(-3600),
        localTime(2024, 10, 27, 2, 30),
        localTime(2024, 12, 31, 23, 59, 59.9),
        localTime(1969, 12, 31, 23, 59, 30.5),
        localTime(1900, 1, 1, 0, 0),
        localTime(1500, 6, 15, 12, 0),
        localTime(9999, 12, 31, 23, 59),
        localTime(10000, 1, 1, 0, 1),
        localTime(1, 1, 1, 0, 0),
    };
    for (const Timestamp moment : moments) {
        SCOPED_TRACE(testing::PrintToString(moment));
        QByteArray out;
        CsvLineWriter line(out, ',');
        // The writer adds the separator after the field, so the expected text is the escaped
        // formatter text followed by a comma.
        line.dateAndTime(moment);
        EXPECT_EQ(QString::fromUtf8(out),
            OLExportUtil::escapeForCSV(formattedShortDateAndTimeString(moment)) + ',');
    }
}

// Durations too are written without the duration text; the text must be the same.
TEST_F(CsvExport, DurationsReadLikeTheExportDurationText)
{
    // The values include fractions below a minute, a day less a second, many hours, negative
    // values, very large values and NaN.
    const double durations[] = {0, 59.9, 60, 5400, 5459.99, 86399, 360000, 3600000 + 60 * 59, -30, -3700,
        2147483647.5, 1e300, -1e300, std::nan("")};
    for (const double seconds : durations) {
        SCOPED_TRACE(seconds);
        QByteArray out;
        CsvLineWriter line(out, ';');
        // The writer, built with ';', must produce exactly the escaped export text followed by one
        // semicolon.
        line.durationForExport(seconds);
        EXPECT_EQ(QString::fromUtf8(out),
            OLExportUtil::escapeForCSV(formatNSTimeIntervalAsNSStringForExport(seconds, MINUTES_ACCURACY))
                + ';');
    }
}

TEST_F(CsvExport, FileIsReplacedWholeAndTheDeviceGetsTheSameBytes)
{
    OLAuftrag *website = job(q("Büro"));
    const std::vector<OLEintrag *> records
        = {record(website, nullptr, localTime(2024, 3, 5, 9, 0), localTime(2024, 3, 5, 10, 0))};
    const QByteArray expected = exportOf(records);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The existing file is longer than the export, so if the export only overwrote its start,
        // leftover x bytes would trail after it.
        old.write(QByteArray(100000, 'x'));
    }
    ASSERT_TRUE(
        OLExportUtil::schreibeCSVExportFuerEintraege(records, path, ReportChoices::of(settings())).ok());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected);
    // Only export.csv remains in the folder, so writing leaves no other file beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("export.csv")});

    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    // Writing to an open device must give the same bytes as the text built in memory.
    ASSERT_TRUE(
        OLExportUtil::schreibeCSVExportFuerEintraege(records, device, ReportChoices::of(settings())).ok());
    EXPECT_EQ(device.data(), expected);
}

TEST_F(CsvExport, FailedWriteIsReportedWithThePath)
{
    QTemporaryDir folder;
    // The export path goes through a regular file as if it were a folder, so the export file
    // cannot be created.
    const QString notAFolder = folder.filePath(QStringLiteral("file"));
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString path = notAFolder + QStringLiteral("/export.csv");
    const Status written
        = OLExportUtil::schreibeCSVExportFuerEintraege({}, path, ReportChoices::of(settings()));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message, QStringLiteral("The CSV export could not be written."));
    // The message shown is fixed, and the details start with the path that could not be written.
    EXPECT_TRUE(written.error().details.startsWith(path));

    // A buffer that was never opened cannot be written to, and the export reports that as a
    // failure too.
    QBuffer closed;
    EXPECT_FALSE(
        OLExportUtil::schreibeCSVExportFuerEintraege({}, closed, ReportChoices::of(settings())).ok());
}

} // namespace
