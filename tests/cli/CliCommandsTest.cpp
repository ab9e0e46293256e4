// The commands as a user runs them: a small hierarchy with rates, surcharges, budgets and rounding
// rules, records by hand and by start and stop, and what show and list report about them.
#include "cli/CliRunner.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Parses what "show <reference> --json" prints as one JSON object. The reference may be a name
// path such as "Acme/Website" or a unique identifier that an add command printed.
QJsonObject shown(const CliRunner &cli, const QString &reference)
{
    return cli.ok({QStringLiteral("show"), reference, QStringLiteral("--json")}).json().object();
}

// Collects the uniqueIdentifier of each element of a printed JSON array, in the printed order. A
// listing can then be compared with the identifiers that add returned, order included.
QStringList identifiers(const CliResult &listed)
{
    QStringList result;
    for (const QJsonValue &object : listed.json().array())
        result << object[QStringLiteral("uniqueIdentifier")].toString();
    return result;
}

// Nothing but line feeds and printable characters.
void expectNoControlCharacters(const QString &printed)
{
    // A character passes only if it is a line feed, or is at least 0x20 and is neither DEL (0x7f)
    // nor in the C1 range 0x80–0x9f. So ESC (0x1b), a tab, a carriage return and 0x9b each fail,
    // and the failing code is printed as a number.
    for (const QChar character : printed) {
        const char16_t c = character.unicode();
        EXPECT_TRUE(c == u'\n' || (c >= 0x20 && c != 0x7f && (c < 0x80 || c > 0x9f))) << int(c);
    }
}

// gtest creates a new fixture object for every test, so each test works with its own CliRunner.
class CliCommandsTest : public testing::Test {
protected:
    CliRunner cli;

    // Runs a command through cli.ok and returns the line it printed. The tests use it for add,
    // duplicate and start, and keep that line as the new object's unique identifier.
    QString add(const QStringList &arguments) { return cli.ok(arguments).line(); }
};

TEST_F(CliCommandsTest, AHierarchyBuiltByNameShowsItsStoredAndRoundedValues)
{
    // Client mode 1 with interval 3 is the rule that the comment further down calls rounding up to
    // 15 minutes. The record below is expected to round by it, since the record sets no rule of
    // its own.
    const QString client = add({"client", "add", "Acme", "--rate", "80", "--rounding-mode", "1",
        "--rounding-interval", "3", "--note", "Main street 1"});
    // Budget and deduction are both typed "time", and the job is expected to report that type as
    // budgetTyp 1.
    const QString job = add({"job", "add", "Website", "--client", "Acme", "--budget", "10", "--budget-type",
        "time", "--deduction", "5", "--deduction-type", "time"});
    const QString task = add({"task", "add", "Design", "--job", "Acme/Website", "--surcharge", "15",
        "--surcharge-type", "time", "--rate", "95.5"});
    const QString record = add({"record", "add", "--job", "Acme/Website", "--task", "Acme/Website/Design",
        "--start", "2024-03-05 10:07", "--stop", "2024-03-05 10:52:30", "--note", "Sketches"});

    const QJsonObject c = shown(cli, QStringLiteral("Acme"));
    EXPECT_EQ(c["uniqueIdentifier"].toString(), client);
    EXPECT_EQ(c["name"].toString(), "Acme");
    EXPECT_EQ(c["notiz"].toString(), "Main street 1");
    EXPECT_EQ(c["stundensatz"].toString(), "80");
    EXPECT_EQ(c["rundungsModus"].toInt(), 1);
    EXPECT_EQ(c["rundungsInterval"].toInt(), 3);
    EXPECT_TRUE(c["budget"].isNull());
    // A client's sectionOrderString is its initial "A", while a job's sectionOrderString is its
    // client's name.
    EXPECT_EQ(c["sectionOrderString"].toString(), "A");

    const QJsonObject j = shown(cli, QStringLiteral("Acme/Website"));
    EXPECT_EQ(j["uniqueIdentifier"].toString(), job);
    EXPECT_EQ(j["auftraggeber"].toString(), client);
    EXPECT_EQ(j["budget"].toString(), "10");
    EXPECT_EQ(j["budgetTyp"].toInt(), 1);
    EXPECT_EQ(j["abzug"].toString(), "5");
    EXPECT_EQ(j["sectionOrderString"].toString(), "Acme");

    const QJsonObject t = shown(cli, QStringLiteral("Acme/Website/Design"));
    EXPECT_EQ(t["uniqueIdentifier"].toString(), task);
    EXPECT_EQ(t["auftrag"].toString(), job);
    EXPECT_EQ(t["auftrag.auftraggeber.name"].toString(), "Acme");
    EXPECT_EQ(t["stundensatz"].toString(), "95.5");
    EXPECT_EQ(t["zuschlagTyp"].toInt(), 1);

    // The client's rule (up to 15 minutes) rounds both ends; the stored times stay exact.
    const QJsonObject r = shown(cli, record);
    EXPECT_EQ(r["auftrag"].toString(), job);
    EXPECT_EQ(r["aufgabe"].toString(), task);
    EXPECT_EQ(r["startZeit"].toString(), "2024-03-05T10:07:00+01:00");
    EXPECT_EQ(r["stopZeit"].toString(), "2024-03-05T10:52:30+01:00");
    // Worked example: the start at 10:07 rounds up to 10:15, and the stop at 10:52:30 rounds up to
    // 11:00:30. The seconds of the stop are kept and only the minutes move.
    EXPECT_EQ(r["gerundeteStartZeit"].toString(), "2024-03-05T10:15:00+01:00");
    EXPECT_EQ(r["gerundeteStopZeit"].toString(), "2024-03-05T11:00:30+01:00");
    EXPECT_EQ(r["notiz"].toString(), "Sketches");
    // The record sets no rate and no client, so both stay null rather than taking the values from
    // the levels above.
    EXPECT_TRUE(r["stundensatz"].isNull());
    EXPECT_TRUE(r["auftraggeber"].isNull());

    // The text form carries the same keys, one per line.
    const CliResult text = cli.ok({"show", record});
    // MultilineOption lets ^ and $ match at each line. Key and value must therefore fill one whole
    // line, separated only by spaces.
    EXPECT_TRUE(text.out.contains(QRegularExpression(
        "^gerundeteStartZeit +2024-03-05T10:15:00\\+01:00$", QRegularExpression::MultilineOption)))
        << text.out.toStdString();
}

TEST_F(CliCommandsTest, SetChangesAttributesAndNoneMakesThemAbsent)
{
    add({"client", "add", "Acme", "--rate", "80", "--budget", "100"});
    // "none" clears the rate, while the budget, which is not named, keeps 100. After the rename
    // the client is found only as "Acme GmbH".
    cli.ok({"client", "set", "Acme", "--rate", "none", "--name", "Acme GmbH", "--surcharge", "10"});
    const QJsonObject c = shown(cli, QStringLiteral("Acme GmbH"));
    EXPECT_TRUE(c["stundensatz"].isNull());
    EXPECT_EQ(c["budget"].toString(), "100");
    EXPECT_EQ(c["zuschlag"].toString(), "10");

    add({"job", "add", "Web", "--client", "Acme GmbH"});
    // Without --stop the record is running, so its stopZeit is null.
    const QString record = add({"record", "add", "--job", "Acme GmbH/Web", "--start", "2024-03-05 09:00"});
    EXPECT_TRUE(shown(cli, record)["stopZeit"].isNull());
    // A rate of 0 is stored and shown as "0", which is not the same as the null that "none" gives.
    cli.ok({"record", "set", record, "--stop", "2024-03-05 10:30", "--rate", "0"});
    EXPECT_EQ(shown(cli, record)["stopZeit"].toString(), "2024-03-05T10:30:00+01:00");
    EXPECT_EQ(shown(cli, record)["stundensatz"].toString(), "0");
    // Setting the stop to "none" makes the record running again.
    cli.ok({"record", "set", record, "--stop", "none"});
    EXPECT_TRUE(shown(cli, record)["stopZeit"].isNull());

    // Archiving a client archives what lies below it.
    cli.ok({"client", "set", "Acme GmbH", "--archived", "yes"});
    // Only the client was set, yet its job and its record both read archived.
    EXPECT_TRUE(shown(cli, "Acme GmbH/Web")["archiviert"].toBool());
    EXPECT_TRUE(shown(cli, record)["archiviert"].toBool());
}

TEST_F(CliCommandsTest, DuplicatingMovingAndDeletingFollowTheModel)
{
    add({"client", "add", "Acme"});
    add({"client", "add", "Other"});
    add({"job", "add", "Web", "--client", "Acme", "--rate", "70"});
    const QString design = add({"task", "add", "Design", "--job", "Acme/Web"});
    add({"task", "add", "Code", "--job", "Acme/Web"});
    const QString record = add({"record", "add", "--job", "Acme/Web", "--task", "Acme/Web/Design", "--start",
        "2024-03-05 09:00", "--stop", "2024-03-05 10:00"});

    // A client copy owns copies of the jobs and tasks, named with " Kopie", and no records.
    const QString copy = add({"client", "duplicate", "Acme"});
    // The copy prints its own identifier, and its name gets the suffix " Kopie".
    EXPECT_EQ(shown(cli, copy)["name"].toString(), "Acme Kopie");
    const QJsonArray jobs = cli.ok({"list", "jobs", "--client", "Acme Kopie", "--json"}).json().array();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0]["name"].toString(), "Web Kopie");
    EXPECT_EQ(jobs[0]["stundensatz"].toString(), "70");
    EXPECT_EQ(cli.ok({"list", "tasks", "--client", "Acme Kopie", "--json"}).json().array().size(), 2);
    // There is still just one record, because duplicating a client copies none.
    EXPECT_EQ(cli.ok({"list", "records", "--json"}).json().array().size(), 1);

    // Moving a task takes its records along; they keep the task.
    add({"job", "add", "Print", "--client", "Other"});
    cli.ok({"task", "move", "Acme/Web/Design", "--job", "Other/Print"});
    // "auftrag.name" follows the record's job reference, which the task move changed to Print.
    EXPECT_EQ(shown(cli, record)["auftrag.name"].toString(), "Print");
    EXPECT_EQ(shown(cli, record)["aufgabe"].toString(), design);

    // Booking the record on another job drops a task of its old job.
    cli.ok({"record", "move", record, "--job", "Acme/Web"});
    EXPECT_EQ(shown(cli, record)["auftrag.name"].toString(), "Web");
    // Design now belongs to Print, not to Web, so the record loses its task.
    EXPECT_TRUE(shown(cli, record)["aufgabe"].isNull());
    // Moving by --task alone also sets the record's job to that task's job, Print.
    cli.ok({"record", "move", record, "--task", "Other/Print/Design"});
    EXPECT_EQ(shown(cli, record)["auftrag.name"].toString(), "Print");

    // Deleting never cascades: the client's jobs stay, without client.
    cli.ok({"client", "delete", "Other"});
    // An empty client part in "/Print" addresses a job that now has no client.
    EXPECT_EQ(shown(cli, "/Print")["name"].toString(), "Print");
    cli.ok({"record", "delete", record});
    EXPECT_EQ(cli.ok({"list", "records", "--json"}).json().array().size(), 0);
}

TEST_F(CliCommandsTest, StartStopAndToggleUseThePresentMinute)
{
    add({"client", "add", "Acme"});
    add({"job", "add", "Web", "--client", "Acme"});
    add({"task", "add", "Code", "--job", "Acme/Web"});

    // The clock reads 09:00:42, and start keeps only the minute, 09:00:00.
    cli.setNow(QStringLiteral("2024-03-05 09:00:42"));
    const QString first = add({"start", "--task", "Acme/Web/Code"});
    const QJsonObject running = shown(cli, first);
    EXPECT_EQ(running["startZeit"].toString(), "2024-03-05T09:00:00+01:00");
    EXPECT_TRUE(running["stopZeit"].isNull());
    EXPECT_EQ(running["auftrag.name"].toString(), "Web");
    EXPECT_EQ(running["aufgabe.name"].toString(), "Code");
    // A start with neither job nor task is accepted and gives a second running record.
    const QString second = add({"start"});

    cli.setNow(QStringLiteral("2024-03-05 10:30:10"));
    // stop prints the identifier of each record it stopped.
    EXPECT_EQ(cli.ok({"stop", first}).line(), first);
    EXPECT_EQ(shown(cli, first)["stopZeit"].toString(), "2024-03-05T10:30:00+01:00");
    // This uses run rather than ok, because stopping a record that is already stopped is expected
    // to fail with exit code 4.
    const CliResult again = cli.run({"stop", first});
    EXPECT_EQ(again.exitCode, 4) << "nothing changed";
    EXPECT_TRUE(again.err.contains("is not running; nothing was changed")) << again.err.toStdString();

    // Toggling a stopped record starts a new one on its job and task.
    const QString third = cli.ok({"toggle", first}).line();
    EXPECT_NE(third, first);
    EXPECT_EQ(shown(cli, third)["aufgabe.name"].toString(), "Code");
    EXPECT_TRUE(shown(cli, third)["stopZeit"].isNull());

    // Stop without a record ends every running one and names them, latest start first.
    cli.setNow(QStringLiteral("2024-03-05 11:00:00"));
    // Worked example: third started at 10:30 and second at 09:00, so third comes first. Each
    // identifier ends with a line feed.
    EXPECT_EQ(cli.ok({"stop"}).out, third + "\n" + second + "\n");
    const CliResult nothingRunning = cli.run({"stop"});
    EXPECT_EQ(nothingRunning.exitCode, 4);
    EXPECT_EQ(nothingRunning.out, "");
    EXPECT_TRUE(nothingRunning.err.contains("No record is running; nothing was changed"))
        << nothingRunning.err.toStdString();
    // The argument-less stop also ended second, which was started without a job, at 11:00.
    EXPECT_EQ(shown(cli, second)["stopZeit"].toString(), "2024-03-05T11:00:00+01:00");

    // In single-record mode a new record ends the running ones first.
    cli.ok({"settings", "set", "singleRecordModeActivated", "yes"});
    // fourth starts at the clock's 11:00. The next start, at 12:00, must stop fourth at that same
    // minute.
    const QString fourth = add({"start", "--job", "Acme/Web"});
    cli.setNow(QStringLiteral("2024-03-05 12:00:00"));
    add({"start", "--job", "Acme/Web"});
    EXPECT_EQ(shown(cli, fourth)["stopZeit"].toString(), "2024-03-05T12:00:00+01:00");
}

// The records of a small history, and which of them each filter and sort choice lists.
class CliRecordListTest : public CliCommandsTest {
protected:
    // Five records are booked in this order. The Müller client has umlauts so that the filters can
    // show accents being ignored. Only april is archived, and only running has no stop.
    void SetUp() override
    {
        add({"client", "add", "Müller & Söhne"});
        add({"client", "add", "Acme"});
        add({"job", "add", "Web", "--client", "Müller & Söhne"});
        add({"job", "add", "Shop", "--client", "Acme"});
        add({"task", "add", "Design", "--job", "Acme/Shop"});
        monday = add({"record", "add", "--job", "Müller & Söhne/Web", "--start", "2024-03-04 09:00", "--stop",
            "2024-03-04 12:00"});
        sundayLate = add({"record", "add", "--job", "Acme/Shop", "--task", "Acme/Shop/Design", "--start",
            "2024-03-10 23:00", "--stop", "2024-03-10 23:59:59"});
        // Starts in the week, ends in the next: not a record of the week.
        crossing = add({"record", "add", "--job", "Acme/Shop", "--start", "2024-03-10 23:30", "--stop",
            "2024-03-11 01:00"});
        april = add({"record", "add", "--job", "Acme/Shop", "--start", "2024-04-02 08:00", "--stop",
            "2024-04-02 09:00", "--archived", "yes"});
        running = add({"record", "add", "--job", "Müller & Söhne/Web", "--start", "2024-03-06 14:00"});
    }

    // Identifiers of the records booked in SetUp, used to build the expected lists.
    QString monday, sundayLate, crossing, april, running;
};

TEST_F(CliRecordListTest, FiltersChooseAsTheRecordsListChooses)
{
    // The clock is fixed at Wednesday 20 March 2024, so --week, --month, --year and --shift
    // resolve to fixed periods.
    cli.setNow(QStringLiteral("2024-03-20 12:00:00"));
    struct Case {
        const char *name;
        QStringList filter;
        QStringList expected;
    } cases[] = {
        {"everything, by start then stop", {}, {monday, running, sundayLate, crossing, april}},
        {"client name, case and accents ignored", {"--client", "MULLER & SOHNE"}, {monday, running}},
        {"a part of a name chooses nothing", {"--client", "acm"}, {}},
        {"job and task names", {"--job", "SHOP", "--task", "design"}, {sundayLate}},
        {"free period of whole days", {"--from", "2024-03-04", "--to", "2024-03-10"},
            {monday, running, sundayLate}},
        {"free period with times", {"--from", "2024-03-04 09:00:01", "--to", "2024-03-11 01:00"},
            {running, sundayLate, crossing}},
        {"open end", {"--from", "2024-03-10"}, {sundayLate, crossing, april}},
        {"two weeks before this one", {"--week", "--shift", "-2"}, {monday, running, sundayLate}},
        {"this month, archived hidden", {"--month", "--hide-archived"},
            {monday, running, sundayLate, crossing}},
        {"next month", {"--month", "--shift", "1"}, {april}},
        {"archived hidden, no period", {"--hide-archived"}, {monday, running, sundayLate, crossing}},
        {"names and period together", {"--client", "acme", "--year"}, {sundayLate, crossing, april}},
    };
    // Each case runs under SCOPED_TRACE, so a failure names its case. Worked example: "--week
    // --shift -2" counts back from the week of 18 March to 4–10 March. That week holds monday,
    // running and sundayLate, but not crossing, whose stop on the 11th lies outside. The case with
    // times drops monday, which starts one second before 09:00:01. It keeps crossing, which stops
    // exactly at 01:00 on the 11th.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments{"list", "records", "--json"};
        arguments << c.filter;
        EXPECT_EQ(identifiers(cli.ok(arguments)), c.expected);
    }
}

// A date alone is the whole day from its first moment to its last, also on a day that does not
// begin at midnight: in Santiago the clock goes from 23:59:59 on 7 September 2024 to 01:00.
TEST_F(CliCommandsTest, ADateAloneIsTheWholeDayEvenWhereItsMidnightIsSkipped)
{
    // The zone is set before any record, so every given time is read as Santiago local time.
    cli.setTimeZone(QStringLiteral("America/Santiago"));
    add({"client", "add", "Acme"});
    add({"job", "add", "Web", "--client", "Acme"});
    const auto booked = [&](const char *start, const char *stop) {
        return add({"record", "add", "--job", "Acme/Web", "--start", start, "--stop", stop});
    };
    // This record lies before 8 September and must stay out. The record at midnight on the 9th
    // lies after the day.
    booked("2024-09-07 23:00", "2024-09-07 23:30");
    const QString first = booked("2024-09-08 01:00", "2024-09-08 02:00");
    const QString last = booked("2024-09-08 23:00", "2024-09-08 23:59:59");
    booked("2024-09-09 00:00", "2024-09-09 01:00");

    const CliResult listed
        = cli.ok({"list", "records", "--from", "2024-09-08", "--to", "2024-09-08", "--json"});
    // Worked example: the 8th begins at 01:00 because midnight is skipped. first, at 01:00, is
    // therefore the earliest record of the day, and last, which ends at 23:59:59, is still inside
    // it.
    EXPECT_EQ(identifiers(listed), (QStringList{first, last}));
}

TEST_F(CliRecordListTest, SortTagsOrderAsTheRecordsList)
{
    struct Case {
        const char *tag;
        QStringList expected;
    } cases[] = {
        {"2", {running, monday, sundayLate, crossing, april}},
        {"4", {crossing, april, sundayLate, monday, running}},
        {"6", {monday, running, crossing, april, sundayLate}},
        {"99", {monday, running, sundayLate, crossing, april}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        // The tag "99" gives the same order as listing with no --sort in the filter test.
        EXPECT_EQ(identifiers(cli.ok({"list", "records", "--sort", c.tag, "--json"})), c.expected);
    }
}

TEST_F(CliRecordListTest, TheTableShowsTheLocalesTexts)
{
    // "--to 2024-03-10" together with "--client acme" keeps only sundayLate. crossing stops on the
    // 11th and april comes later, so "3/11/24" must not appear.
    const CliResult english = cli.ok({"list", "records", "--client", "acme", "--to", "2024-03-10"});
    EXPECT_TRUE(english.out.startsWith("Start")) << english.out.toStdString();
    EXPECT_TRUE(english.out.contains("3/10/24, 11:00")) << english.out.toStdString();
    EXPECT_FALSE(english.out.contains("3/11/24")) << english.out.toStdString();
    // After the language switch, both the column headings and the date format follow the German
    // locale.
    cli.setLanguage(QStringLiteral("de_DE.UTF-8"));
    const CliResult german = cli.ok({"list", "records", "--client", "acme", "--to", "2024-03-10"});
    EXPECT_TRUE(german.out.startsWith("Startzeit")) << german.out.toStdString();
    EXPECT_TRUE(german.out.contains("10.03.24, 23:00")) << german.out.toStdString();
}

TEST_F(CliCommandsTest, TheLevelListsNarrowByParentNamesAndTheArchivedFlag)
{
    add({"client", "add", "Acme"});
    add({"client", "add", "Beta"});
    add({"job", "add", "Web", "--client", "Acme"});
    add({"job", "add", "App", "--client", "Beta"});
    add({"task", "add", "Design", "--job", "Acme/Web"});
    add({"task", "add", "Test", "--job", "Beta/App"});
    // Because Beta is archived, its job App also counts as archived, so "jobs --hide-archived"
    // lists only Web.
    cli.ok({"client", "set", "Beta", "--archived", "yes"});
    // Appends --json to the arguments and collects the name of each listed object, in order.
    const auto names = [&](const QStringList &arguments) {
        QStringList result;
        for (const QJsonValue &object : cli.ok(arguments + QStringList{"--json"}).json().array())
            result << object["name"].toString();
        return result;
    };
    EXPECT_EQ(names({"list", "clients"}), QStringList({"Acme", "Beta"}));
    EXPECT_EQ(names({"list", "clients", "--hide-archived"}), QStringList({"Acme"}));
    EXPECT_EQ(names({"list", "jobs", "--client", "BETA"}), QStringList({"App"}));
    // Like records, jobs are chosen only by a whole name, ignoring case, so the partial name "bet"
    // finds nothing.
    EXPECT_EQ(names({"list", "jobs", "--client", "bet"}), QStringList());
    EXPECT_EQ(names({"list", "jobs", "--hide-archived"}), QStringList({"Web"}));
    EXPECT_EQ(names({"list", "tasks", "--job", "web"}), QStringList({"Design"}));
    EXPECT_EQ(names({"list", "tasks", "--sort", "1"}), QStringList({"Test", "Design"}));
}

TEST_F(CliCommandsTest, SettingsAreReadAndWrittenByTheirKeys)
{
    // backgroundColor prints 43 without ever having been set.
    EXPECT_EQ(cli.ok({"settings", "get", "backgroundColor"}).line(), "43");
    cli.ok({"settings", "set", "zeitFormat24h", "yes"});
    cli.ok({"settings", "set", "pdfExportLayout", "2"});
    // Setting seperatorSemikolon to no reads back as seperatorComma being true.
    cli.ok({"settings", "set", "seperatorSemikolon", "no"});
    const QJsonObject all = cli.ok({"settings", "list", "--json"}).json().object();
    EXPECT_EQ(all["zeitFormat24h"].toBool(), true);
    EXPECT_EQ(all["pdfExportLayout"].toInt(), 2);
    EXPECT_EQ(all["seperatorComma"].toBool(), true);
    EXPECT_EQ(all["appVersion"].toString(), "3.2");
    EXPECT_EQ(cli.ok({"settings", "get", "seperatorComma"}).line(), "yes");
}

TEST_F(CliCommandsTest, EveryLevelAnswersHelp)
{
    for (const QStringList &arguments : {QStringList{"--help"}, QStringList{"client", "--help"},
             QStringList{"client", "add", "--help"}, QStringList{"list", "records", "-h"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliResult help = cli.ok(arguments);
        EXPECT_TRUE(help.out.startsWith("Usage: chronell-cli")) << help.out.toStdString();
    }
    EXPECT_TRUE(cli.ok({"list", "records", "--help"}).out.contains("--week"));
    // The top-level help also lists the exit status codes.
    EXPECT_TRUE(cli.ok({"--help"}).out.contains("Exit status:\n  0  done\n"));
}

// Names, notes and URLs can hold anything, a restored backup's too; a terminal obeys control
// characters, so none reaches it.
TEST_F(CliCommandsTest, ControlCharactersOfNamesNotesAndUrlsAreShownEscaped)
{
    // The name carries ESC and BEL characters. A raw 0x9b is added further down, so the name
    // matches no client.
    const QString name = QStringLiteral("Evil\x1b]0;owned\x07");
    add({"client", "add", name, "--note", "one\ntwo\x1b[2J"});
    // A text setting is given an escape sequence, to check what "settings get" prints.
    cli.ok({"settings", "set", "appVersion", "\x1b[31m"});
    const struct {
        const char *name;
        QStringList arguments;
        const char *shown;
    } cases[] = {
        {"the list", {"list", "clients"}, "Evil\\x1b]0;owned\\x07"},
        {"every value", {"show", name}, "one\\ntwo\\x1b[2J"},
        {"a name echoed by an error", {"client", "set", name + QChar(0x9b), "--rate", "1"},
            "owned\\x07\\x9b"},
        {"a URL echoed by a note", {"url", "orlwenapps-chronell://\x1b[2J"}, "//\\x1b[2J"},
        {"a text setting", {"settings", "get", "appVersion"}, "\\x1b[31m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // This uses run rather than ok, because the error case fails. Output and error text are
        // joined, since the escaped form may appear in either.
        const CliResult result = cli.run(c.arguments);
        const QString printed = result.out + result.err;
        EXPECT_TRUE(printed.contains(QString::fromUtf8(c.shown))) << printed.toStdString();
        expectNoControlCharacters(printed);
    }
}

// A CSV export keeps its exact bytes for a file or a pipe; on a terminal it is shown escaped.
TEST_F(CliCommandsTest, ACsvExportOnATerminalIsShownEscaped)
{
    add({"client", "add", "Acme"});
    add({"job", "add", "Web", "--client", "Acme"});
    add({"record", "add", "--job", "Acme/Web", "--start", "2024-03-05 09:00", "--stop", "2024-03-05 10:00",
        "--note", "x\x1b[2Jy"});
    const QStringList exportCsv{"export", "csv", "--from", "2024-03-05"};
    // While output is captured and is not a terminal, the raw ESC stays in the CSV.
    EXPECT_TRUE(cli.ok(exportCsv).out.contains("x\x1b[2Jy"));

    // posix_openpt opens a pseudo-terminal master. grantpt and unlockpt must succeed before the
    // slave, named by ptsname, can be opened.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    // The next command's standard output goes to the slave, so the command finds itself writing to
    // a terminal.
    cli.setStandardOutputFile(QString::fromLocal8Bit(ptsname(terminal)));
    const CliResult onTerminal = cli.run(exportCsv);
    // Resets the output so that later commands are captured again.
    cli.setStandardOutputFile(std::nullopt);
    EXPECT_EQ(onTerminal.exitCode, 0) << onTerminal.err.toStdString();
    // What the command wrote waits in the terminal; a read past it fails instead of waiting.
    ASSERT_EQ(fcntl(terminal, F_SETFL, O_NONBLOCK), 0);
    QByteArray shown;
    char buffer[4096];
    // The loop stops at the first read that returns zero or less. Once the master is drained,
    // O_NONBLOCK makes read return -1 instead of blocking.
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, n);
    close(terminal);
    // The terminal itself puts a carriage return before every line feed.
    const QString text = QString::fromUtf8(shown).remove(QStringLiteral("\r\n"));
    EXPECT_TRUE(text.contains("x\\x1b[2Jy")) << text.toStdString();
    expectNoControlCharacters(text);
}

} // namespace
