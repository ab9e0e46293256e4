// File > Import Records… through the window: the file chosen, the import dialog's summary and table,
// Timewarrior's tag mapping, and the import of a small file, which the records view then lists.
#include "views/ChronellComposition.h"

#include "fakes/RecordingSyncController.h"
#include "fakes/ScriptedDialogs.h"
#include "model/OLEintrag.h"
#include "presentation/ImportPreview.h"
#include "presentation/SaveFailureSource.h"
#include "presentation/StoreOnDisk.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "shared/UrlOpener.h"
#include "util/Localization.h"
#include "views/ImportDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Test input files live under the source tree, at a directory given at compile time through
// `CHRONELL_TESTS_SOURCE_DIR`.
QString fixture(const char *name)
{
    return QStringLiteral(CHRONELL_TESTS_SOURCE_DIR "/import/data/") + QLatin1String(name);
}

// An opener that knows no scheme and opens nothing, for tests that never hand a URL over.
class NoOpener final : public UrlOpener {
public:
    bool hasApplicationForScheme(const QString &) override { return false; }
    bool open(const QByteArray &) override { return false; }
};

class ImportDialogTest : public testing::Test {
protected:
    QTemporaryDir data;
    // The store sits in a temporary directory declared before it, so the directory outlives the
    // store.
    StoreOnDisk host{data.path()};
    ScriptedDialogs dialogs;
};

TEST_F(ImportDialogTest, TheFileMenuImportsAFileAfterItsPreviewAndTheRecordsViewListsIt)
{
    RecordingSyncController sync{};
    NoSaveFailures saveFailures;
    NoOpener opener;
    ChronellComposition program(
        host, OLBenutzerEinstellungen::sharedInstance(), sync, saveFailures, dialogs, opener);
    program.window().show();
    // The scripted file dialog answers the import menu's file chooser with a Toggl CSV.
    dialogs.fileAnswers = {fixture("toggl-detailed.csv")};

    QString summary;
    int tableRows = -1;
    bool mappingShown = true;
    // The import dialog runs modally, so triggering the menu item blocks. This zero-delay timer
    // fires inside the dialog's own event loop: it reads the summary, the row count and whether
    // the tag mapping is visible, then clicks Import.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<ImportDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        summary = dialog->findChild<QLabel *>(QStringLiteral("importSummary"))->text();
        tableRows = dialog->findChild<QTableView *>(QStringLiteral("importTable"))->model()->rowCount();
        mappingShown = dialog->findChild<QComboBox *>(QStringLiteral("importJobTag"))->isVisibleTo(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("importButton")), Qt::LeftButton);
    });
    bool triggered = false;
    // Every menu is searched and every matching item is triggered. `triggered` only proves that at
    // least one was found.
    for (QAction *menu : program.window().menuBar()->actions())
        for (QAction *item : menu->menu()->actions())
            if (item->text() == Localization::text("MENU_IMPORT_RECORDS")) {
                item->trigger();
                triggered = true;
            }
    ASSERT_TRUE(triggered);

    EXPECT_TRUE(summary.contains("Records to create: 3")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("Jobs to create: 2 (Acme/Website, Müller GmbH/Intranet)"))
        << summary.toStdString();
    EXPECT_EQ(tableRows, 3);
    EXPECT_FALSE(mappingShown) << "only Timewarrior's tags are mapped";
    // All three records were created and already saved, since the context holds no pending
    // changes.
    EXPECT_EQ(host.context->count(OLEintrag::entityName), 3u);
    EXPECT_FALSE(host.context->hasChanges());
    const QAbstractItemModel *listed = program.window()
                                           .findChild<QWidget *>(QStringLiteral("recordsView"))
                                           ->findChild<QTableView *>()
                                           ->model();
    EXPECT_EQ(listed->rowCount(), 3) << "the records view shows what was imported";
}

TEST_F(ImportDialogTest, ATagMappingChosenReadsTheFileAgain)
{
    ImportPreview preview(*host.context, dialogs);
    ASSERT_TRUE(preview.open(fixture("timew-export.json")));
    ImportDialog dialog(preview);
    auto *job = dialog.findChild<QComboBox *>(QStringLiteral("importJobTag"));
    auto *task = dialog.findChild<QComboBox *>(QStringLiteral("importTaskTag"));
    ASSERT_TRUE(job->isVisibleTo(&dialog));
    EXPECT_EQ(job->count(), 4) << "none and three tags";
    EXPECT_EQ(job->currentText(), "tag 1");
    const QAbstractItemModel *table = dialog.findChild<QTableView *>(QStringLiteral("importTable"))->model();

    // The index is set and `activated` is emitted by hand, the signal a user's choice sends. The
    // preview then stores the new mapping and reads the file again, so a second progress text is
    // shown.
    task->setCurrentIndex(task->findData(1));
    Q_EMIT task->activated(task->currentIndex());
    EXPECT_EQ(preview.mapping(), (TagMapping{-1, 0, 1}));
    EXPECT_EQ(table->index(0, 4).data().toString(), "Website");
    EXPECT_EQ(dialogs.progressTexts.size(), 2u) << "read again";
    EXPECT_EQ(task->currentText(), "tag 2");
}

} // namespace
