// The readers of the import: Timewarrior's JSON (a file made by timew itself), the detailed reports
// of Toggl Track and Clockify (files in their documented columns), the forms of their dates, and the
// lines and files that are refused.
#include "import/ImportReader.h"
#include "import/FileDates.h"
#include "support/LocalTime.h"

#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The directory comes from a macro defined at build time. Adjacent string literals join it to the
// data subfolder.
QString fixture(const char *name)
{
    return QStringLiteral(CHRONELL_TESTS_SOURCE_DIR "/import/data/") + QLatin1String(name);
}

// On a read error this marks the test failed with the reader's message and returns an empty file.
// The caller's ASSERT_EQ on the row count then stops the test before it indexes rows.
ImportFile readFixture(
    const char *name, std::optional<ImportKind> kind = std::nullopt, TagMapping mapping = {})
{
    Result<ImportFile> file = ImportReader::readFile(fixture(name), kind, mapping);
    EXPECT_TRUE(file.ok()) << (file.ok() ? "" : file.error().message.toStdString());
    return file.ok() ? std::move(file).value() : ImportFile{};
}

// Only minutes are taken: seconds are zero, and the time is read as UTC, not local time.
Timestamp utc(int year, int month, int day, int hour, int minute)
{
    return Timestamp::fromSecondsSinceEpoch(
        double(QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC).toSecsSinceEpoch()));
}

TEST(ImportReader, TimewarriorIntervalsBecomeRowsWithTheFirstTagAsJob)
{
    const ImportFile file = readFixture("timew-export.json");
    EXPECT_EQ(file.kind, ImportKind::timew);
    EXPECT_TRUE(file.refused.empty());
    ASSERT_EQ(file.rows.size(), 4u);

    const ImportRow &first = file.rows[0];
    // Rows keep the line they came from, counted from 1.
    EXPECT_EQ(first.line, 2);
    EXPECT_EQ(first.job, "Acme");
    EXPECT_EQ(first.client, "");
    EXPECT_EQ(first.start, utc(2024, 3, 15, 8, 30));
    EXPECT_EQ(first.stop, utc(2024, 3, 15, 10, 0));
    // The key is the kind prefix followed by the interval's compact start, as written in the file.
    EXPECT_EQ(first.sourceKey, "timew:20240315T083000Z");
    EXPECT_EQ(file.rows[1].note, "Call \"with\" Bob; notes");
    // Across the end of daylight saving: 01:30 summer time to 03:15 winter time in Berlin.
    EXPECT_EQ(file.rows[2].stop->secondsSince(file.rows[2].start), 2 * 3600 + 45 * 60);
    EXPECT_FALSE(file.rows[3].stop) << "an interval without end runs";
}

TEST(ImportReader, TheTagMappingChoosesClientJobAndTask)
{
    // Levels are given by 1-based tag positions. text() writes this mapping back in the same form.
    Result<TagMapping> mapping = TagMapping::parse(QStringLiteral("client=1,job=3,task=2"));
    ASSERT_TRUE(mapping.ok());
    EXPECT_EQ(mapping->text(), "client=1,job=3,task=2");
    const ImportFile file = readFixture("timew-export.json", ImportKind::timew, mapping.value());
    const ImportRow &review = file.rows[1];
    EXPECT_EQ(review.client, "Acme");
    EXPECT_EQ(review.job, "Website");
    EXPECT_EQ(review.task, "Review");
    EXPECT_EQ(file.rows[0].job, "") << "a tag the interval lacks names nothing";

    // Refused in turn: position 0, a missing position, one level named twice, an unknown level,
    // and a position that is not a number.
    for (const char *wrong : {"job=0", "job", "job=1,job=2", "customer=1", "job=x"})
        EXPECT_FALSE(TagMapping::parse(QString::fromLatin1(wrong)).ok()) << wrong;
}

TEST(ImportReader, TogglDetailedReportGivesNamesLocalTimesAndBilling)
{
    const ImportFile file = readFixture("toggl-detailed.csv");
    EXPECT_EQ(file.kind, ImportKind::toggl);
    EXPECT_TRUE(file.refused.empty());
    ASSERT_EQ(file.rows.size(), 3u);
    const ImportRow &design = file.rows[0];
    EXPECT_EQ(design.client, "Acme");
    EXPECT_EQ(design.job, "Website");
    EXPECT_EQ(design.task, "Design");
    EXPECT_EQ(design.note, "Landing page");
    // Report times are local wall-clock times, unlike the UTC times of the timew JSON.
    EXPECT_EQ(design.start, localTime(2024, 3, 15, 9, 0));
    EXPECT_EQ(design.stop, localTime(2024, 3, 15, 10, 30));
    EXPECT_FALSE(design.rate) << "billable without a rate column: the levels decide";
    EXPECT_TRUE(design.sourceKey.startsWith("toggl:"));

    const ImportRow &call = file.rows[1];
    EXPECT_EQ(call.note, "Call with Bob, \"urgent\"");
    // The end date is the next day, so the stop lies after midnight.
    EXPECT_EQ(call.stop, localTime(2024, 3, 16, 0, 15)) << "past midnight";
    // An empty optional rate means the file gave none. A zero Decimal means the row was marked not
    // billable.
    EXPECT_EQ(call.rate, Decimal()) << "not billable";
    EXPECT_EQ(file.rows[2].client, "Müller GmbH");
}

TEST(ImportReader, ClockifyDetailedReportReadsTwelveHourTimesRatesAndDurations)
{
    const ImportFile file = readFixture("clockify-detailed.csv");
    EXPECT_EQ(file.kind, ImportKind::clockify);
    EXPECT_TRUE(file.refused.empty());
    ASSERT_EQ(file.rows.size(), 3u);
    EXPECT_EQ(file.rows[0].start, localTime(2024, 3, 15, 9, 0));
    // The rate column gives 80 for this billable row.
    EXPECT_EQ(file.rows[0].rate, Decimal::fromInt(80));
    EXPECT_EQ(file.rows[1].start, localTime(2024, 3, 15, 13, 0));
    EXPECT_EQ(file.rows[1].rate, Decimal()) << "not billable";
    EXPECT_EQ(file.rows[2].client, "");
    EXPECT_EQ(file.rows[2].start, localTime(2024, 3, 18, 12, 0)) << "12 PM is noon";
    EXPECT_EQ(file.rows[2].stop, localTime(2024, 3, 18, 14, 0)) << "no end: start plus the duration";
}

TEST(ImportReader, TheFormIsFoundFromTheFileAndAnotherFormIsRefusedAtLineOne)
{
    const std::pair<const char *, ImportKind> files[] = {{"timew-export.json", ImportKind::timew},
        {"toggl-detailed.csv", ImportKind::toggl}, {"clockify-detailed.csv", ImportKind::clockify}};
    for (const auto &[name, kind] : files) {
        QFile file(fixture(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // detect() works from the content alone, without a kind or a file name.
        EXPECT_EQ(ImportReader::detect(QString::fromUtf8(file.readAll())), kind) << name;
    }

    Result<ImportFile> wrongForm
        = ImportReader::readFile(fixture("toggl-detailed.csv"), ImportKind::clockify, {});
    ASSERT_FALSE(wrongForm.ok());
    EXPECT_EQ(wrongForm.error().message,
        "Line 1: this is no Clockify export; it looks like a Toggl Track export. Nothing was imported.");
    // read() takes the text itself. Here no kind is given and none can be detected.
    Result<ImportFile> noForm = ImportReader::read("just some text\nand more\n", std::nullopt, {});
    ASSERT_FALSE(noForm.ok());
    EXPECT_TRUE(noForm.error().message.startsWith("Line 1: ")) << noForm.error().message.toStdString();
    // A file that cannot be opened is an error, not an empty import.
    EXPECT_FALSE(ImportReader::readFile(fixture("missing.csv"), std::nullopt, {}).ok());
}

// line is the 1-based line where the refused record begins, and reason is the refusal expected for
// it.
struct RefusalCase {
    const char *name;
    ImportKind kind;
    const char *text;
    int line;
    RefusalReason reason;
};

// Makes gtest print a failing case by its name instead of its bytes.
void PrintTo(const RefusalCase &c, std::ostream *out)
{
    *out << c.name;
}

class ImportRefusal : public testing::TestWithParam<RefusalCase> { };

// Each text holds one bad record and one good one. The file as a whole must still read
// successfully, with the bad record refused and the good one kept.
TEST_P(ImportRefusal, NamesTheLineItsTextAndTheReasonAndKeepsTheOtherRows)
{
    const RefusalCase &c = GetParam();
    Result<ImportFile> file = ImportReader::read(QByteArray(c.text), c.kind, {});
    ASSERT_TRUE(file.ok()) << file.error().message.toStdString();
    ASSERT_EQ(file->refused.size(), 1u);
    const RefusedLine &refused = file->refused[0];
    EXPECT_EQ(refused.line, c.line);
    EXPECT_EQ(refused.reason, c.reason);
    EXPECT_FALSE(refused.text.isEmpty());
    EXPECT_EQ(file->rows.size(), 1u) << "the good line is read";
}

constexpr const char *togglHeader = "User,Email,Client,Project,Task,Description,Billable,Start date,Start "
                                    "time,End date,End time,Duration,Tags\n";

INSTANTIATE_TEST_SUITE_P(Lines, ImportRefusal,
    testing::Values(RefusalCase{"TimewBadDate", ImportKind::timew,
                        "[\n{\"id\":2,\"start\":\"20240315T083000Z\",\"end\":\"20240315T100000Z\"},\n"
                        "{\"id\":1,\"start\":\"2024-03-15 11:00\",\"end\":\"20240315T120000Z\"}\n]\n",
                        3, RefusalReason::badDate},
        RefusalCase{"TimewStopBeforeStart", ImportKind::timew,
            "[\n{\"id\":2,\"start\":\"20240315T083000Z\",\"end\":\"20240315T070000Z\"},\n"
            "{\"id\":1,\"start\":\"20240315T110000Z\",\"end\":\"20240315T120000Z\"}\n]\n",
            2, RefusalReason::stopBeforeStart},
        RefusalCase{"TimewBrokenLine", ImportKind::timew,
            "[\n{\"id\":2,\"start\":\"20240315T083000Z\"\n{\"id\":1,\"start\":\"20240315T110000Z\"}\n]\n", 2,
            RefusalReason::badFields},
        RefusalCase{"TogglBadDate", ImportKind::toggl,
            "User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End time,"
            "Duration,Tags\n"
            "A,a@x,Acme,Web,,,Yes,2024-02-30,09:00:00,2024-02-30,10:00:00,01:00:00,\n"
            "A,a@x,Acme,Web,,,Yes,2024-03-01,09:00:00,2024-03-01,10:00:00,01:00:00,\n",
            2, RefusalReason::badDate},
        RefusalCase{"TogglStopBeforeStart", ImportKind::toggl,
            "User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End time,"
            "Duration,Tags\n"
            "A,a@x,Acme,Web,,,Yes,2024-03-01,09:00:00,2024-03-01,10:00:00,01:00:00,\n"
            "A,a@x,Acme,Web,,\"two\nlines\",Yes,2024-03-01,11:00:00,2024-03-01,10:00:00,01:00:00,\n",
            3, RefusalReason::stopBeforeStart},
        RefusalCase{"ClockifyBadRate", ImportKind::clockify,
            "Project,Client,Description,Task,Billable,Start Date,Start Time,End Date,End Time,Duration (h),"
            "Billable Rate (USD)\n"
            "Web,Acme,,,Yes,03/01/2024,09:00 AM,03/01/2024,10:00 AM,01:00:00,1.000.50\n"
            "Web,Acme,,,Yes,03/01/2024,11:00 AM,03/01/2024,12:00 PM,01:00:00,80\n",
            2, RefusalReason::badNumber},
        RefusalCase{"CsvShortLine", ImportKind::csv,
            "Start;Stop;Job;Note;\r\"2024-03-01 09:00\";\"2024-03-01 10:00\";\r"
            "\"2024-03-01 11:00\";\"2024-03-01 12:00\";\"Web\";\"fine\";\r",
            2, RefusalReason::badFields}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

// The expected local time, field by field, for a date text and a time text.
struct DateCase {
    const char *date;
    const char *time;
    int year, month, day, hour, minute, second;
};

TEST(FileDates, ReadsTheDateAndTimeFormsOfTheFiles)
{
    // Forms covered: ISO with and without seconds, month-first with 12-hour clock (12:05 AM is
    // 00:05, lower-case pm accepted), day-first with dots, and year-first with slashes. The Berlin
    // cases avoid the skipped and the repeated hour, so each local time is unique.
    const DateCase cases[] = {
        {"2024-03-15", "08:30", 2024, 3, 15, 8, 30, 0},
        {"2024-03-15", "08:30:45", 2024, 3, 15, 8, 30, 45},
        {"03/15/2024", "8:30 AM", 2024, 3, 15, 8, 30, 0},
        {"03/15/2024", "12:05:00 AM", 2024, 3, 15, 0, 5, 0},
        {"03/15/2024", "12:05 PM", 2024, 3, 15, 12, 5, 0},
        {"03/15/2024", "11:59:59 pm", 2024, 3, 15, 23, 59, 59},
        {"15.03.2024", "23:00", 2024, 3, 15, 23, 0, 0},
        {"2024/03/15", "00:00", 2024, 3, 15, 0, 0, 0},
        // The days daylight saving begins and ends in Berlin, and the days around them.
        {"2024-03-30", "23:30", 2024, 3, 30, 23, 30, 0},
        {"2024-03-31", "01:30", 2024, 3, 31, 1, 30, 0},
        {"2024-03-31", "03:30", 2024, 3, 31, 3, 30, 0},
        {"2024-10-27", "01:30", 2024, 10, 27, 1, 30, 0},
        {"2024-10-27", "03:30", 2024, 10, 27, 3, 30, 0},
        {"2024-10-28", "00:30", 2024, 10, 28, 0, 30, 0},
    };
    // One LocalTimes is reused for every case. dateAndTime returns an empty optional for text it
    // refuses.
    FileDates::LocalTimes times;
    for (const DateCase &c : cases)
        EXPECT_EQ(times.dateAndTime(QString::fromLatin1(c.date), QString::fromLatin1(c.time)),
            localTime(c.year, c.month, c.day, c.hour, c.minute, c.second))
            << c.date << " " << c.time;

    // Refused: a day the month lacks, month 13, hour 24, 13 PM, minute 60, a month written as a
    // word, and an empty time.
    const std::pair<const char *, const char *> wrong[] = {{"2024-02-30", "08:00"}, {"2024-13-01", "08:00"},
        {"2024-03-15", "24:00"}, {"2024-03-15", "13:00 PM"}, {"2024-03-15", "08:60"},
        {"15 March 2024", "08:00"}, {"2024-03-15", ""}};
    for (const auto &[date, time] : wrong)
        EXPECT_FALSE(times.dateAndTime(QString::fromLatin1(date), QString::fromLatin1(time)))
            << date << " " << time;

    EXPECT_EQ(FileDates::compactUtc(u"20240315T083000Z"), utc(2024, 3, 15, 8, 30));
    // Without the trailing Z the text is not taken as UTC and is refused.
    EXPECT_FALSE(FileDates::compactUtc(u"20240315T083000"));
    // A day the month lacks is refused here too.
    EXPECT_FALSE(FileDates::compactUtc(u"20240231T083000Z"));

    // 01:30:15 gives 3600 + 1800 + 15 = 5415.
    EXPECT_EQ(FileDates::durationSeconds(u"01:30:15"), 5415);
    // Hours may exceed 24: 125:00 is 450000 s.
    EXPECT_EQ(FileDates::durationSeconds(u"125:00"), 125 * 3600);
    // A decimal comma means hours: 1,5 is 1.5 h, which is 5400 s.
    EXPECT_EQ(FileDates::durationSeconds(u"1,5"), 5400);
    // Minutes above 59 are refused, and so are negative durations.
    EXPECT_FALSE(FileDates::durationSeconds(u"1:75"));
    EXPECT_FALSE(FileDates::durationSeconds(u"-1"));
}

} // namespace
