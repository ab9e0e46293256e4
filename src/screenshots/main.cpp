// Pictures of the main window for the documentation: the window over a small store, in a light and
// a dark palette and two app colours, the export view, the clients, jobs and tasks views, and the
// settings view alone. Run by
// scripts/screenshots under a virtual display with a temporary home; writes PNG files into the folder it is
// given.

#include "ScreenshotSupport.h"
#include "app/EngineSyncOperations.h"
#include "app/ShellSyncController.h"
#include "fakes/ScriptedDialogs.h"
#include "model/Entities.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "presentation/ApplicationHost.h"
#include "presentation/ButtonBarPresenter.h"
#include "presentation/ImportPreview.h"
#include "presentation/LevelViewPresenter.h"
#include "presentation/SaveFailureSource.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "settings/SyncPlace.h"
#include "shared/UrlOpener.h"
#include "store/StoreLocation.h"
#include "store/StoreOpening.h"
#include "util/Clock.h"
#include "views/ChronellComposition.h"
#include "views/ImportDialog.h"
#include "views/SaveFailureBanner.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStyle>

#include <cstdio>

namespace {

class ScreenshotHost final : public ApplicationHost {
public:
    explicit ScreenshotHost(std::unique_ptr<ObjectContext> context)
        : context_(std::move(context))
    {
    }
    ObjectContext &mainContext() override { return *context_; }
    QString dataFolder() const override { return StoreLocation::databaseDirectory(); }
    void requestQuit() override { QCoreApplication::quit(); }
    void quitAndReplaceStore(DatabaseRestore::StagedRestore) override { QCoreApplication::quit(); }

private:
    std::unique_ptr<ObjectContext> context_;
};

// Two clients, Acme with a rate and a budget, its job "Website" with a rounding rule and two tasks,
// and a week of records on the tasks, so every view has something to show.
template <class Level> Level *named(ObjectContext &context, const char *name)
{
    auto *made = static_cast<Level *>(context.insertNewObject(Level::entityName));
    made->setName(QString::fromUtf8(name));
    return made;
}

void fillFixtureStore(ObjectContext &context)
{
    auto *client = named<OLAuftraggeber>(context, "Acme");
    client->setStundensatz(Decimal::fromInt(80));
    client->setBudget(Decimal::fromInt(40));
    client->setBudgetTyp(1); // hours
    auto *other = named<OLAuftraggeber>(context, "Globex");
    other->setStundensatz(Decimal::fromInt(95));
    auto *job = named<OLAuftrag>(context, "Website");
    job->setAuftraggeber(client);
    job->setRundungsInterval(3); // 15 minutes
    job->setRundungsModus(7); // to the nearest
    job->setBudget(Decimal::fromInt(16));
    job->setBudgetTyp(1);
    job->setNotiz(QStringLiteral("Relaunch, phase 1"));
    named<OLAuftrag>(context, "Hosting")->setAuftraggeber(other);
    auto *design = named<OLAufgabe>(context, "Design");
    design->setAuftrag(job);
    auto *build = named<OLAufgabe>(context, "Development");
    build->setAuftrag(job);
    build->setStundensatz(Decimal::fromInt(90));
    const Timestamp monday = Timestamp::fromSecondsSinceEpoch(1'709'535'600); // 2024-03-04 08:00 Berlin
    for (int day = 0; day < 5; ++day) {
        auto *record = static_cast<OLEintrag *>(context.insertNewObject(OLEintrag::entityName));
        record->setAuftraggeber(client);
        record->setAuftrag(job);
        record->setAufgabe(day < 2 ? design : build);
        record->setStartZeit(monday.addingSeconds(day * 86'400.0));
        record->setStopZeit(monday.addingSeconds(day * 86'400.0 + 3.5 * 3600));
    }
}

struct Shot {
    const char *file;
    bool dark;
    int appColor;
    bool settingsViewOnly;
    int tag; // the bar button chosen before the picture; -1 for the view the window opens on
    const char *select = nullptr; // the entity a clients, jobs or tasks view shows, by name
};

// The window as the program composes it; its dialogs are scripted, as nothing may wait for a click.
bool take(const Shot &shot, const QString &folder, ApplicationHost &host, OLBenutzerEinstellungen &settings,
    SyncController &sync, Dialogs &dialogs)
{
    QApplication::setPalette(shot.dark ? darkPalette() : QApplication::style()->standardPalette());
    settings.setBackgroundColor(shot.appColor);
    NoSaveFailures saveFailures;
    // At the size the window first opens with on the screen (scripts/screenshots: 1366x768).
    DesktopUrlOpener urlOpener;
    ChronellComposition program(host, settings, sync, saveFailures, dialogs, urlOpener);
    MainWindow &window = program.window();
    window.show();
    if (shot.tag >= 0)
        window.buttonBarPresenter().selectTab(shot.tag);
    if (auto *levels = dynamic_cast<LevelViewPresenter *>(window.buttonBarPresenter().currentPage());
        levels && shot.select)
        for (ManagedObject *listed : levels->list().arrangedObjects())
            if (static_cast<OLLevelEntity *>(listed)->name() == QString::fromUtf8(shot.select))
                levels->selectAndShow(static_cast<OLLevelEntity *>(listed));
    // Long enough for the window to be drawn and for what it shows once drawn (the totals).
    for (const QDeadlineTimer settled(500); !settled.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QWidget *subject
        = shot.settingsViewOnly ? window.findChild<QWidget *>(QStringLiteral("settingsView")) : &window;
    return savePicture(subject, folder, shot.file, "chronell-screenshots");
}

// The import dialog over a small Toggl Track report with one line it refuses.
bool takeImportPreview(const QString &folder, ApplicationHost &host, Dialogs &dialogs)
{
    QApplication::setPalette(QApplication::style()->standardPalette());
    const QString path = QDir::home().filePath(QStringLiteral("Toggl_time_entries_2024-03.csv"));
    QFile report(path);
    if (!report.open(QIODevice::WriteOnly))
        return false;
    report.write(
        "User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End time,"
        "Duration,Tags,Amount (EUR)\n"
        "Anna,anna@example.com,Acme,Website,Design,Landing page,Yes,2024-03-11,09:00:00,2024-03-11,"
        "11:30:00,02:30:00,,\n"
        "Anna,anna@example.com,Acme,Website,,Call with the agency,No,2024-03-11,14:00:00,2024-03-11,"
        "14:45:00,00:45:00,,\n"
        "Anna,anna@example.com,Nordwind GmbH,Relaunch,Concept,Workshop,Yes,2024-03-12,09:30:00,"
        "2024-03-12,12:00:00,02:30:00,,\n"
        "Anna,anna@example.com,Nordwind GmbH,Relaunch,Concept,Notes,Yes,2024-03-12,13:00:00,"
        "2024-03-12,12:15:00,00:45:00,,\n"
        "Anna,anna@example.com,,Admin,,Invoices,No,2024-03-13,08:00:00,2024-03-13,08:30:00,00:30:00,,\n");
    report.close();
    ImportPreview preview(host.mainContext(), dialogs);
    if (!preview.open(path))
        return false;
    ImportDialog dialog(preview);
    dialog.show();
    for (const QDeadlineTimer settled(300); !settled.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return savePicture(&dialog, folder, "import-preview.png", "chronell-screenshots");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QString> pictures = pictureFolder(argc, argv, "chronell-screenshots");
    if (!pictures)
        return 2;
    const QString folder = *pictures;

    Result<std::unique_ptr<ObjectContext>> opened = StoreOpening::openContext(chronellEntities());
    if (!opened) {
        std::fprintf(stderr, "chronell-screenshots: %s\n", qPrintable(opened.error().message));
        return 1;
    }
    fillFixtureStore(*opened.value());
    if (Status saved = opened.value()->save(); !saved) {
        std::fprintf(stderr, "chronell-screenshots: %s\n", qPrintable(saved.error().message));
        return 1;
    }
    ScreenshotHost host(std::move(opened).value());
    OLBenutzerEinstellungen &settings = OLBenutzerEinstellungen::sharedInstance();

    // The settings view shows synchronisation at rest: attached to a folder of the temporary home.
    const QString syncFolder = QDir::home().filePath(QStringLiteral("Nextcloud/Chronell"));
    QDir().mkpath(syncFolder);
    SyncPlace{SyncPlace::Kind::folder, syncFolder, {}}.storeIn(settings);
    settings.setVerwendeiCloudSync(true);
    ScriptedDialogs dialogs;
    ShellSyncController sync(&OLBenutzerEinstellungen::sharedInstance, dialogs, &EngineSyncOperations::make);
    sync.setupSynchronisation(host.mainContext(), host.dataFolder());
    while (sync.activity().state != SyncState::idle && sync.activity().lastFailure.isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const Shot shots[] = {
        {"main-window-light.png", false, 43, false, -1},
        {"main-window-dark.png", true, 63, false, -1},
        {"export-view.png", false, 43, false, BarTag::exportView},
        {"settings-view.png", false, 13, true, -1},
        {"clients-view.png", false, 43, false, BarTag::clients, "Acme"},
        {"jobs-view.png", false, 23, false, BarTag::jobs, "Website"},
        {"tasks-view.png", true, 63, false, BarTag::tasks, "Design"},
        {"charts-view.png", false, 33, false, BarTag::charts},
        {"charts-view-dark.png", true, 43, false, BarTag::charts},
    };
    for (const Shot &shot : shots)
        if (!take(shot, folder, host, settings, sync, dialogs))
            return 1;
    if (!takeImportPreview(folder, host, dialogs))
        return 1;
    sync.tearDown();
    return 0;
}
