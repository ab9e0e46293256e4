// The import as the application runs it, without a window: the file read behind a progress dialog,
// the summary and table of what it would create, another tag mapping, refused lines accepted or
// not, and the import in steps that Cancel takes back.
#include "presentation/ImportPreview.h"
#include "fakes/ScriptedDialogs.h"
#include "model/Entities.h"
#include "model/OLAuftrag.h"
#include "model/OLEintrag.h"
#include "presentation/ImportPreviewTableModel.h"
#include "presentation/RecordImportFlow.h"
#include "store/ObjectContext.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(CHRONELL_TESTS_SOURCE_DIR "/import/data/") + QLatin1String(name);
}

class ImportPreviewTest : public testing::Test {
protected:
    QString cell(int row, int column) const
    {
        return table.data(table.index(row, column), Qt::DisplayRole).toString();
    }

    QString writeFile(const QByteArray &content)
    {
        const QString path = folder.filePath(QStringLiteral("import.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    std::unique_ptr<ObjectContext> context = ObjectContext::inMemory(chronellEntities());
    ScriptedDialogs dialogs;
    ImportPreview preview{*context, dialogs};
    ImportPreviewTableModel table{preview};
    QTemporaryDir folder;
};

TEST_F(ImportPreviewTest, ShowsWhatATimewarriorFileWouldCreateAndFollowsTheTagMapping)
{
    ASSERT_TRUE(preview.open(fixture("timew-export.json")));
    EXPECT_EQ(dialogs.progressTexts, std::vector<QString>{"Reading the file…"});
    EXPECT_EQ(preview.title(), "Import of timew-export.json (Timewarrior)");
    EXPECT_TRUE(preview.offersTagMapping());
    EXPECT_EQ(preview.tagPositions(), 3);
    EXPECT_TRUE(preview.summaryLines().contains("Jobs to create: 2 (Acme, Nightly)"));
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(cell(0, 3), "Acme");
    EXPECT_EQ(cell(0, 2), "");

    int changes = 0;
    preview.setChangeHandler([&] { ++changes; });
    ASSERT_TRUE(preview.setMapping({0, 1, 2}));
    EXPECT_EQ(changes, 1);
    table.follow();
    EXPECT_EQ(cell(1, 2), "Acme");
    EXPECT_EQ(cell(1, 3), "Review");
    EXPECT_EQ(cell(1, 4), "Website");
    EXPECT_EQ(cell(1, 5), "Call \"with\" Bob; notes");
    EXPECT_EQ(cell(3, 1), "") << "running";

    EXPECT_TRUE(preview.canImport());
    ASSERT_TRUE(preview.importPlanned());
    EXPECT_EQ(context->count(OLEintrag::entityName), 4u);
    EXPECT_FALSE(context->hasChanges()) << "saved";
    EXPECT_TRUE(preview.summaryLines().contains("Records to create: 0"));
    EXPECT_FALSE(preview.canImport()) << "nothing left to import";
}

TEST_F(ImportPreviewTest, RefusedLinesHoldTheImportBackUntilTheRestIsAccepted)
{
    ASSERT_TRUE(preview.open(
        writeFile("User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End "
                  "time,Duration\n"
                  "A,a@x,Acme,Web,,fine,Yes,2024-03-01,09:00:00,2024-03-01,10:00:00,01:00:00\n"
                  "A,a@x,Acme,Web,,late,Yes,2024-03-01,09:00:00,2024-03-01,08:00:00,01:00:00\n")));
    EXPECT_TRUE(preview.hasRefusedLines());
    EXPECT_TRUE(preview.summaryLines().contains(
        "  Line 3: the stop lies before the start: "
        "A,a@x,Acme,Web,,late,Yes,2024-03-01,09:00:00,2024-03-01,08:00:00,01:00:00"));
    EXPECT_FALSE(preview.canImport());
    EXPECT_FALSE(preview.importPlanned());
    preview.setAcceptsRefused(true);
    ASSERT_TRUE(preview.importPlanned());
    EXPECT_EQ(context->count(OLEintrag::entityName), 1u);
}

TEST_F(ImportPreviewTest, CancelledStepsTakeBackEverythingTheyMade)
{
    QByteArray lines = "User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,"
                       "End time,Duration\n";
    for (int i = 0; i < 5000; ++i)
        lines += QStringLiteral(
            "A,a@x,Acme,Web,,entry %1,Yes,2023-01-01,08:00:00,2023-01-01,09:00:00,01:00:00\n")
                     .arg(i)
                     .toUtf8();
    ASSERT_TRUE(preview.open(writeFile(lines)));
    dialogs.cancelAfterSteps = 1;
    EXPECT_FALSE(preview.importPlanned());
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(context->count(OLEintrag::entityName), 0u);
    EXPECT_EQ(context->count(OLAuftrag::entityName), 0u);

    dialogs.cancelAfterSteps.reset();
    ASSERT_TRUE(preview.importPlanned());
    EXPECT_EQ(context->count(OLEintrag::entityName), 5000u);
}

TEST_F(ImportPreviewTest, TheFlowImportsTheChosenFileWhenThePreviewIsConfirmed)
{
    RecordImportFlow flow(*context, dialogs);
    int shown = 0;
    bool confirm = false;
    flow.setShowPreview([&](ImportPreview &opened) {
        ++shown;
        EXPECT_EQ(opened.records().size(), 3u);
        return confirm;
    });
    EXPECT_EQ(flow.importRecords(), nullptr);
    EXPECT_EQ(shown, 0) << "the file panel was cancelled";

    dialogs.fileAnswers = {fixture("toggl-detailed.csv")};
    EXPECT_EQ(flow.importRecords(), nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(context->count(OLEintrag::entityName), 0u) << "the preview was closed without import";

    confirm = true;
    dialogs.fileAnswers = {fixture("toggl-detailed.csv")};
    OLEintrag *earliest = flow.importRecords();
    EXPECT_EQ(context->count(OLEintrag::entityName), 3u);
    ASSERT_NE(earliest, nullptr);
    EXPECT_EQ(earliest->notiz(), "Landing page");

    dialogs.fileAnswers = {fixture("missing.json")};
    EXPECT_EQ(flow.importRecords(), nullptr);
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].message, "The file cannot be read.");
}

} // namespace
