#pragma once

#include "app/ShellWindow.h"
#include "app/ViewCommands.h"
#include "presentation/AutostartEntry.h"
#include "presentation/ButtonBarPresenter.h"
#include "presentation/CalendarViewPresenter.h"
#include "presentation/ChartsViewPresenter.h"
#include "presentation/ClientsViewPresenter.h"
#include "presentation/DatabaseBackupFlow.h"
#include "presentation/EditorNavigation.h"
#include "presentation/JobsViewPresenter.h"
#include "presentation/RecordFormPresenter.h"
#include "presentation/RecordImportFlow.h"
#include "presentation/RecordsExportPresenter.h"
#include "presentation/RecordsViewPresenter.h"
#include "presentation/SettingsPresenter.h"
#include "presentation/TasksViewPresenter.h"
#include "views/MainWindow.h"

#include <memory>

class AppDelegate;
class ApplicationHost;
class Dialogs;
class OLBenutzerEinstellungen;
class QtDialogs;
class SaveFailureSource;
class SyncController;
class UrlOpener;

// The window of the program chronell and everything it shows, built in one place: the flows, one
// presenter per view, the main window and each view over its presenter, registered by its tab.
// A new view is a presenter, a widget and one addView line in the constructor. The shell talks to
// the window through it (ShellWindow), command URLs reach the views through it (ViewCommands), and
// the child buttons of the clients, jobs and tasks views show what they made through it
// (EditorNavigation).
class ChronellComposition final : public ShellWindow, private ViewCommands, private EditorNavigation {
public:
    // Everything given lives longer than the composition.
    ChronellComposition(ApplicationHost &host, OLBenutzerEinstellungen &settings, SyncController &sync,
        SaveFailureSource &saveFailures, Dialogs &dialogs, UrlOpener &urlOpener);
    ~ChronellComposition() override;
    ChronellComposition(const ChronellComposition &) = delete;
    ChronellComposition &operator=(const ChronellComposition &) = delete;

    // The window of the program over its shell, shown; the desktop's dialogs are modal over it from
    // then on.
    static std::unique_ptr<ChronellComposition> openOver(
        AppDelegate &shell, QtDialogs &dialogs, UrlOpener &urlOpener);

    MainWindow &window() { return window_; }

    void bringToFront() override;
    bool commitEditing() override;
    void showSyncIndicator() override;
    void hideSyncIndicator() override;
    ViewCommands &viewCommands() override;
    void updateCalendarView(const SaveNotification &saved) override;

private:
    // Command URLs: the new-object command of the view that owns each kind.
    void startChronell() override;
    void addNewClient() override;
    void addNewJob() override;
    void addNewTask() override;
    void runNewObject(int tag);

    // The child buttons: the tab of the child's view comes to the front with the child selected.
    void showJob(OLAuftrag *job) override;
    void showTask(OLAufgabe *task) override;
    void showRecord(OLEintrag *record) override;

    // In the order they are built; each part needs only those above it.
    AutostartEntry autostart_;
    DatabaseBackupFlow backup_;
    ButtonBarPresenter bar_;
    SettingsPresenter settingsPresenter_;
    RecordsViewPresenter recordsPresenter_;
    RecordFormPresenter recordForm_;
    RecordsExportPresenter exportPresenter_;
    ClientsViewPresenter clientsPresenter_;
    JobsViewPresenter jobsPresenter_;
    TasksViewPresenter tasksPresenter_;
    ChartsViewPresenter chartsPresenter_;
    CalendarViewPresenter calendarPresenter_;
    RecordFormPresenter calendarForm_;
    RecordImportFlow importFlow_;
    MainWindow window_;
};
