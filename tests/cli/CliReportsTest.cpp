// What the command line reports about a booked history, in English and German: the derived values of
// show, the totals of the listed records, and the store as a whole through backup and restore; and
// the command URLs that other programs send.
#include "cli/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Three records of 20 minutes at a rate of 100 (each 0.33 hours rounded), and one of 30 minutes on a
// task with a time surcharge of 15 minutes, under a job with a time budget of 10 hours.
class CliReportsTest : public testing::Test {
protected:
    void SetUp() override
    {
        add({"client", "add", "Acme", "--rate", "100"});
        add({"job", "add", "Web", "--client", "Acme", "--budget", "10", "--budget-type", "time"});
        add({"task", "add", "Review", "--job", "Acme/Web", "--surcharge", "15", "--surcharge-type", "time"});
        for (const char *start : {"2024-03-04 09:00", "2024-03-04 10:00", "2024-03-05 09:00"}) {
            const QString begin = QString::fromLatin1(start);
            const QString end = begin.left(14) + QStringLiteral("20");
            add({"record", "add", "--job", "Acme/Web", "--start", begin, "--stop", end});
        }
        review = add({"record", "add", "--job", "Acme/Web", "--task", "Acme/Web/Review", "--start",
            "2024-03-06 10:00", "--stop", "2024-03-06 10:30"});
    }

    QString add(const QStringList &arguments) { return cli.ok(arguments).line(); }

    CliRunner cli;
    QString review;
};

TEST_F(CliReportsTest, ShowGivesEffectiveValuesDurationsRevenueAndBudgetFigures)
{
    const QJsonObject record = cli.ok({"show", review, "--json"}).json().object();
    EXPECT_EQ(record["effektiverStundensatz"].toString(), "100");
    EXPECT_EQ(record["effektiverZuschlag"].toString(), "15");
    EXPECT_EQ(record["effektiverZuschlagTyp"].toInt(), 1);
    EXPECT_EQ(record["isZeitZuschlag"].toBool(), true);
    EXPECT_EQ(record["totalSeconds"].toDouble(), 2700);
    EXPECT_EQ(record["totalHours"].toString(), "0.75");
    EXPECT_EQ(record["totalRevenue"].toString(), "75");
    EXPECT_EQ(record["totalHoursString"].toString(), "00h 45m");
    EXPECT_EQ(record["totalRevenueString"].toString(), "75.00");
    EXPECT_EQ(record["beginShortDateString"].toString(), "3/6/24");

    const QJsonObject job = cli.ok({"show", "Acme/Web", "--json"}).json().object();
    EXPECT_EQ(job["totalSeconds"].toDouble(), 6300);
    EXPECT_EQ(job["totalRevenue"].toString(), "174.99");
    EXPECT_EQ(job["restBudgetInProzent"].toDouble(), 82.5);
    EXPECT_EQ(job["isBudgetDefined"].toBool(), true);
    EXPECT_EQ(job["isBudgetBelow95Percent"].toBool(), true);
    EXPECT_EQ(job["isBudgetBelow75Percent"].toBool(), false);
    EXPECT_EQ(job["budgetString"].toString(), "10h");
    EXPECT_EQ(job["effektiverStundensatzString"].toString(), "100.00");
    EXPECT_TRUE(cli.ok({"show", "Acme", "--json"}).json().object()["budgetString"].toString() == "-");

    cli.setLanguage(QStringLiteral("de_DE.UTF-8"));
    const QJsonObject german = cli.ok({"show", review, "--json"}).json().object();
    EXPECT_EQ(german["totalRevenueString"].toString(), "75,00");
    EXPECT_EQ(german["totalRevenue"].toString(), "75") << "machine forms do not follow the locale";
    EXPECT_EQ(german["beginShortDateString"].toString(), "06.03.24");
}

TEST_F(CliReportsTest, TotalsAddTheListedRecordsInBothForms)
{
    const QJsonObject all = cli.ok({"totals", "--json"}).json().object();
    EXPECT_EQ(all["count"].toInt(), 4);
    EXPECT_EQ(all["totalSeconds"].toDouble(), 6300);
    // Per record 0.33 hours rounded, then added; the seconds added unrounded make a full hour.
    EXPECT_EQ(all["totalHoursRoundedDecimal"].toString(), "1.74");
    EXPECT_EQ(all["totalRevenue"].toString(), "174.99");
    EXPECT_EQ(all["totalRevenueDecimal"].toString(), "174");
    EXPECT_EQ(all["totalHoursString"].toString(), "01h 45m");

    const QJsonObject filtered
        = cli.ok({"totals", "--from", "2024-03-04", "--to", "2024-03-04", "--json"}).json().object();
    EXPECT_EQ(filtered["count"].toInt(), 2);
    EXPECT_EQ(filtered["totalHoursString"].toString(), "00h 40m");
    EXPECT_EQ(filtered["totalHoursDecimalStringWithSymbol"].toString(), "0.66h");

    const struct {
        const char *lang;
        QStringList lines;
    } locales[] = {
        {"en_US.UTF-8", {"1.74h", "174.99", "174.00", "01h 45m"}},
        {"de_DE.UTF-8", {"1,74h", "174,99", "174,00", "01h 45m"}},
    };
    for (const auto &locale : locales) {
        SCOPED_TRACE(locale.lang);
        cli.setLanguage(QString::fromLatin1(locale.lang));
        const CliResult text = cli.ok({"totals"});
        for (const QString &expected : locale.lines)
            EXPECT_TRUE(text.out.contains(expected)) << text.out.toStdString();
    }
}

// Rates, surcharges and deductions of both types on several levels, a rounding rule, and notes that
// need escaping: what the exports write of them, in English and German.
class CliExportTest : public CliReportsTest {
protected:
    void SetUp() override
    {
        add({"client", "add", "Acme", "--rate", "100", "--note", "Main Street 1\n12345 Springfield"});
        add({"job", "add", "Web", "--client", "Acme", "--budget", "10", "--budget-type", "time"});
        add({"task", "add", "Review", "--job", "Acme/Web", "--surcharge", "15", "--surcharge-type", "time"});
        add({"client", "add", "Bäcker", "--rate", "80", "--rounding-mode", "1", "--rounding-interval", "3"});
        add({"job", "add", "Laden", "--client", "Bäcker", "--surcharge", "10", "--surcharge-type", "money",
            "--deduction", "5", "--deduction-type", "time"});
        add({"record", "add", "--job", "Acme/Web", "--start", "2024-03-04 09:00", "--stop",
            "2024-03-04 09:20", "--note", "Kick-off, \"first\" call"});
        // The record's own money deduction outweighs the job's time deduction, amount and type.
        add({"record", "add", "--job", "Bäcker/Laden", "--start", "2024-03-05 10:07", "--stop",
            "2024-03-05 10:52", "--deduction", "2.5", "--deduction-type", "money"});
        add({"record", "add", "--job", "Acme/Web", "--task", "Acme/Web/Review", "--start", "2024-03-06 10:00",
            "--stop", "2024-03-06 10:30"});
    }

    static QByteArray expected(const char *name)
    {
        QFile file(QStringLiteral(CHRONELL_TESTS_SOURCE_DIR "/cli/data/") + QString::fromLatin1(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }

    QString pdfText(const QString &pdf)
    {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(60000));
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
};

TEST_F(CliExportTest, TheCsvExportIsByteForByteTheExpectedFile)
{
    const struct {
        const char *lang;
        const char *file;
    } locales[] = {{"en_US.UTF-8", "records.en_US.csv"}, {"de_DE.UTF-8", "records.de_DE.csv"}};
    for (const auto &locale : locales) {
        SCOPED_TRACE(locale.lang);
        cli.setLanguage(QString::fromLatin1(locale.lang));
        EXPECT_EQ(cli.ok({"export", "csv", "--from", "2024-03-01", "--to", "2024-03-31"}).bytes,
            expected(locale.file));
        const QString path = cli.path(QStringLiteral("export.csv"));
        EXPECT_EQ(cli.ok({"export", "csv", "--month", "--shift", "0", "-o", path}).out, "");
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The present month holds none of the records: the header alone.
        EXPECT_EQ(written.readAll(), expected(locale.file).split('\r').first() + '\r');
    }
}

TEST_F(CliExportTest, JsonCarriesTextsExactly)
{
    const QString awkward = QStringLiteral("Tab\there, \"quoted\" \\ back\u0001slash\r\nand Ümläute");
    cli.ok({"client", "set", "Bäcker", "--note", awkward});
    const QJsonDocument shown = cli.ok({"show", "Bäcker", "--json"}).json();
    ASSERT_TRUE(shown.isObject());
    EXPECT_EQ(shown["notiz"].toString(), awkward);
    EXPECT_EQ(shown["name"].toString(), "Bäcker");
}

TEST_F(CliExportTest, ThePdfReportShowsTheRecordsOfTheLayout)
{
    // By client: a group with its sums for each client; by month: one group and the total.
    const struct {
        const char *lang;
        const char *layout;
        QStringList texts;
    } cases[] = {
        {"en_US.UTF-8", "1",
            {"Acme", "3/4/24", "00h 20m", "33.33", "75.00", "01h 05m", "108.33", "Bäcker", "67.50"}},
        {"de_DE.UTF-8", "1",
            {"Acme", "04.03.24", "00h 20m", "33,33", "75,00", "01h 05m", "108,33", "Bäcker", "67,50"}},
        {"en_US.UTF-8", "0", {"March 2024", "01h 50m", "175.83"}},
        {"de_DE.UTF-8", "0", {"März 2024", "01h 50m", "175,83"}},
    };
    const QString pdf = cli.path(QStringLiteral("report.pdf"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " layout " + c.layout);
        cli.setLanguage(QString::fromLatin1(c.lang));
        QFile::remove(pdf);
        cli.ok(
            {"export", "pdf", "--layout", c.layout, "--from", "2024-03-01", "--to", "2024-03-31", "-o", pdf});
        const QString text = pdfText(pdf);
        for (const QString &expectedText : c.texts)
            EXPECT_TRUE(text.contains(expectedText))
                << expectedText.toStdString() << " in " << text.toStdString();
    }
    // Grouped by client, in the order of their names.
    cli.ok({"export", "pdf", "--layout", "1", "--from", "2024-03-01", "--to", "2024-03-31", "-o", pdf});
    const QString byClient = pdfText(pdf);
    EXPECT_LT(byClient.indexOf("Acme"), byClient.indexOf("Bäcker"));
    EXPECT_EQ(cli.run({"export", "pdf", "--layout", "4", "-o", pdf}).exitCode, 2);
}

TEST_F(CliExportTest, TheInvoiceUrlCarriesPeriodClientAndSums)
{
    const CliResult url
        = cli.ok({"invoice-url", "--client", "Acme", "--from", "2024-03-01", "--to", "2024-03-31"});
    EXPECT_EQ(url.line(),
        "orlwenapps-invoice://importRechnungsPosten?startDatum=01%20March%202024&stopDatum=31%20March%202024"
        "&auftraggeber=Acme&auftraggeberNotiz=Main%20Street%201%0A12345%20Springfield&summeStunden=3900"
        "&summeErtraege=108.33");
    cli.setLanguage(QStringLiteral("de_DE.UTF-8"));
    EXPECT_TRUE(cli.ok({"invoice-url", "--month", "--shift", "0"}).line().contains("startDatum=01%20"));
    EXPECT_TRUE(
        cli.ok({"invoice-url", "--from", "2024-03-01", "--to", "2024-03-31"}).line().contains("M%C3%A4rz"));

    // Without a period there is nothing to hand off; archived records are never handed off twice.
    EXPECT_EQ(cli.run({"invoice-url"}).exitCode, 2);
    cli.ok({"client", "set", "Acme", "--archived", "yes"});
    EXPECT_EQ(cli.run({"invoice-url", "--from", "2024-03-01", "--to", "2024-03-31"}).exitCode, 1);
    EXPECT_EQ(cli.ok({"invoice-url", "--from", "2024-03-01", "--to", "2024-03-31", "--hide-archived"})
                  .line()
                  .section("summeStunden=", 1),
        "2700&summeErtraege=67.5");
}

TEST_F(CliReportsTest, ABackupRestoresTheStoreAsItWas)
{
    // Everything the store holds, as the program reads it.
    const auto everything = [&] {
        QString all;
        for (const char *kind : {"clients", "jobs", "tasks", "records"})
            all += cli.ok({"list", QString::fromLatin1(kind), "--json"}).out;
        return all;
    };
    const QString archive = cli.path(QStringLiteral("backup.zip"));
    cli.ok({"backup", "-o", archive});
    ASSERT_TRUE(QFile::exists(archive));
    const QString backedUp = everything();

    add({"client", "add", "Later"});
    ASSERT_NE(everything(), backedUp);

    // A file that is no backup is refused before anything is touched.
    const QString junk = cli.path(QStringLiteral("junk.zip"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an archive");
    file.close();
    const QByteArray current = cli.storeFingerprint();
    const CliResult refused = cli.run({"restore", junk});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_EQ(refused.err.count('\n'), 1) << refused.err.toStdString();
    EXPECT_EQ(cli.storeFingerprint(), current);

    // The restored file is a fresh store with the backup's rows, not the backup's bytes.
    cli.ok({"restore", archive});
    EXPECT_EQ(everything(), backedUp);
    EXPECT_NE(cli.run({"show", "Later"}).exitCode, 0);
}

TEST_F(CliReportsTest, CommandUrlsDoWhatTheApplicationDoes)
{
    cli.setNow(QStringLiteral("2024-03-07 10:15:40"));
    // A record started at 10:14 ends at the present minute, 10:15.
    const QString earlier = add({"record", "add", "--job", "Acme/Web", "--start", "2024-03-07 10:14"});
    EXPECT_EQ(cli.ok({"url", "orlwenapps-chronell://startStop-record?" + earlier}).line(), earlier);
    EXPECT_EQ(cli.ok({"show", earlier, "--json"}).json()["stopZeit"].toString(), "2024-03-07T10:15:00+01:00");

    // One started within the present minute becomes a record of no length.
    const QString started = cli.ok({"url", "orlwenapps-chronell://startChronell"}).line();
    cli.ok({"url", "orlwenapps-chronell://startStop-record?" + started});
    const QJsonObject zero = cli.ok({"show", started, "--json"}).json().object();
    EXPECT_EQ(zero["stopZeit"].toString(), "2024-03-07T10:15:00+01:00");
    EXPECT_EQ(zero["startZeit"], zero["stopZeit"]);

    // A finished record gets a new running one on its job and task and keeps its own times; the
    // identifier is compared without its letter case.
    const QString next = cli.ok({"url", "orlwenapps-chronell://startStop-record?" + review.toLower()}).line();
    EXPECT_NE(next, review);
    const QJsonObject running = cli.ok({"show", next, "--json"}).json().object();
    EXPECT_EQ(running["aufgabe"].toString(),
        cli.ok({"show", "Acme/Web/Review", "--json"}).json()["uniqueIdentifier"].toString());
    EXPECT_TRUE(running["stopZeit"].isNull());
    EXPECT_EQ(cli.ok({"show", review, "--json"}).json()["stopZeit"].toString(), "2024-03-06T10:30:00+01:00");

    const QString client = cli.ok({"url", "orlwenapps-chronell://addNewClient"}).line();
    EXPECT_EQ(cli.ok({"show", client, "--json"}).json()["name"].toString(), "New Client");

    // What names no command or no whole identifier changes nothing; what is no URL of the scheme
    // is refused.
    const QByteArray before = cli.storeFingerprint();
    const QString startStop = QStringLiteral("orlwenapps-chronell://startStop-record");
    for (const QString &url :
        {QStringLiteral("orlwenapps-chronell://startstop-record"), QStringLiteral("orlwenapps-chronell://"),
            startStop + "?no-such-record", startStop, startStop + "?" + review.left(8), startStop + "?-"}) {
        SCOPED_TRACE(url.toStdString());
        const CliResult result = cli.run({"url", url});
        EXPECT_EQ(result.exitCode, 4) << "nothing changed";
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.contains("nothing was done")) << result.err.toStdString();
    }
    EXPECT_NE(cli.run({"url", "https://example.org"}).exitCode, 0);
    EXPECT_EQ(cli.storeFingerprint(), before);
}

} // namespace
