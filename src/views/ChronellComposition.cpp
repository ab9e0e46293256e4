/*
 * Builds every presenter, flow and view of the program's window as members, then registers each
 * view with the main window under its tab. Afterwards it forwards the shell's calls (bring to
 * front, commit editing, sync indicator, calendar update) to the window or the calendar presenter.
 * Command URLs and the child buttons become a tab switch on the button bar followed by a call to
 * that tab's presenter. openOver creates the composition from the shell, makes the dialogs modal
 * over its window and shows it.
 */
#include "views/ChronellComposition.h"

#include "app/AppDelegate.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "presentation/ImportPreview.h"
#include "store/StoreLocation.h"
#include "views/CalendarView.h"
#include "views/ChartsView.h"
#include "views/ImportDialog.h"
#include "views/LevelsView.h"
#include "views/QtDialogs.h"
#include "views/RecordsExportPanel.h"
#include "views/RecordsView.h"
#include "views/SettingsView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The helper beside this program when it runs from where it was built or installed, else by name.
QString helperCommand()
{
    // isExecutable is also false when no such file exists, so then the bare name is returned.
    const QString beside
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("chronell-helper"));
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("chronell-helper");
}

} // namespace

// Members are built in their declaration order, which this list follows; the clients, jobs, tasks
// and both record form presenters are each given the database file derived from the host's data
// folder.
ChronellComposition::ChronellComposition(ApplicationHost &host, OLBenutzerEinstellungen &settings,
    SyncController &sync, SaveFailureSource &saveFailures, Dialogs &dialogs, UrlOpener &urlOpener)
    : autostart_(helperCommand())
    , backup_(host, dialogs)
    , bar_(settings)
    , settingsPresenter_(settings, sync, autostart_, backup_, dialogs)
    , recordsPresenter_(host.mainContext(), settings, dialogs)
    , recordForm_(settings, StoreLocation::databaseFileIn(host.dataFolder()))
    , exportPresenter_(recordsPresenter_, settings, dialogs, backup_, urlOpener)
    , clientsPresenter_(
          host.mainContext(), settings, dialogs, StoreLocation::databaseFileIn(host.dataFolder()))
    , jobsPresenter_(host.mainContext(), settings, dialogs, StoreLocation::databaseFileIn(host.dataFolder()))
    , tasksPresenter_(host.mainContext(), settings, dialogs, StoreLocation::databaseFileIn(host.dataFolder()))
    , chartsPresenter_(host.mainContext(), settings, dialogs)
    , calendarPresenter_(host.mainContext(), settings, dialogs)
    , calendarForm_(settings, StoreLocation::databaseFileIn(host.dataFolder()))
    , importFlow_(host.mainContext(), dialogs)
    , window_(host, settings, bar_, saveFailures, backup_, exportPresenter_)
{
    // The calendar view gets its own record form presenter, calendarForm_, apart from the records
    // view's recordForm_.
    window_.addView(WorkspaceTab::calendar,
        new CalendarView(calendarPresenter_, calendarForm_, window_.style()), calendarPresenter_);
    // The records view doubles as the export view, with the export box in the form's place.
    bar_.setRecordsExportModes(&exportPresenter_);
    // The preview is shown as a modal dialog over the window; only Accepted, reached through the
    // dialog's Import, lets the import go on.
    importFlow_.setShowPreview([this](ImportPreview &preview) {
        ImportDialog dialog(preview, &window_);
        return dialog.exec() == QDialog::Accepted;
    });
    // Imported records are shown in the records view, its period reaching back to the earliest.
    window_.setImportCommand([this] {
        // A null result (nothing imported) leaves the tab and the records view as they were.
        if (OLEintrag *earliest = importFlow_.importRecords()) {
            bar_.selectTab(BarTag::records);
            recordsPresenter_.showRecord(earliest);
        }
    });
    auto *records = new RecordsView(recordsPresenter_, recordForm_);
    records->setExportPanel(new RecordsExportPanel(exportPresenter_));
    window_.addView(WorkspaceTab::records, records, recordsPresenter_);
    // The composition itself is each level presenter's navigation, so their child buttons end in
    // showJob, showTask or showRecord below.
    for (LevelViewPresenter *levels :
        std::initializer_list<LevelViewPresenter *>{&clientsPresenter_, &jobsPresenter_, &tasksPresenter_})
        levels->setNavigation(this);
    window_.addView(
        WorkspaceTab::clients, new LevelsView(clientsPresenter_, window_.style()), clientsPresenter_);
    window_.addView(WorkspaceTab::jobs, new LevelsView(jobsPresenter_, window_.style()), jobsPresenter_);
    window_.addView(WorkspaceTab::tasks, new LevelsView(tasksPresenter_, window_.style()), tasksPresenter_);
    window_.addView(
        WorkspaceTab::charts, new ChartsView(chartsPresenter_, window_.style()), chartsPresenter_);
    window_.addView(
        WorkspaceTab::settings, new SettingsView(settingsPresenter_, window_.style()), settingsPresenter_);
    // Geometry is restored only once every view has been added.
    window_.restoreSavedGeometry();
}

ChronellComposition::~ChronellComposition() = default;

std::unique_ptr<ChronellComposition> ChronellComposition::openOver(
    AppDelegate &shell, QtDialogs &dialogs, UrlOpener &urlOpener)
{
    auto composition = std::make_unique<ChronellComposition>(
        shell, shell.settings(), shell.syncController(), shell.saveFailureNotice(), dialogs, urlOpener);
    // The dialogs are set to this window before it is shown, so every later dialog is modal over
    // it.
    dialogs.setWindow(&composition->window());
    composition->window().show();
    return composition;
}

void ChronellComposition::bringToFront()
{
    window_.bringToFront();
}

bool ChronellComposition::commitEditing()
{
    return window_.commitEditing();
}

void ChronellComposition::showSyncIndicator()
{
    window_.showSyncIndicator();
}

void ChronellComposition::hideSyncIndicator()
{
    window_.hideSyncIndicator();
}

// The only way outside code reaches the privately inherited command overrides.
ViewCommands &ChronellComposition::viewCommands()
{
    return *this;
}

void ChronellComposition::updateCalendarView(const SaveNotification &saved)
{
    calendarPresenter_.updateCalendarView(saved);
}

// The calendar's new record, on today whichever month or day the user browsed to.
void ChronellComposition::startChronell()
{
    // Today is shown first so the new-object command then runs on today's day.
    calendarPresenter_.zeigeHeuteTag();
    runNewObject(BarTag::calendar);
}

void ChronellComposition::addNewClient()
{
    runNewObject(BarTag::clients);
}

void ChronellComposition::addNewJob()
{
    runNewObject(BarTag::jobs);
}

void ChronellComposition::addNewTask()
{
    runNewObject(BarTag::tasks);
}

// While the view of a kind does not exist, its command only brings the window forward.
void ChronellComposition::runNewObject(int tag)
{
    // The window comes forward before the bar runs the tab's new-object command.
    window_.bringToFront();
    bar_.newObject(tag);
}

void ChronellComposition::showJob(OLAuftrag *job)
{
    // The jobs tab is selected first, then its presenter selects and shows the job.
    bar_.selectTab(BarTag::jobs);
    jobsPresenter_.selectAndShow(job);
}

void ChronellComposition::showTask(OLAufgabe *task)
{
    // As for jobs: the tasks tab first, then the task selected in it.
    bar_.selectTab(BarTag::tasks);
    tasksPresenter_.selectAndShow(task);
}

// A child button's new record shows in the records view, whose filter lets it be seen.
void ChronellComposition::showRecord(OLEintrag *record)
{
    bar_.selectTab(BarTag::records);
    recordsPresenter_.showRecord(record);
}
