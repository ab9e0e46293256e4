// The export view end to end, as a user drives it: the buttons of the export box and the File menu's
// exports, over a small store on disk, with scripted dialogs and an opener that launches nothing.
// Files are read back with independent readers (a CSV reader, poppler's pdftotext).
#include "views/ChronellComposition.h"

#include "fakes/RecordingSyncController.h"
#include "fakes/ScriptedDialogs.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "presentation/ApplicationHost.h"
#include "presentation/ButtonBarPresenter.h"
#include "presentation/DatabaseBackupFlow.h"
#include "presentation/SaveFailureSource.h"
#include "presentation/StoreOnDisk.h"
#include "reports/PdfReaders.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "shared/UrlOpener.h"
#include "support/CsvReader.h"
#include "support/LocalTime.h"
#include "util/Clock.h"
#include "util/Localization.h"
#include "views/ButtonBar.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Stands in for the system's URL handler: each URL handed over is kept in `opened` instead of
// being launched, and `open` reports success. `installed` is the answer for every scheme, so a
// test can act as if no invoice app were present.
class RecordingOpener final : public UrlOpener {
public:
    bool hasApplicationForScheme(const QString &) override { return installed; }
    bool open(const QByteArray &encodedUrl) override
    {
        opened.push_back(encodedUrl);
        return true;
    }
    bool installed = true;
    std::vector<QByteArray> opened;
};

// Creates an object in the context by the entity's registered name and casts it to that entity's
// type. The cast holds only if the context builds an object of that type for that name.
template <class Entity> Entity *insert(ObjectContext &context)
{
    return static_cast<Entity *>(context.insertNewObject(Entity::entityName));
}

// Two clients with a job each at 50 an hour: "Acme" (with an address note) and its job "Website"
// with a record of an hour on 5 March, "Beta" and its job "App" with one of half an hour on 4 March.
class ExportViewTest : public testing::Test {
protected:
    ExportViewTest()
    {
        // The clock is fixed at 7 March 2024, 10:15. That is where the proposed names "2024-03-07
        // 10:15 …" and the invoice's stop date of 7 March come from.
        Clock::fix(localTime(2024, 3, 7, 10, 15));
        // Archived objects are not hidden, so a record archived during a test can still be listed
        // and can still block the invoice.
        settings.setVersteckeArchivierteObjekte(false);
        ObjectContext &context = *host.context;
        auto *acme = insert<OLAuftraggeber>(context);
        acme->setName(QStringLiteral("Acme"));
        acme->setNotiz(QStringLiteral("Main St 1\nTown"));
        auto *beta = insert<OLAuftraggeber>(context);
        beta->setName(QStringLiteral("Beta"));
        website = jobOf(acme, QStringLiteral("Website"));
        app = jobOf(beta, QStringLiteral("App"));
        websiteRecord = recordOf(website, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 10));
        appRecord = recordOf(app, localTime(2024, 3, 4, 9), localTime(2024, 3, 4, 9, 30));
        // The fixture is saved before the composition is built, so the program starts from stored
        // data and without pending changes.
        EXPECT_TRUE(context.save());

        program
            = std::make_unique<ChronellComposition>(host, settings, sync, saveFailures, *dialogs, *opener);
        window = &program->window();
        window->show();
        // The window opens on the calendar; these tests start where the records are listed.
        window->buttonBarPresenter().selectTab(BarTag::records);
    }
    // The program goes first, so no view is still using the settings while they are restored. The
    // shared settings are then reset to their values from before the test and written back,
    // because the tests change the settings file on disk and read it back.
    ~ExportViewTest() override
    {
        program.reset();
        settings.setPdfExportLayout(kept.layout);
        settings.setSeperatorComma(kept.comma);
        settings.setPdfExportRevenue(kept.revenue);
        settings.setVersteckeArchivierteObjekte(kept.hideArchived);
        static_cast<void>(settings.sichereBenutzerEinstellungen());
        Clock::reset();
    }

    // Every job bills 50 an hour. Website's one-hour record comes to 50.00 and App's half hour to
    // 25.00, which are the amounts the PDF and invoice checks expect.
    OLAuftrag *jobOf(OLAuftraggeber *client, const QString &name)
    {
        auto *job = insert<OLAuftrag>(*host.context);
        job->setName(name);
        job->setAuftraggeber(client);
        job->setStundensatz(Decimal::fromInt(50));
        return job;
    }
    OLEintrag *recordOf(OLAuftrag *job, Timestamp start, Timestamp stop)
    {
        auto *record = insert<OLEintrag>(*host.context);
        record->setAuftrag(job);
        record->setStartZeit(start);
        record->setStopZeit(stop);
        return record;
    }

    QString path(const char *name) const { return files.filePath(QString::fromLatin1(name)); }
    // Hidden entries are included, so a leftover draft or temporary file beside an export would
    // show up and fail the "only this file" checks.
    QStringList filesLeft() const
    {
        return QDir(files.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Looks a control up by its localized accessible name, the way assistive technology would find
    // it. If none matches it records a failure and returns null, which the callers then assert
    // against.
    template <class Control> Control *control(const char *accessibleKey) const
    {
        const QString name = Localization::text(accessibleKey);
        for (Control *found : window->findChildren<Control *>())
            if (found->accessibleName() == name)
                return found;
        ADD_FAILURE() << accessibleKey;
        return nullptr;
    }
    // A hidden button fails the test instead of being clicked, because a user could not reach it.
    // Because the helper returns void, a failed ASSERT here leaves only the helper, not the test.
    void click(const char *accessibleKey) const
    {
        auto *button = control<QAbstractButton>(accessibleKey);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isVisible()) << accessibleKey;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The index is set and then `activated` is emitted by hand. Qt emits `activated` only for a
    // user's choice, and that is the signal the view reacts to.
    void choose(const char *accessibleKey, const char *itemKey) const
    {
        auto *box = control<QComboBox>(accessibleKey);
        ASSERT_TRUE(box);
        const int index = box->findText(Localization::text(itemKey));
        ASSERT_GE(index, 0) << itemKey;
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    void showView(int tag) const
    {
        QToolButton *button = window->findChild<ButtonBar *>()->button(tag);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Checks each item of each top-level menu against the localized text and triggers the first
    // match. Every top-level action is expected to carry a menu.
    void triggerMenu(const char *itemKey) const
    {
        for (QAction *menu : window->menuBar()->actions())
            for (QAction *item : menu->menu()->actions())
                if (item->text() == Localization::text(itemKey)) {
                    item->trigger();
                    return;
                }
        ADD_FAILURE() << itemKey;
    }
    // The job of every listed row, top to bottom.
    QStringList listedJobs() const
    {
        // The job column is found by its header title instead of a fixed index, so the result does
        // not depend on where that column sits.
        const QAbstractItemModel *rows
            = window->findChild<QWidget *>(QStringLiteral("recordsView"))->findChild<QTableView *>()->model();
        int column = 0;
        while (rows->headerData(column, Qt::Horizontal).toString()
            != Localization::text("CSV_EXPORT_SPALTE_AUFTRAG"))
            ++column;
        QStringList jobs;
        for (int row = 0; row < rows->rowCount(); ++row)
            jobs << rows->index(row, column).data().toString();
        return jobs;
    }
    // Each page's text is simplified (whitespace runs become one space) and split into words.
    // `contains` then matches whole tokens such as "50.00" or "Acme".
    static std::vector<QStringList> pdfPages(const QString &file)
    {
        std::vector<QStringList> pages;
        for (const QString &page : PdfReaders::pageTexts(file))
            pages.push_back(page.simplified().split(QLatin1Char(' ')));
        return pages;
    }

    // This is the process-wide settings object. `kept` is declared after it, so its initializer
    // reads the values the test started with, and the destructor puts them back.
    OLBenutzerEinstellungen &settings = OLBenutzerEinstellungen::sharedInstance();
    struct Kept {
        int layout;
        bool comma;
        bool revenue;
        bool hideArchived;
    } kept{settings.pdfExportLayout(), settings.seperatorComma(), settings.pdfExportRevenue(),
        settings.versteckeArchivierteObjekte()};
    // The directories are declared before the store and the program, so they exist first and are
    // removed only after everything that uses them is destroyed.
    QTemporaryDir data;
    QTemporaryDir files;
    StoreOnDisk host{data.path()};
    RecordingSyncController sync{};
    NoSaveFailures saveFailures;
    ScriptedDialogs scriptedDialogs;
    ScriptedDialogs *dialogs = &scriptedDialogs;
    RecordingOpener recordingOpener;
    RecordingOpener *opener = &recordingOpener;
    // The program is declared after every fake it holds references to, so it is built after them.
    // The destructor also resets it explicitly, ahead of the settings restore.
    std::unique_ptr<ChronellComposition> program;
    MainWindow *window = nullptr;
    OLAuftrag *website = nullptr;
    OLAuftrag *app = nullptr;
    OLEintrag *websiteRecord = nullptr;
    OLEintrag *appRecord = nullptr;
};

TEST_F(ExportViewTest, TheExportViewListsInTheLayoutsOrderAndGivesTheListsOrderBack)
{
    // Sorting by job puts "App" before "Website" alphabetically. The export view must later
    // override this order and then give it back.
    choose("RECORDS_SORT", "RECORDS_SORT_JOB");
    ASSERT_EQ(listedJobs(), QStringList({"App", "Website"}));

    showView(BarTag::exportView);
    auto *table = window->findChild<QWidget *>(QStringLiteral("recordsView"))->findChild<QTableView *>();
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    // Nothing is chosen from the list of an export, but it scrolls to every column of it.
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty()) << "a click chooses no row";
    EXPECT_TRUE(table->isEnabled());
    // Narrowing the table to 300 pixels makes the columns overflow, so a horizontal scroll range
    // exists to test.
    table->resize(300, table->height());
    QScrollBar *across = table->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0) << "the columns are wider than the list";
    EXPECT_TRUE(across->isEnabled());
    across->setValue(across->maximum());
    const int lastColumn = table->model()->columnCount() - 1;
    EXPECT_TRUE(table->viewport()->rect().intersects(table->visualRect(table->model()->index(0, lastColumn))))
        << "the last column comes into sight";
    EXPECT_FALSE(control<QComboBox>("RECORDS_SORT")->isVisible());
    EXPECT_FALSE(control<QPushButton>("RECORDS_NEW")->isVisible());
    EXPECT_EQ(control<QComboBox>("EXPORT_LAYOUT")->currentIndex(), 0);

    // The client layout lists Acme's record (Website) before Beta's. The fresh settings object
    // reads the file, which shows the choice is written to disk at once.
    choose("EXPORT_LAYOUT", "EXPORT_LAYOUT_CLIENT");
    EXPECT_EQ(listedJobs(), QStringList({"Website", "App"})) << "Acme's record first, at once";
    EXPECT_EQ(OLBenutzerEinstellungen(settings.filePath()).pdfExportLayout(), 1) << "stored";

    // Opening the export view again resets the layout to by month, both in the combo box and in
    // the stored setting.
    showView(BarTag::exportView);
    EXPECT_EQ(control<QComboBox>("EXPORT_LAYOUT")->currentIndex(), 0) << "each opening starts by month";
    EXPECT_EQ(settings.pdfExportLayout(), 0);

    showView(BarTag::records);
    EXPECT_TRUE(table->isEnabled());
    EXPECT_EQ(listedJobs(), QStringList({"App", "Website"})) << "the user's order is back";
}

TEST_F(ExportViewTest, TheCsvFileHoldsTheListedRecordsInTheListsOrder)
{
    showView(BarTag::exportView);
    // The semicolon button is stored as `seperatorComma` being false, and the file is then parsed
    // with ';'.
    click("EXPORT_SEPARATOR_SEMICOLON");
    EXPECT_FALSE(OLBenutzerEinstellungen(settings.filePath()).seperatorComma()) << "stored";
    // The scripted save dialog answers with this path, and `saveChoices` records what the program
    // proposed.
    dialogs->fileAnswers = {path("export.csv")};
    click("EXPORT_CSV");

    ASSERT_EQ(dialogs->saveChoices.size(), 1u);
    EXPECT_EQ(dialogs->saveChoices[0].directory,
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    EXPECT_EQ(dialogs->saveChoices[0].proposedName, "2024-03-07 10:15 Chronell Export.csv");
    QFile written(path("export.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const CsvReader::Parsed csv = CsvReader::read(written.readAll(), QLatin1Char(';'));
    ASSERT_TRUE(csv.error.isEmpty()) << csv.error.toStdString();
    ASSERT_EQ(csv.records.size(), 3u) << "the header and the two listed records";
    EXPECT_EQ(csv.records[0][10].text, Localization::text("CSV_EXPORT_SPALTE_AUFTRAG"));
    EXPECT_EQ(csv.records[1][10].text, "App") << "the export view lists by month: 4 March first";
    EXPECT_EQ(csv.records[2][10].text, "Website");
    // The client's two-line address note comes out on one line, its line break written as ", ".
    EXPECT_EQ(csv.records[2][12].text, "Main St 1, Town");
    EXPECT_EQ(csv.records[2][8].text, "50.00");
    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_EQ(filesLeft(), QStringList({"export.csv"}));
}

TEST_F(ExportViewTest, ThePdfReportGroupsByTheLayoutWhateverTheListsOrder)
{
    choose("RECORDS_SORT", "RECORDS_SORT_JOB");
    showView(BarTag::exportView);
    choose("EXPORT_LAYOUT", "EXPORT_LAYOUT_CLIENT");
    // With revenue switched on, the report prints each record's amount: 1 h × 50 = 50.00 on Acme's
    // page and 0.5 h × 50 = 25.00 on Beta's.
    settings.setPdfExportRevenue(true);
    dialogs->fileAnswers = {path("by client.pdf")};
    click("EXPORT_PDF");

    EXPECT_TRUE(dialogs->errors.empty());
    ASSERT_EQ(dialogs->saveChoices.size(), 1u);
    EXPECT_EQ(dialogs->saveChoices[0].proposedName, "2024-03-07 10:15 Chronell Report.pdf");
    EXPECT_EQ(dialogs->progressTexts, std::vector<QString>{Localization::text("PROGRESS_PDF")});
    const std::vector<QStringList> pages = pdfPages(path("by client.pdf"));
    ASSERT_EQ(pages.size(), 2u) << "each client's group on a page of its own";
    EXPECT_TRUE(pages[0].contains("Acme") && pages[0].contains("Website"));
    EXPECT_TRUE(pages[1].contains("Beta") && pages[1].contains("App"));
    EXPECT_TRUE(pages[0].contains("50.00")) << "the job's rate reaches the report's copies of the records";
    EXPECT_TRUE(pages[1].contains("25.00"));
    EXPECT_EQ(filesLeft(), QStringList({"by client.pdf"})) << "no draft is left beside it";

    // A link chosen as the target stays a link; the file it points to gets the report.
    ASSERT_TRUE(QFile::link(path("by client.pdf"), path("link.pdf")));
    dialogs->fileAnswers = {path("link.pdf")};
    click("EXPORT_PDF");
    EXPECT_TRUE(QFileInfo(path("link.pdf")).isSymLink());
    EXPECT_EQ(filesLeft(), QStringList({"by client.pdf", "link.pdf"}));

    // From the File menu the records view's order (by job: Beta's "App" first) must not split the
    // groups either.
    showView(BarTag::records);
    dialogs->fileAnswers = {path("from menu.pdf")};
    triggerMenu("MENU_EXPORT_PDF");
    const std::vector<QStringList> fromMenu = pdfPages(path("from menu.pdf"));
    ASSERT_EQ(fromMenu.size(), 2u);
    EXPECT_TRUE(fromMenu[0].contains("Acme"));
    EXPECT_EQ(window->buttonBarPresenter().selectedTabViewItemIndex(), BarTag::records);
}

TEST_F(ExportViewTest, AFailedOrCancelledWriteLeavesNoFileAndAFailureIsTold)
{
    // A path under a plain file cannot be written, whoever runs the test.
    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        const char *button;
        const char *target;
        bool cancel;
        const char *message; // none: no message
    } cases[] = {
        {"EXPORT_CSV", "plain/export.csv", false, "CSV_EXPORT_ERROR_WRITE"},
        {"EXPORT_PDF", "plain/report.pdf", false, "PDF_ERROR_WRITE"},
        {"EXPORT_PDF", "report.pdf", true, nullptr},
    };
    showView(BarTag::exportView);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.target);
        // Errors are cleared for each case, so a case that expects no message is not tripped by an
        // earlier one.
        dialogs->errors.clear();
        dialogs->fileAnswers = {path(row.target)};
        // Only the last case cancels the progress dialog. Its target is writable, so nothing but
        // the cancel can explain the missing file.
        dialogs->progressCancelled = {row.cancel};
        click(row.button);
        if (row.message) {
            ASSERT_EQ(dialogs->errors.size(), 1u);
            EXPECT_EQ(dialogs->errors[0].message, Localization::text(row.message));
        } else {
            EXPECT_TRUE(dialogs->errors.empty());
        }
        // After a failure or a cancel, the target does not exist and the directory holds only
        // "plain": no partial file and no draft.
        EXPECT_FALSE(QFile::exists(path(row.target)));
        EXPECT_EQ(filesLeft(), QStringList({"plain"}));
    }
}

TEST_F(ExportViewTest, TheInvoiceTakesTheListedRecordsAndAnArchivedOneBlocksIt)
{
    showView(BarTag::exportView);
    click("EXPORT_INVOICE");
    ASSERT_EQ(opener->opened.size(), 1u);
    const QByteArray url = opener->opened[0];
    // The start date is the earliest listed record (4 March) and the stop date is the clock's day
    // (7 March).
    EXPECT_TRUE(url.startsWith("orlwenapps-invoice://importRechnungsPosten?startDatum=04%20March%202024&"
                               "stopDatum=07%20March%202024&aufgabe=&auftrag=&auftraggeber=&"
                               "auftraggeberNotiz=&"))
        << url.toStdString();
    // The hours total is in seconds, 3600 + 1800 = 5400, and the revenue total is 50 + 25 = 75.
    EXPECT_TRUE(url.endsWith("&summeStunden=5400&summeErtraege=75")) << url.toStdString();
    EXPECT_TRUE(dialogs->alerts.empty());

    // With one listed record archived, the invoice is refused with an alert, and `opened` stays at
    // the single earlier URL.
    appRecord->setArchiviert(true);
    click("EXPORT_INVOICE");
    EXPECT_EQ(opener->opened.size(), 1u) << "not handed over";
    EXPECT_EQ(dialogs->alertTexts(), QStringList({Localization::text("ALERT_TEXT_EXPORT_ARCHIVED_RECORDS")}));

    appRecord->setArchiviert(false);
    // With no application for the invoice scheme, the user is told the app is unsupported.
    opener->installed = false;
    click("EXPORT_INVOICE");
    EXPECT_EQ(dialogs->alertTexts().last(), Localization::text("ALERT_TEXT_APP_UNSUPPORTED"));

    // Archiving what was invoiced marks every listed record as archived, here both of them.
    click("EXPORT_ARCHIVE_INVOICED");
    EXPECT_TRUE(websiteRecord->getArchiviert());
    EXPECT_TRUE(appRecord->getArchiviert());
}

TEST_F(ExportViewTest, BackupSavesPendingEditsAndRestoreHandsTheCheckedBackupToTheShell)
{
    // This client is added but not saved. The backup must save it first, so it ends up in the
    // archive.
    host.addClient(QStringLiteral("Typed before the backup"));
    showView(BarTag::exportView);
    dialogs->fileAnswers = {path("backup.zip")};
    click("EXPORT_BACKUP");
    ASSERT_TRUE(QFile::exists(path("backup.zip")));
    EXPECT_EQ(dialogs->saveChoices.back().proposedName, "2024-03-07 10:15 Chronell Backup.zip");
    EXPECT_FALSE(host.context->hasChanges()) << "saved before it was archived";

    host.addClient(QStringLiteral("After the backup"));
    // The first alert answer confirms the restore, and the same backup file is chosen again.
    dialogs->alertAnswers = {0};
    dialogs->fileAnswers = {path("backup.zip")};
    click("EXPORT_RESTORE");
    ASSERT_TRUE(host.handedOver) << "checked and handed to the shell, which quits first";

    // The shell's part: the window and the store go, then the restore is put in place.
    program.reset();
    host.context.reset();
    ScriptedDialogs shellDialogs;
    DatabaseBackupFlow::finishRestore(*host.handedOver, shellDialogs);
    EXPECT_EQ(shellDialogs.alertTexts(), QStringList({Localization::text("DATABASE_IMPORT_SUCCESSFUL")}));
    host.reopen();
    QStringList clients = host.clientNames();
    clients.sort();
    // The client added after the backup is gone, and the one typed before it is back, which shows
    // the backup saved it.
    EXPECT_EQ(clients, QStringList({"Acme", "Beta", "Typed before the backup"}));
}

} // namespace
