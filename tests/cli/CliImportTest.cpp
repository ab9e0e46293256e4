// chronell-cli import as a user runs it: our own export moved to another computer, files with lines
// that cannot be read, the same file twice, a Timewarrior history made by timew itself, and an
// import killed while it saves.
#include "cli/CliRunner.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString fixture(const char *name)
{
    // The path is joined from CHRONELL_TESTS_SOURCE_DIR, a string macro that the build must
    // define.
    return QStringLiteral(CHRONELL_TESTS_SOURCE_DIR "/import/data/") + QLatin1String(name);
}

QString writeFile(const CliRunner &cli, const char *name, const QByteArray &content)
{
    // The file is placed at the runner's path for the name. A failed open is only recorded by
    // EXPECT_TRUE, and the path is returned anyway. The QFile closes when it leaves scope at
    // return, so the bytes are on disk before a command reads them.
    const QString path = cli.path(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

int recordCount(const CliRunner &cli)
{
    // Counts the entries that "list records --json" prints.
    return int(cli.ok({"list", "records", "--json"}).json().array().size());
}

TEST(CliImport, OurExportImportedElsewhereExportsTheSameAgain)
{
    CliRunner here;
    here.ok({"client", "add", "Acme", "--rate", "80"});
    here.ok({"job", "add", "Web", "--client", "Acme"});
    here.ok({"task", "add", "Review", "--job", "Acme/Web", "--surcharge", "15", "--surcharge-type", "time"});
    here.ok({"client", "add", "Self"});
    here.ok({"job", "add", "Intern", "--client", "Self"});
    here.ok({"record", "add", "--job", "Acme/Web", "--task", "Acme/Web/Review", "--start", "2024-03-04 09:00",
        "--stop", "2024-03-04 10:30", "--note", "Layout; first draft"});
    here.ok({"record", "add", "--job", "Acme/Web", "--start", "2024-03-05 09:00", "--stop",
        "2024-03-05 09:20", "--rate", "100"});
    here.ok({"record", "add", "--job", "Self/Intern", "--start", "2024-03-06 13:00", "--stop",
        "2024-03-06 14:00"});
    // The raw bytes are kept, not decoded text, so the later comparison is exact.
    const QByteArray exported = here.ok({"export", "csv"}).bytes;

    // A separate runner stands for the other computer and starts with no clients, so all three
    // records are created there.
    CliRunner there;
    const QString file = writeFile(there, "moved.csv", exported);
    const CliResult imported = there.ok({"import", file});
    EXPECT_TRUE(imported.out.contains("Records to create: 3")) << imported.out.toStdString();
    EXPECT_TRUE(imported.out.contains("3 records imported.")) << imported.out.toStdString();
    // The export made after the import must match the first export byte for byte. That includes
    // the task's surcharge and a note with a semicolon.
    EXPECT_EQ(there.ok({"export", "csv"}).bytes, exported);
}

TEST(CliImport, RefusedLinesAreListedByNumberAndNothingIsImportedUnlessTheRestIsAccepted)
{
    CliRunner cli;
    const QString file = writeFile(cli, "report.csv",
        "User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End "
        "time,Duration\n"
        "A,a@x,Acme,Web,,fine,Yes,2024-03-01,09:00:00,2024-03-01,10:00:00,01:00:00\n"
        "A,a@x,Acme,Web,,bad date,Yes,2024-03-32,09:00:00,2024-03-32,10:00:00,01:00:00\n"
        "A,a@x,Acme,Web,,backwards,Yes,2024-03-02,11:00:00,2024-03-02,10:00:00,01:00:00\n");
    // This uses run because the command is expected to exit with 1.
    const CliResult refused = cli.run({"import", file});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(
        refused.out.contains("Line 3: the start or stop is no date and time: A,a@x,Acme,Web,,bad date"))
        << refused.out.toStdString();
    EXPECT_TRUE(refused.out.contains("Line 4: the stop lies before the start: "))
        << refused.out.toStdString();
    EXPECT_TRUE(refused.err.contains("2 lines of the file were refused; nothing was imported."))
        << refused.err.toStdString();
    // The refusal comes before any store is written, so no store file exists at all.
    EXPECT_FALSE(QFileInfo::exists(cli.storeFile())) << "not even an empty store";

    EXPECT_TRUE(cli.ok({"import", file, "--skip-refused"}).out.contains("1 records imported."));
    EXPECT_EQ(recordCount(cli), 1);

    const CliResult otherForm = cli.run({"import", file, "--from", "timew"});
    EXPECT_EQ(otherForm.exitCode, 1);
    EXPECT_EQ(otherForm.err.trimmed(),
        "chronell-cli: Line 1: this is no Timewarrior export; it looks like a Toggl Track export. Nothing "
        "was imported.");
    // An unknown format and an unusable --map value exit with 2, unlike the 1 for refused content.
    EXPECT_EQ(cli.run({"import", file, "--from", "excel"}).exitCode, 2);
    EXPECT_EQ(cli.run({"import", file, "--map", "job=first"}).exitCode, 2);
}

TEST(CliImport, ADryRunChangesNothingAndTheSameFileTwiceAddsNothing)
{
    CliRunner cli;
    // The lowercase "acme" makes the import match the file's client to it without creating a new
    // one.
    cli.ok({"client", "add", "acme"});
    // The store fingerprint taken here must still hold after the dry run.
    const QByteArray empty = cli.storeFingerprint();
    const CliResult dry = cli.ok({"import", fixture("clockify-detailed.csv"), "--dry-run"});
    EXPECT_TRUE(dry.out.contains("Clients to create: 0")) << "Acme is the store's acme";
    EXPECT_TRUE(dry.out.contains("Jobs to create: 2 (acme/Website, Support)")) << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains("Tasks to create: 1 (acme/Website/Design)")) << dry.out.toStdString();
    // "acme" gets 2 records totalling 2.25 hours, and one record without a client gets 2.00 hours.
    EXPECT_TRUE(dry.out.contains("acme: 2 records, 2.25 hours, revenue 120.00")) << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains("(no client): 1 records, 2.00 hours, revenue 120.00"))
        << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains("Dry run: nothing was changed."));
    EXPECT_EQ(cli.storeFingerprint(), empty);

    cli.ok({"import", fixture("clockify-detailed.csv")});
    const QByteArray imported = cli.storeFingerprint();
    // The second import of the same file skips all 3 records, exits with 4 and leaves the
    // fingerprint as it was.
    const CliResult again = cli.run({"import", fixture("clockify-detailed.csv")});
    EXPECT_EQ(again.exitCode, 4);
    EXPECT_TRUE(again.out.contains("Imported before, skipped: 3")) << again.out.toStdString();
    EXPECT_EQ(cli.storeFingerprint(), imported);
    EXPECT_EQ(recordCount(cli), 3);
}

TEST(CliImport, AHistoryMadeByTimewarriorIsImportedWithTheChosenTagMapping)
{
    const QString timew = QStandardPaths::findExecutable(QStringLiteral("timew"));
    if (timew.isEmpty())
        GTEST_SKIP() << "timew is not installed (scripts/setup installs the package timewarrior)";
    CliRunner cli;
    // The clock equals the start of the running interval, so that interval has zero elapsed time.
    cli.setNow(QStringLiteral("2024-03-18 09:00:00"));
    // A temporary database with a data directory and an empty timewarrior.cfg is set up before
    // timew first runs.
    QTemporaryDir database;
    QDir(database.path()).mkpath(QStringLiteral("data"));
    QFile(database.filePath(QStringLiteral("timewarrior.cfg"))).open(QIODevice::WriteOnly);
    // Runs timew with TIMEWARRIORDB pointing at the temporary database and TZ fixed. It waits up
    // to 30 seconds and returns standard output.
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TIMEWARRIORDB"), database.path());
        environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
        process.setProcessEnvironment(environment);
        process.start(timew, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0)
            << arguments.join(' ').toStdString() << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    };
    run({"track", "2024-03-15T09:30:00", "-", "2024-03-15T11:00:00", "Acme", "Website"});
    run({"track", "2024-03-15T13:00:00", "-", "2024-03-15T13:45:00", "Acme", "Website"});
    // @1 is the most recent interval, 13:00–13:45, which receives the annotation.
    run({"annotate", "@1", "Call with Bob"});
    run({"start", "2024-03-18T09:00:00", "Acme", "Website"});
    const QString file = writeFile(cli, "timew.json", run({"export"}));

    // The mapping takes the first tag as the client and the second as the job.
    cli.ok({"import", file, "--map", "client=1,job=2"});
    const QJsonArray records = cli.ok({"list", "records", "--json"}).json().array();
    ASSERT_EQ(records.size(), 3);
    const QJsonObject job = cli.ok({"show", "Acme/Website", "--json"}).json().object();
    // Worked example: 90 plus 45 minutes is 8100 seconds.
    EXPECT_EQ(job["totalSeconds"].toDouble(), 90 * 60 + 45 * 60 + 0) << "the running record adds nothing yet";
    int running = 0, annotated = 0;
    for (const QJsonValue &record : records) {
        // A running record is counted whether its stopZeit is null or missing.
        running += record["stopZeit"].isNull() || record["stopZeit"].isUndefined();
        annotated += record["notiz"].toString() == "Call with Bob";
    }
    EXPECT_EQ(running, 1);
    EXPECT_EQ(annotated, 1);

    // Tracked on later, exported again: only the new interval comes in, and the running one ends.
    run({"stop", "2024-03-18T10:00:00"});
    run({"track", "2024-03-19T08:00:00", "-", "2024-03-19T09:00:00", "Acme", "Website"});
    writeFile(cli, "timew.json", run({"export"}));
    // The file at the same path was overwritten with the new export.
    const CliResult later = cli.ok({"import", file, "--map", "client=1,job=2"});
    EXPECT_TRUE(later.out.contains("Imported before, skipped: 3")) << later.out.toStdString();
    EXPECT_TRUE(later.out.contains("Running records to end: 1")) << later.out.toStdString();
    EXPECT_EQ(recordCount(cli), 4);
    // Worked example: 90 + 45 minutes, plus 60 for the running interval ended at 10:00, plus 60
    // for the new one.
    EXPECT_EQ(cli.ok({"show", "Acme/Website", "--json"}).json().object()["totalSeconds"].toDouble(),
        (90 + 45 + 60 + 60) * 60);
}

TEST(CliImport, AnImportKilledWhileItSavesLeavesTheStoreAsBefore)
{
    CliRunner cli;
    cli.ok({"client", "add", "Acme"});
    QByteArray lines = "User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,"
                       "End time,Duration\n";
    // Ten thousand lines make the save last long enough for its journal to be seen.
    constexpr int count = 10000;
    for (int i = 0; i < count; ++i)
        lines += QStringLiteral(
            "A,a@x,Acme,Web,,entry %1,Yes,2023-01-01,08:00:00,2023-01-01,09:00:00,01:00:00\n")
                     .arg(i)
                     .toUtf8();
    const QString file = writeFile(cli, "large.csv", lines);
    // The journal sits next to the store under the store's name with "-journal" appended.
    const QString journal = cli.storeFile() + QStringLiteral("-journal");

    QProcess import;
    cli.start(import, {"import", file});
    bool killedInSave = false;
    // Polls every millisecond and kills the import as soon as the journal exists.
    while (!import.waitForFinished(1)) {
        if (QFileInfo::exists(journal)) {
            import.kill();
            killedInSave = true;
            break;
        }
    }
    import.waitForFinished();
    // If the import finished before the journal was seen, nothing was tested, so the test is
    // skipped.
    if (!killedInSave)
        GTEST_SKIP() << "the import finished before its save could be seen";
    // The killed import left no records behind.
    EXPECT_EQ(recordCount(cli), 0);
    // The same file then imports completely.
    EXPECT_TRUE(cli.ok({"import", file}).out.contains("10000 records imported."));
    EXPECT_EQ(recordCount(cli), count);
}

} // namespace
