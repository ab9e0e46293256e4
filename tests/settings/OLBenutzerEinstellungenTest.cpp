/*
 * Tests OLBenutzerEinstellungen, a settings object kept in an INI-style file, through its file on
 * disk as much as through its getters. The tests cover first-run values written at construction,
 * how missing, fractional or unparsable values read, saving and reloading, change observers,
 * document numbers that are stored the moment they are drawn, two objects or processes sharing one
 * file, and files that cannot be read or written. Each test gets the fixture's own temporary
 * folder. The helpers write the file raw and read it back line by line, so a check sees the disk
 * rather than any cache.
 */
#include "settings/OLBenutzerEinstellungen.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Flag = OLBenutzerEinstellungen::Flag;
using Number = OLBenutzerEinstellungen::Number;
using Key = OLBenutzerEinstellungen::Key;

// The flags and numbers that the first-run, save and reload loops walk through; a Flag or Number
// left out of these arrays is checked by none of those loops.
constexpr Flag allFlags[]
    = {Flag::datenbankWurdeNeuImportiert, Flag::deaktiviereFaelligeRechnungsMitteilungen,
        Flag::zeigeErklaerungstexte, Flag::zeitFormat24h, Flag::zeitFormatDezimal,
        Flag::singleRecordModeActivated, Flag::calendarWeekModeActivated, Flag::verwendeiCloudSync,
        Flag::versteckeArchivierteObjekte, Flag::seperatorComma, Flag::pdfExportRevenue, Flag::pdfExportNotes,
        Flag::pdfDocumentSizeIsLetter, Flag::startHelperAtLogin, Flag::rechnungsNummernMigriert};
constexpr Number allNumbers[] = {Number::pdfExportLayout, Number::backgroundColor,
    Number::dokumentenNummerSequence, Number::anzahlAppStarts, Number::daysToDisplayInNotificationCenter};

// Copies the key into a std::string, so SCOPED_TRACE can print it and the fraction test can append
// "=" and the stored text to it.
std::string name(std::string_view key)
{
    return std::string(key);
}

// The QTemporaryDir is created fresh for each test and deleted with its contents when the fixture
// ends, so no test sees another test's file.
class OLBenutzerEinstellungenTest : public testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("chronell.conf")); }

    // Truncates and replaces the whole file; the ASSERT_TRUE only leaves this helper, so the
    // calling test goes on after a failed open.
    void writeFile(const QByteArray &content) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // An unopenable path, such as a missing file, reads as empty bytes, so stored() then finds no
    // key.
    QByteArray fileContent(const QString &filePath) const
    {
        QFile file(filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What the file on disk says, read line by line rather than through another QSettings, which
    // would share Qt's cache of the file.
    std::optional<QString> stored(std::string_view key) const
    {
        // The '=' in the prefix keeps a key from matching a longer key that merely starts with it;
        // the first matching line wins and its value is returned unquoted as it stands.
        const QByteArray prefix = QByteArray(key.data(), qsizetype(key.size())) + '=';
        for (const QByteArray &line : fileContent(path()).split('\n'))
            if (line.startsWith(prefix))
                return QString::fromUtf8(line.mid(prefix.size()));
        return std::nullopt;
    }

    QTemporaryDir dir_;
};

// A missing file is a first run: two flags start true and the rest false, the numbers start at 0,
// 43, 0, 0 and 5, and every value is also written to disk at once as text.
TEST_F(OLBenutzerEinstellungenTest, AFreshFileGetsTheFirstRunValuesInMemoryAndOnDisk)
{
    OLBenutzerEinstellungen settings(path());

    for (Flag flag : allFlags) {
        const std::string_view key = OLBenutzerEinstellungen::key(flag);
        SCOPED_TRACE(name(key));
        // For example zeitFormat24h expects false in memory and "false" on disk, while
        // zeigeErklaerungstexte expects true and "true".
        const bool expected = key == Key::zeigeErklaerungstexte || key == Key::pdfExportRevenue;
        EXPECT_EQ(settings.flag(flag), expected);
        EXPECT_EQ(stored(key), expected ? QStringLiteral("true") : QStringLiteral("false"));
    }
    const struct {
        Number number;
        int expected;
    } numbers[]
        = {{Number::pdfExportLayout, 0}, {Number::backgroundColor, 43}, {Number::dokumentenNummerSequence, 0},
            {Number::anzahlAppStarts, 0}, {Number::daysToDisplayInNotificationCenter, 5}};
    for (const auto &row : numbers) {
        const std::string_view key = OLBenutzerEinstellungen::key(row.number);
        SCOPED_TRACE(name(key));
        EXPECT_EQ(settings.number(row.number), row.expected);
        EXPECT_EQ(stored(key), QString::number(row.expected));
    }
    EXPECT_EQ(settings.appVersion(), QStringLiteral("3.2"));
    EXPECT_EQ(stored(Key::appVersion), QStringLiteral("3.2"));
    // seperatorSemikolon is in neither array; it reads as the opposite of seperatorComma, which
    // starts false.
    EXPECT_TRUE(settings.seperatorSemikolon());
}

// Against an existing file, a missing flag reads false even where its first-run value is true
// (pdfExportRevenue), while missing numbers and texts still read their first-run values, and the
// file is left untouched.
TEST_F(OLBenutzerEinstellungenTest, AFileThatHasRunBeforeReadsMissingKeysAsNoOrTheirDefault)
{
    writeFile("[General]\nanzahlAppStarts=7\nzeigeErklaerungstexte=true\nzeitFormat24h=true\n");

    OLBenutzerEinstellungen settings(path());

    EXPECT_FALSE(settings.pdfExportRevenue());
    EXPECT_TRUE(settings.zeigeErklaerungstexte());
    EXPECT_TRUE(settings.zeitFormat24h());
    EXPECT_EQ(settings.anzahlAppStarts(), 7);
    EXPECT_EQ(settings.backgroundColor(), 43);
    EXPECT_EQ(settings.daysToDisplayInNotificationCenter(), 5);
    EXPECT_EQ(settings.appVersion(), QStringLiteral("3.2"));
    // Not a first run: nothing was written.
    EXPECT_EQ(stored(Key::pdfExportRevenue), std::nullopt);
}

// Flips every flag, gives every number its own value and changes the version, then shows that
// nothing reaches the disk before sichereBenutzerEinstellungen and everything comes back after it.
TEST_F(OLBenutzerEinstellungenTest, EverySettingSurvivesSaveAndReloadButOnlyAfterSaving)
{
    OLBenutzerEinstellungen settings(path());
    for (Flag flag : allFlags)
        settings.setFlag(flag, !settings.flag(flag));
    // The numbers get 100, 101, 102 and so on, so a number stored under another number's key would
    // reload as the wrong value.
    int distinct = 100;
    for (Number number : allNumbers)
        settings.setNumber(number, distinct++);
    settings.setAppVersion(QStringLiteral("4.1"));

    // A second object reads the disk, which still holds the first-run "3.2" that the constructor
    // wrote; "4.1" here would mean setAppVersion saved by itself.
    EXPECT_EQ(OLBenutzerEinstellungen(path()).appVersion(), QStringLiteral("3.2")) << "a setter saved";
    ASSERT_TRUE(settings.sichereBenutzerEinstellungen().ok());

    OLBenutzerEinstellungen reloaded(path());
    for (Flag flag : allFlags) {
        SCOPED_TRACE(name(OLBenutzerEinstellungen::key(flag)));
        EXPECT_EQ(reloaded.flag(flag), settings.flag(flag));
    }
    for (Number number : allNumbers) {
        SCOPED_TRACE(name(OLBenutzerEinstellungen::key(number)));
        EXPECT_EQ(reloaded.number(number), settings.number(number));
    }
    EXPECT_EQ(reloaded.appVersion(), QStringLiteral("4.1"));
}

// Both cases reuse one file: the second object starts from what the first case saved. Setting
// seperatorSemikolon writes the opposite comma value and saves at once, with no explicit save.
TEST_F(OLBenutzerEinstellungenTest, WritingSeperatorSemikolonSetsTheOppositeCommaAndStoresIt)
{
    const struct {
        bool commaBefore;
        bool semikolon;
    } cases[] = {{true, true}, {false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.semikolon);
        OLBenutzerEinstellungen settings(path());
        settings.setSeperatorComma(c.commaBefore);
        ASSERT_TRUE(settings.sichereBenutzerEinstellungen().ok());
        // Changed after the last save and never saved by the test, so finding it on disk shows the
        // semikolon setter wrote the whole set.
        settings.setZeitFormatDezimal(true);

        settings.setSeperatorSemikolon(c.semikolon);

        EXPECT_EQ(settings.seperatorSemikolon(), c.semikolon);
        EXPECT_EQ(settings.seperatorComma(), !c.semikolon);
        EXPECT_EQ(
            stored(Key::seperatorComma), c.semikolon ? QStringLiteral("false") : QStringLiteral("true"));
        // The save writes the whole set, unsaved changes included.
        EXPECT_EQ(stored(Key::zeitFormatDezimal), QStringLiteral("true"));
    }
}

// Each case starts from first-run values (zeitFormat24h false, backgroundColor 43, appVersion
// "3.2", semikolon true), so setting these same values must announce nothing, while comma and
// semikolon each announce both keys.
TEST_F(OLBenutzerEinstellungenTest, ObserversHearEachChangedKeyOnceAndNothingForAnUnchangedValue)
{
    using Action = std::function<void(OLBenutzerEinstellungen &)>;
    const struct {
        const char *what;
        Action action;
        std::vector<std::string> heard;
    } cases[] = {
        {"flag changed", [](auto &s) { s.setZeitFormat24h(true); }, {"zeitFormat24h"}},
        {"flag unchanged", [](auto &s) { s.setZeitFormat24h(false); }, {}},
        {"number changed", [](auto &s) { s.setBackgroundColor(2); }, {"backgroundColor"}},
        {"number unchanged", [](auto &s) { s.setBackgroundColor(43); }, {}},
        {"text changed", [](auto &s) { s.setAppVersion(QStringLiteral("4.0")); }, {"appVersion"}},
        {"text unchanged", [](auto &s) { s.setAppVersion(QStringLiteral("3.2")); }, {}},
        {"comma tells semikolon", [](auto &s) { s.setSeperatorComma(true); },
            {"seperatorComma", "seperatorSemikolon"}},
        {"semikolon tells comma", [](auto &s) { s.setSeperatorSemikolon(false); },
            {"seperatorSemikolon", "seperatorComma"}},
        {"semikolon unchanged", [](auto &s) { s.setSeperatorSemikolon(true); }, {}},
        {"new document number", [](auto &s) { EXPECT_TRUE(s.neueDokumentenNummer().ok()); },
            {"dokumentenNummerSequence"}},
        {"two setters", [](auto &s) { s.setPdfExportNotes(true), s.setSingleRecordModeActivated(true); },
            {"pdfExportNotes", "singleRecordModeActivated"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the file makes each case a first run again; otherwise a previous case's stored
        // change, such as a drawn document number or a comma value, would shift the starting
        // values.
        QFile::remove(path());
        OLBenutzerEinstellungen settings(path());
        std::vector<std::string> heard;
        settings.addObserver([&heard](std::string_view key) { heard.emplace_back(key); });

        c.action(settings);

        std::vector<std::string> expected = c.heard;
        // Sorting both sides compares the announced keys without their order, yet a key announced
        // twice still shows up as an extra entry.
        std::ranges::sort(heard);
        std::ranges::sort(expected);
        EXPECT_EQ(heard, expected);
    }
}

// The inner object saves one changed flag and is destroyed before the reload, which must announce
// that one key only, not every key it read again.
TEST_F(OLBenutzerEinstellungenTest, ReloadingAnnouncesOnlyWhatTheFileChanged)
{
    OLBenutzerEinstellungen settings(path());
    std::vector<std::string> heard;
    settings.addObserver([&heard](std::string_view key) { heard.emplace_back(key); });
    {
        OLBenutzerEinstellungen other(path());
        other.setVersteckeArchivierteObjekte(true);
        ASSERT_TRUE(other.sichereBenutzerEinstellungen().ok());
    }

    settings.ladeBenutzerEinstellungen();

    EXPECT_TRUE(settings.versteckeArchivierteObjekte());
    EXPECT_EQ(heard, std::vector<std::string>{"versteckeArchivierteObjekte"});
}

// Another version may have stored a number with a fraction: it is still that number, and the
// settings use its integer value (toward zero, within the 32-bit range); only what is no number
// at all falls back to the first-run value.
TEST_F(OLBenutzerEinstellungenTest, NumbersStoredWithAFractionReadAsTheirIntegerValue)
{
    const struct {
        Number number;
        const char *stored;
        int expected;
    } cases[] = {
        {Number::pdfExportLayout, "2.7", 2},
        {Number::backgroundColor, "12.0", 12},
        {Number::daysToDisplayInNotificationCenter, "-1.5", -1},
        {Number::dokumentenNummerSequence, "3000000000", std::numeric_limits<int>::max()},
        {Number::pdfExportLayout, "two", 0},
        {Number::backgroundColor, "NaN", 43},
    };
    for (const auto &c : cases) {
        const std::string_view key = OLBenutzerEinstellungen::key(c.number);
        SCOPED_TRACE(name(key) + "=" + c.stored);
        // Each case rewrites the whole file, so nothing carries over from the case before.
        writeFile(QByteArray("[General]\nanzahlAppStarts=3\n") + QByteArray(key.data(), qsizetype(key.size()))
            + '=' + c.stored + '\n');
        EXPECT_EQ(OLBenutzerEinstellungen(path()).number(c.number), c.expected);
    }
}

// The next number is the stored sequence plus one, with a fraction cut off first: "41.9" reads as
// 41 and hands out 42; "2147483646" hands out INT_MAX, the last number there is. The new sequence
// is on disk with no save call.
TEST_F(OLBenutzerEinstellungenTest, ANewDocumentNumberFollowsTheStoredSequenceAndIsStoredAtOnce)
{
    const struct {
        const char *sequence;
        int expected;
    } cases[] = {{"41", 42}, {"0", 1}, {"41.9", 42}, {"2147483646", std::numeric_limits<int>::max()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sequence);
        writeFile(QByteArray("[General]\nanzahlAppStarts=3\ndokumentenNummerSequence=") + c.sequence + '\n');
        OLBenutzerEinstellungen settings(path());

        const Result<int> number = settings.neueDokumentenNummer();
        ASSERT_TRUE(number.ok());
        EXPECT_EQ(number.value(), c.expected);

        EXPECT_EQ(settings.dokumentenNummerSequence(), c.expected);
        EXPECT_EQ(stored(Key::dokumentenNummerSequence), QString::number(c.expected));
    }
}

// Two objects on one file stand for two programs: each save writes the changes that object made
// and takes in what the other wrote since.
TEST_F(OLBenutzerEinstellungenTest, ASaveWritesWhatThisProgramSetAndTakesInWhatAnotherWrote)
{
    OLBenutzerEinstellungen application(path());
    OLBenutzerEinstellungen commandLine(path());

    commandLine.setPdfExportLayout(2);
    ASSERT_TRUE(commandLine.sichereBenutzerEinstellungen().ok());
    application.setZeitFormat24h(true);
    ASSERT_TRUE(application.sichereBenutzerEinstellungen().ok());

    EXPECT_EQ(stored(Key::pdfExportLayout), QStringLiteral("2"));
    EXPECT_EQ(stored(Key::zeitFormat24h), QStringLiteral("true"));
    EXPECT_EQ(application.pdfExportLayout(), 2) << "the save takes in the other program's change";

    // A setting set again to the value it had is still this program's choice, made later.
    commandLine.setBackgroundColor(43);
    // application saves 3 first, then commandLine saves 43; because commandLine set the key
    // itself, its 43 wins on disk even though 43 was already its value.
    application.setBackgroundColor(3);
    ASSERT_TRUE(application.sichereBenutzerEinstellungen().ok());
    ASSERT_TRUE(commandLine.sichereBenutzerEinstellungen().ok());
    EXPECT_EQ(stored(Key::backgroundColor), QStringLiteral("43"));

    // Document numbers follow the file, not the number a program last saw.
    EXPECT_EQ(commandLine.neueDokumentenNummer().value(), 1);
    // commandLine draws 1 from the stored sequence 0, and application then draws 2 from the file,
    // not 1 from the sequence it last read.
    EXPECT_EQ(application.neueDokumentenNummer().value(), 2);
}

// Two programs at once, each setting its own number and drawing document numbers: one keeps its
// settings object for the whole run (like the application), the other makes a new one for every change
// (like chronell-cli). Nothing either writes may be lost, and no document number is handed out twice.
TEST_F(OLBenutzerEinstellungenTest, TwoProgramsChangingSettingsAtOnceLoseNothing)
{
    // Each of the two processes draws 60 numbers, so the sequence must end at 120, and both
    // numbers end at 60 because each round sets its own number to the round.
    constexpr int rounds = 60;
    const auto numbersFile
        = [&](int program) { return dir_.filePath(QStringLiteral("numbers-%1").arg(program)); };
    const auto run = [&](int program, Number own, bool longLived) {
        // In the parent fork returns the child's pid, which the lambda hands back; the child runs
        // the rounds and ends with _exit, so it never returns into the test body or runs
        // destructors such as the QTemporaryDir's, which would delete the folder both processes
        // use.
        const pid_t pid = fork();
        if (pid != 0)
            return pid;
        std::FILE *numbers = std::fopen(QFile::encodeName(numbersFile(program)).constData(), "w");
        std::optional<OLBenutzerEinstellungen> kept;
        if (longLived)
            kept.emplace(path());
        for (int round = 1; round <= rounds; ++round) {
            std::optional<OLBenutzerEinstellungen> fresh;
            if (!longLived)
                fresh.emplace(path());
            OLBenutzerEinstellungen &settings = longLived ? *kept : *fresh;
            settings.setNumber(own, round);
            const Result<int> number = settings.neueDokumentenNummer();
            // Exit code 2 marks a refused document number; the parent's status check then fails
            // the test.
            if (!number.ok())
                _exit(2);
            std::fprintf(numbers, "%d\n", number.value());
        }
        std::fclose(numbers);
        _exit(0);
    };
    {
        // Built and destroyed before forking, so the first-run write happens once and both
        // children start from an existing file instead of racing to create it.
        OLBenutzerEinstellungen firstRun(path()); // before the race
    }
    const pid_t programs[] = {run(0, Number::anzahlAppStarts, true), run(1, Number::backgroundColor, false)};
    for (const pid_t pid : programs) {
        int status = 0;
        // Waits for each child in turn; a crash, a signal or exit code 2 fails the test here.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    EXPECT_EQ(stored(Key::anzahlAppStarts), QString::number(rounds));
    EXPECT_EQ(stored(Key::backgroundColor), QString::number(rounds));
    EXPECT_EQ(stored(Key::dokumentenNummerSequence), QString::number(2 * rounds));
    std::vector<int> handedOut;
    for (int program : {0, 1})
        for (const QByteArray &line : fileContent(numbersFile(program)).split('\n'))
            if (!line.isEmpty())
                handedOut.push_back(line.toInt());
    std::ranges::sort(handedOut);
    // 1 through 120 in order: after sorting, a number handed out twice or skipped shows as a
    // mismatch.
    std::vector<int> expected(2 * rounds);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(handedOut, expected);
}

// Past the top of the range there is no number left that was not handed out already, and a number
// whose save failed would be handed out again after a restart: either way no number, and the
// sequence stays as it was.
TEST_F(OLBenutzerEinstellungenTest, NoDocumentNumberIsHandedOutTwice)
{
    const auto handsOut
        = [](OLBenutzerEinstellungen &settings) { return Result<int>(settings.neueDokumentenNummer()).ok(); };
    // At INT_MAX no next number exists; a second try is refused too, and the sequence stays where
    // it was.
    writeFile("[General]\nanzahlAppStarts=3\ndokumentenNummerSequence=2147483647\n");
    OLBenutzerEinstellungen atTheTop(path());
    EXPECT_FALSE(handsOut(atTheTop));
    EXPECT_FALSE(handsOut(atTheTop));
    EXPECT_EQ(atTheTop.dokumentenNummerSequence(), std::numeric_limits<int>::max());

    // The object reads sequence 41, then the file becomes a folder, so storing 42 fails; the
    // number is refused and the in-memory sequence stays 41 rather than running ahead of the disk.
    writeFile("[General]\nanzahlAppStarts=3\ndokumentenNummerSequence=41\n");
    OLBenutzerEinstellungen unsaved(path());
    // A folder where the file should be: nothing can be written there.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkdir(path()));
    EXPECT_FALSE(handsOut(unsaved));
    EXPECT_EQ(unsaved.dokumentenNummerSequence(), 41);
}

// Installs record as Qt's message handler for its lifetime and puts the previous handler back in
// the destructor; messages land in one function-local static list that all instances share and
// that is not emptied between captures.
class WarningCapture {
public:
    WarningCapture() { previous_ = qInstallMessageHandler(&WarningCapture::record); }
    ~WarningCapture() { qInstallMessageHandler(previous_); }
    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }

private:
    static void record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        messages() << message;
    }
    QtMessageHandler previous_;
};

// The header lacks its closing ']', so the file cannot be read: it is renamed to
// chronell.conf.unreadable-<suffix> byte for byte, a new file with first-run values takes its
// place (anzahlAppStarts 0, not 9), and exactly one log line names the kept file.
TEST_F(OLBenutzerEinstellungenTest, AnUnreadableFileIsKeptAsideAndReplacedByFirstRunValues)
{
    const QByteArray unreadable = "[General\nanzahlAppStarts=9\nzeitFormat24h=true\n";
    writeFile(unreadable);
    std::optional<OLBenutzerEinstellungen> settings;
    {
        LogCapture capture;
        settings.emplace(path());
    }

    EXPECT_EQ(settings->anzahlAppStarts(), 0);
    EXPECT_FALSE(settings->zeitFormat24h());
    EXPECT_EQ(stored(Key::anzahlAppStarts), QStringLiteral("0"));
    const QStringList kept = QDir(dir_.path()).entryList({QStringLiteral("chronell.conf.unreadable-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(fileContent(dir_.filePath(kept.front())), unreadable);
    ASSERT_EQ(LogCapture::lines().size(), 1);
    EXPECT_TRUE(LogCapture::lines().front().contains(kept.front()));
}

// With a regular file where the folder should be, neither the first-run write nor a later save can
// create chronell.conf; the save returns a user message plus details that start with the file path
// and ": ".
TEST_F(OLBenutzerEinstellungenTest, ASaveThatCannotReachTheDiskSaysSo)
{
    // A regular file where the settings folder should be.
    writeFile("not a folder");
    std::optional<OLBenutzerEinstellungen> settings;
    {
        LogCapture capture; // the first run cannot write either
        settings.emplace(path() + QStringLiteral("/chronell.conf"));
    }

    const Status saved = settings->sichereBenutzerEinstellungen();

    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, QStringLiteral("Your settings could not be saved."));
    EXPECT_TRUE(saved.error().details.startsWith(settings->filePath() + ": "))
        << saved.error().details.toStdString();
}

// The expected path is built from XDG_CONFIG_HOME in the environment, and the file must already
// exist after the first call to sharedInstance, which writes it.
TEST(OLBenutzerEinstellungenSharedTest, TheProgramSharesOneInstanceOverTheUsersConfigFolder)
{
    OLBenutzerEinstellungen &shared = OLBenutzerEinstellungen::sharedInstance();

    EXPECT_EQ(&shared, &OLBenutzerEinstellungen::sharedInstance());
    EXPECT_EQ(shared.filePath(),
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/orlwenapps/chronell.conf"));
    EXPECT_TRUE(QFile::exists(shared.filePath()));
}

} // namespace
