// Pictures of the main window for the documentation: the window over a small store, in a light and
// a dark palette and two app colours, the export view, the clients, jobs and tasks views, the
// settings view alone, and the welcome layer in both palettes and in German. With --welcome, the
// pictures of the welcome layer's pages instead (resources/welcome). Run by scripts/screenshots
// under a virtual display with a temporary home; writes PNG files into the folder it is given.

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
#include "presentation/CalendarViewPresenter.h"
#include "presentation/ImportPreview.h"
#include "presentation/LevelViewPresenter.h"
#include "presentation/SaveFailureSource.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "settings/SyncPlace.h"
#include "shared/UrlOpener.h"
#include "store/StoreLocation.h"
#include "store/StoreOpening.h"
#include "util/Clock.h"
#include "util/UserLocale.h"
#include "views/ChronellComposition.h"
#include "views/ImportDialog.h"
#include "views/SaveFailureBanner.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QWindow>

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
// Globex with its job "Hosting" and a task; a week of records on Acme's tasks, and the other working
// days of March 2024 booked on all three tasks and without one, so every view has something to show
// and the calendar a month of bars.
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
    auto *hosting = named<OLAuftrag>(context, "Hosting");
    hosting->setAuftraggeber(other);
    auto *upkeep = named<OLAufgabe>(context, "Maintenance");
    upkeep->setAuftrag(hosting);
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
    OLAufgabe *const rotation[] = {design, build, upkeep, nullptr};
    for (int day = -3; day < 26; ++day) {
        const int weekday = (day + 7) % 7; // 0 Monday
        if (weekday >= 5 || (day >= 0 && day < 5))
            continue;
        for (int part = 0; part < 2; ++part) {
            OLAufgabe *task = rotation[(day + 3 + part) % 4];
            auto *record = static_cast<OLEintrag *>(context.insertNewObject(OLEintrag::entityName));
            record->setAuftrag(task ? task->auftrag() : job);
            record->setAufgabe(task);
            const double start = day * 86'400.0 + part * 5 * 3600;
            record->setStartZeit(monday.addingSeconds(start));
            record->setStopZeit(monday.addingSeconds(start + (2 + (day + part + 3) % 4) * 3600.0));
        }
    }
}

struct Shot {
    const char *file;
    bool dark;
    int appColor;
    bool settingsViewOnly;
    int tag; // the bar button chosen before the picture; -1 for the view the window opens on
    const char *select = nullptr; // the entity a clients, jobs or tasks view shows, by name
    bool welcome = false; // the calendar's welcome layer, as Help > Welcome shows it
    const char *locale = nullptr; // a language other than the run's
};

// The calendar's page when it has a welcome layer.
WorkspacePage *welcomingPage(MainWindow &window)
{
    WorkspacePage *calendar = window.buttonBarPresenter().pageAt(WorkspaceTab::calendar);
    return calendar && calendar->hasWelcomeLayer() ? calendar : nullptr;
}

// The window as the program composes it; its dialogs are scripted, as nothing may wait for a click.
// It opens at the size it first has on the screen (scripts/screenshots: 1366x768) unless `size`
// says another.
QPixmap draw(const Shot &shot, ApplicationHost &host, OLBenutzerEinstellungen &settings, SyncController &sync,
    Dialogs &dialogs, QSize size = {})
{
    const QString runLocale = UserLocale::name();
    if (shot.locale)
        UserLocale::set(QString::fromLatin1(shot.locale));
    QApplication::setPalette(shot.dark ? darkPalette() : QApplication::style()->standardPalette());
    settings.setBackgroundColor(shot.appColor);
    NoSaveFailures saveFailures;
    DesktopUrlOpener urlOpener;
    ChronellComposition program(host, settings, sync, saveFailures, dialogs, urlOpener);
    MainWindow &window = program.window();
    window.show();
    if (size.isValid())
        window.resize(size);
    if (shot.tag >= 0)
        window.buttonBarPresenter().selectTab(shot.tag);
    if (WorkspacePage *calendar = welcomingPage(window); calendar && shot.welcome) {
        window.buttonBarPresenter().selectTab(BarTag::calendar);
        calendar->showWelcomeLayer();
    }
    if (auto *levels = dynamic_cast<LevelViewPresenter *>(window.buttonBarPresenter().currentPage());
        levels && shot.select)
        for (ManagedObject *listed : levels->list().arrangedObjects())
            if (static_cast<OLLevelEntity *>(listed)->name() == QString::fromUtf8(shot.select))
                levels->selectAndShow(static_cast<OLLevelEntity *>(listed));
    // The calendar shows the month of the records, a day late in it picked.
    if (auto *calendar = dynamic_cast<CalendarViewPresenter *>(window.buttonBarPresenter().currentPage()))
        calendar->dayPickedByUser(QDate(2024, 3, 28));
    // A busy machine takes a while to show the window at all.
    for (const QDeadlineTimer exposed(5000);
         !exposed.hasExpired() && !(window.windowHandle() && window.windowHandle()->isExposed());)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Long enough for the window to be drawn and for what it shows once drawn (the totals).
    for (const QDeadlineTimer settled(500); !settled.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QWidget *subject
        = shot.settingsViewOnly ? window.findChild<QWidget *>(QStringLiteral("settingsView")) : &window;
    const QPixmap picture = subject ? subject->grab() : QPixmap();
    UserLocale::set(runLocale);
    return picture;
}

bool hasCalendarWelcome(
    ApplicationHost &host, OLBenutzerEinstellungen &settings, SyncController &sync, Dialogs &dialogs)
{
    NoSaveFailures saveFailures;
    DesktopUrlOpener urlOpener;
    ChronellComposition program(host, settings, sync, saveFailures, dialogs, urlOpener);
    return welcomingPage(program.window()) != nullptr;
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
    const std::optional<PictureRequest> request = pictureRequest(argc, argv, "chronell-screenshots");
    if (!request)
        return 2;
    const QString folder = request->folder;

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
    // Past the first starts, whose layers would cover the views.
    settings.setAnzahlAppStarts(10);

    // The settings view shows synchronisation at rest: attached to a folder of the temporary home.
    const QString syncFolder = QDir::home().filePath(QStringLiteral("Nextcloud/Chronell"));
    QDir().mkpath(syncFolder);
    SyncPlace{SyncPlace::Kind::folder, syncFolder, {}}.storeIn(settings);
    settings.setVerwendeiCloudSync(true);
    // A user past the first starts: the views show without the layers of the first starts.
    settings.setAnzahlAppStarts(10);
    ScriptedDialogs dialogs;
    ShellSyncController sync(&OLBenutzerEinstellungen::sharedInstance, dialogs, &EngineSyncOperations::make);
    sync.setupSynchronisation(host.mainContext(), host.dataFolder());
    while (sync.activity().state != SyncState::idle && sync.activity().lastFailure.isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const Shot shots[] = {
        {"main-window-light.png", false, 43, false, BarTag::records},
        {"main-window-dark.png", true, 63, false, BarTag::records},
        {"calendar-view.png", false, 43, false, -1},
        {"calendar-view-dark.png", true, 23, false, -1},
        {"export-view.png", false, 43, false, BarTag::exportView},
        {"settings-view.png", false, 13, true, -1},
        {"clients-view.png", false, 43, false, BarTag::clients, "Acme"},
        {"jobs-view.png", false, 23, false, BarTag::jobs, "Website"},
        {"tasks-view.png", true, 63, false, BarTag::tasks, "Design"},
        {"charts-view.png", false, 33, false, BarTag::charts},
        {"charts-view-dark.png", true, 43, false, BarTag::charts},
    };
    const Shot welcomeShots[] = {
        {"welcome-light.png", false, 43, false, -1, nullptr, true},
        {"welcome-dark.png", true, 63, false, -1, nullptr, true},
        {"welcome-de.png", false, 43, false, -1, nullptr, true, "de_DE"},
    };
    // The pages of the welcome layer show the window drawn at twice their width. The first shows
    // the view the window opens on: the calendar.
    const Shot pagePictures[] = {
        {"calendar.png", false, 43, false, -1},
        {"records.png", false, 43, false, BarTag::records},
        {"levels.png", false, 43, false, BarTag::jobs, "Website"},
        {"charts.png", false, 43, false, BarTag::charts},
        {"exports.png", false, 43, false, BarTag::exportView},
        {"sync.png", false, 43, false, BarTag::settings},
    };
    bool written = true;
    if (request->welcome) {
        for (const Shot &shot : pagePictures)
            written = written
                && saveWelcomePicture(
                    draw(shot, host, settings, sync, dialogs, QSize(2 * welcomePictureWidth, 660)), folder,
                    shot.file, "chronell-screenshots");
    } else {
        for (const Shot &shot : shots)
            written = written
                && savePixmap(
                    draw(shot, host, settings, sync, dialogs), folder, shot.file, "chronell-screenshots");
        if (hasCalendarWelcome(host, settings, sync, dialogs)) {
            for (const Shot &shot : welcomeShots)
                written = written
                    && savePixmap(
                        draw(shot, host, settings, sync, dialogs), folder, shot.file, "chronell-screenshots");
        } else {
            std::fprintf(
                stderr, "chronell-screenshots: no calendar with a welcome layer, so no welcome pictures\n");
        }
        written = written && takeImportPreview(folder, host, dialogs);
    }
    sync.tearDown();
    return written ? 0 : 1;
}
