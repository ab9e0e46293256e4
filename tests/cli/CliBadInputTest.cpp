// Wrong input, in a table: every row exits non-zero with its message on one line of standard error,
// prints nothing else, and leaves the store exactly as it was.
#include "cli/CliRunner.h"
#include "store/StoreLock.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// Every test starts from the same small store that SetUp builds through the CLI itself.
class CliBadInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        // "Acme" is added twice on purpose, so the "ambiguous name" row finds two clients with
        // that name.
        cli.ok({"client", "add", "Acme"});
        cli.ok({"client", "add", "Acme"});
        cli.ok({"client", "add", "Beta"});
        cli.ok({"job", "add", "Web", "--client", "Beta"});
        // The line this command prints is kept and later passed to "record set" as the record to
        // change. That record runs from 09:00 to 10:00, which is the window the start and stop
        // rows try to cross.
        record = cli.ok({"record", "add", "--job", "Beta/Web", "--start", "2024-03-05 09:00", "--stop",
                            "2024-03-05 10:00"})
                     .line();
    }

    CliRunner cli;
    QString record;
};

TEST_F(CliBadInputTest, EachIsRefusedWithItsMessageAndChangesNothing)
{
    // Each row gives the arguments, a substring of the expected message and the exit code. In this
    // table, input that cannot be parsed or is inconsistent exits 2, while a name or identifier
    // that matches nothing, or more than one thing, exits 1. The expected timestamps hold only
    // where local time on 2024-03-05 is UTC+01:00 and 02:30 on 2024-03-31 does not exist.
    struct Case {
        const char *name;
        QStringList arguments;
        const char *message;
        int exitCode;
    } cases[] = {
        {"unknown command", {"frobnicate"}, "Unknown command \"frobnicate\"", 2},
        {"unknown subcommand", {"client", "rename", "Beta"}, "Unknown command \"client rename\"", 2},
        {"unknown option", {"client", "add", "Gamma", "--colour", "red"}, "Unknown option --colour", 2},
        {"option of another command", {"client", "add", "Gamma", "--start", "2024-03-05"},
            "Unknown option --start", 2},
        {"malformed date", {"record", "add", "--job", "Beta/Web", "--start", "2024-02-30"},
            "\"2024-02-30\" is not a date", 2},
        {"time without date", {"record", "add", "--job", "Beta/Web", "--start", "10:00"},
            "\"10:00\" is not a date", 2},
        {"hour that daylight saving skips",
            {"record", "add", "--job", "Beta/Web", "--start", "2024-03-31 02:30"},
            "does not exist in the local time zone", 2},
        {"decimal with a comma", {"client", "set", "Beta", "--rate", "45,5"}, "\"45,5\" is not a number", 2},
        {"rounding mode 9", {"job", "set", "Beta/Web", "--rounding-mode", "9"}, "whole number from 0 to 7",
            2},
        {"amount type", {"client", "set", "Beta", "--surcharge-type", "hours"}, "must be money or time", 2},
        {"ambiguous name", {"client", "set", "Acme", "--rate", "10"}, "\"Acme\" names 2 clients: Acme (", 1},
        {"unknown identifier", {"record", "delete", "0E5F3C1A-0000-4000-8000-000000000000"},
            "No record has the identifier \"0E5F3C1A-0000-4000-8000-000000000000\"", 1},
        {"unknown job", {"task", "add", "Design", "--job", "Acme/Web"},
            "No job is named or identified \"Acme/Web\"", 1},
        {"missing operand", {"client", "add"}, "client add needs NAME", 2},
        {"missing required option", {"job", "add", "Shop"}, "--client is required", 2},
        {"option twice", {"client", "add", "Gamma", "--rate", "1", "--rate", "2"}, "--rate is given twice",
            2},
        {"two periods", {"list", "records", "--week", "--month"},
            "--week and --month cannot be given together", 2},
        {"reversed period", {"list", "records", "--from", "2024-03-05", "--to", "2024-03-04"},
            "ends before it begins", 2},
        {"nothing to change", {"client", "set", "Beta"}, "No attribute to change", 2},
        {"unknown setting", {"settings", "set", "colour", "red"}, "Unknown setting \"colour\"", 2},
        {"show of an unknown identifier", {"show", "0E5F3C1A-0000-4000-8000-000000000000"},
            "Nothing is named or identified \"0E5F3C1A-", 1},
        {"new record that stops before it starts",
            {"record", "add", "--job", "Beta/Web", "--start", "2024-03-05 09:00", "--stop",
                "2024-03-05 08:59"},
            "The stop 2024-03-05T08:59:00+01:00 lies before the start 2024-03-05T09:00:00+01:00", 2},
        {"stop moved before the record's start", {"record", "set", record, "--stop", "2024-03-05 08:00"},
            "lies before the start 2024-03-05T09:00:00+01:00", 2},
        {"start moved after the record's stop", {"record", "set", record, "--start", "2024-03-05 10:01"},
            "The stop 2024-03-05T10:00:00+01:00 lies before", 2},
        {"NaN as a rate", {"client", "set", "Beta", "--rate", "NaN"}, "--rate: NaN is not an amount", 2},
        {"NaN as a budget", {"job", "set", "Beta/Web", "--budget", "NaN"}, "--budget: NaN is not an amount",
            2},
        {"NaN as a record's deduction", {"record", "set", record, "--deduction", "NaN"},
            "--deduction: NaN is not an amount", 2},
        {"39 significant digits",
            {"client", "set", "Beta", "--surcharge", "1.00000000000000000000000000000000000001"},
            "has more digits than Chronell keeps", 2},
        {"below the smallest unit",
            {"client", "set", "Beta", "--rate", "0." + QString(128, QLatin1Char('0')) + "1"},
            "has more digits than Chronell keeps", 2},
        {"line end after a date", {"record", "set", record, "--stop", "2024-03-05 11:00\n"}, "is not a date",
            2},
        {"line end after a number", {"job", "set", "Beta/Web", "--rounding-mode", "3\n"},
            "whole number from 0 to 7", 2},
        {"line end inside a decimal", {"client", "set", "Beta", "--rate", "4\n5"}, "is not a number", 2},
        {"report layout 4", {"settings", "set", "pdfExportLayout", "4"}, "whole number from 0 to 3", 2},
        {"no days for the widget", {"settings", "set", "daysToDisplayInNotificationCenter", "0"},
            "whole number from 1 to 30", 2},
        {"more days than the slider offers", {"settings", "set", "daysToDisplayInNotificationCenter", "31"},
            "whole number from 1 to 30", 2},
    };
    const QByteArray before = cli.storeFingerprint();
    // An empty fingerprint would make every later equality check pass trivially, so the test stops
    // here if there is nothing to compare.
    ASSERT_FALSE(before.isEmpty());
    // Settings are compared as well, because the "settings set" rows would change that file and
    // not the store.
    const QByteArray settingsBefore = cli.settingsContent();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = cli.run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.err.startsWith("chronell-cli: ")) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        // Exactly one line end. This also covers the rows whose value ends in or contains "\n":
        // the program must not quote that value raw, or the message would span two lines.
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
        EXPECT_EQ(result.out, "");
        // Both checks run after every row, not once at the end, so a row that writes cannot be
        // hidden by a later row that undoes it.
        EXPECT_EQ(cli.storeFingerprint(), before);
        EXPECT_EQ(cli.settingsContent(), settingsBefore);
    }
}

// Output that cannot be written (a full disk behind standard output) fails the command with its
// message, whichever way the command writes: bytes of an export, lines, a table, help, version.
TEST_F(CliBadInputTest, OutputThatCannotBeWrittenFailsTheCommand)
{
    // Every write to /dev/full fails with "No space left on device", so any output at all must
    // turn into a failure.
    cli.setStandardOutputFile(QStringLiteral("/dev/full"));
    // Each command reaches standard output by a different route: raw export bytes, plain lines,
    // JSON, help text and the version string.
    for (const QStringList &arguments : {QStringList{"export", "csv"}, QStringList{"list", "clients"},
             QStringList{"list", "clients", "--json"}, QStringList{"job", "--help"},
             QStringList{"--version"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliResult result = cli.run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.startsWith("chronell-cli: Cannot write to standard output"))
            << result.err.toStdString();
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    }
}

TEST_F(CliBadInputTest, MessagesFollowTheUsersLanguage)
{
    cli.setLanguage(QStringLiteral("de_DE.UTF-8"));
    // The same input as the "decimal with a comma" row; only the language differs, so the German
    // text must come from translation.
    const CliResult result = cli.run({"client", "set", "Beta", "--rate", "45,5"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("\"45,5\" ist keine Zahl")) << result.err.toStdString();
}

TEST_F(CliBadInputTest, ASecondWriterIsRefusedWhileReadersGoOn)
{
    const QByteArray before = cli.storeFingerprint();
    // The test holds the writer lock itself, on the lock file next to the store, until the end of
    // the test.
    Result<StoreLock> writer = StoreLock::acquire(cli.storeFile() + QStringLiteral(".lock"));
    ASSERT_TRUE(writer.ok());
    for (const QStringList &arguments : {QStringList{"client", "add", "Gamma"}, QStringList{"start"},
             QStringList{"stop"}, QStringList{"client", "set", "Beta", "--rate", "5"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliResult result = cli.run(arguments);
        // Exit code 3 is kept apart from 1 and 2 so that a script can tell a busy store from bad
        // input or a real failure.
        EXPECT_EQ(result.exitCode, 3) << "a script may try again";
        EXPECT_TRUE(result.err.contains("in use by another running Chronell")) << result.err.toStdString();
    }
    EXPECT_EQ(cli.storeFingerprint(), before);
    // Reading never takes the lock.
    EXPECT_EQ(cli.ok({"list", "clients", "--json"}).json().array().size(), 3);
}

TEST_F(CliBadInputTest, InUseIsSaidOnlyWhenAnotherProgramHoldsTheStore)
{
    // The backup is made while the lock still works, so the restore case below has an archive to
    // restore.
    const QString archive = cli.path(QStringLiteral("backup.zip"));
    cli.ok({"backup", "-o", archive});
    // A lock that cannot be taken because its file cannot be opened: no other program holds it.
    const QString lockFile = cli.storeFile() + QStringLiteral(".lock");
    QFile::remove(lockFile);
    // A directory where the lock file belongs cannot be opened as a file, so taking the lock fails
    // although no other program holds it.
    ASSERT_TRUE(QDir().mkdir(lockFile));
    for (const QStringList &arguments :
        {QStringList{"client", "add", "Gamma"}, QStringList{"restore", archive}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliResult result = cli.run(arguments);
        // The result must be 1 with no "in use" text, never 3, because retrying would not help
        // here.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(result.err.contains("in use")) << result.err.toStdString();
    }
}

// A file that cannot grow takes the part that fits and reports no error of its own; the message must
// still name the system's reason ("No space left on device" on a full disk).
TEST_F(CliBadInputTest, AFileThatCannotGrowIsReportedWithTheSystemsReason)
{
    const QByteArray settingsBefore = cli.settingsContent();
    const QString csv = cli.path(QStringLiteral("records.csv"));
    const QString pdf = cli.path(QStringLiteral("records.pdf"));
    // Files the program writes may grow to 64 bytes only. That covers both exports and the
    // settings file, so all three commands hit the limit while writing.
    cli.setFileSizeLimit(64);
    for (const QStringList &arguments :
        {QStringList{"export", "csv", "-o", csv}, QStringList{"export", "pdf", "--layout", "0", "-o", pdf},
            QStringList{"settings", "set", "zeitFormat24h", "yes"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliResult result = cli.run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains("File too large")) << result.err.toStdString();
        // "Unknown error" would mean the message was built from an error code that was never set,
        // and not from the system's reason.
        EXPECT_FALSE(result.err.contains("Unknown error")) << result.err.toStdString();
    }
    // Neither export may leave behind the part that fit.
    EXPECT_FALSE(QFile::exists(csv));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(cli.settingsContent(), settingsBefore);
}

TEST_F(CliBadInputTest, ADamagedStoreIsReportedWithTheAdviceToRestoreABackup)
{
    // Opened with plain SQLite, without the store layer, so the damage is written exactly as
    // given.
    sqlite3 *connection = nullptr;
    ASSERT_EQ(sqlite3_open(cli.storeFile().toUtf8().constData(), &connection), SQLITE_OK);
    // writable_schema lets the stored CREATE statement be overwritten. Cutting OLFilter's
    // statement off after "(" leaves a schema that cannot be parsed the next time the store opens.
    ASSERT_EQ(
        sqlite3_exec(connection,
            "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql='CREATE TABLE \"OLFilter\"(' WHERE "
            "name='OLFilter'",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closing writes the change to disk before the CLI opens the file.
    sqlite3_close(connection);
    // A reading command and a writing command, so both ways of opening the store must give the
    // same advice.
    for (const QStringList &arguments :
        {QStringList{"list", "clients"}, QStringList{"client", "add", "Gamma"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliResult result = cli.run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains("The data file is damaged. Restore your latest backup"))
            << result.err.toStdString();
        // Neither SQLite's own error text nor the damaged schema SQL may reach the user.
        EXPECT_FALSE(result.err.contains("malformed") || result.err.contains("CREATE"))
            << result.err.toStdString();
    }
}

} // namespace
