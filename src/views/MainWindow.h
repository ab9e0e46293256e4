#pragma once

#include "app/ShellWindow.h"
#include "presentation/Dialogs.h"
#include "shared/UrlOpener.h"

#include <QMainWindow>

#include <map>
#include <memory>

class AppDelegate;
class ApplicationHost;
class ButtonBar;
class ButtonBarPresenter;
class DatabaseBackupFlow;
class OLBenutzerEinstellungen;
class OLMStyleUtil;
class QActionGroup;
class QMenu;
class QStackedWidget;
class SaveFailureBanner;
class SaveFailureSource;
class RecordFormPresenter;
class RecordsExportPresenter;
class RecordsViewPresenter;
class SettingsPresenter;
class SyncController;
class WorkspacePage;
class AutostartEntry;

// The main window: the button bar at the left, the stack of views beside it, the File, View and
// Help menus, the save-failure banner above. Views that exist register by their tab index; the
// bar and the menus offer only what they can do.
class MainWindow final : public QMainWindow, public ShellWindow {
    Q_OBJECT
public:
    // Everything comes from the shell and lives longer than the window. The window remembers its
    // size and place in a file beside the settings file. Without `dialogs` it asks through the
    // desktop's dialogs, and without `urlOpener` it opens other programs' URLs through the desktop;
    // tests give scripted ones.
    MainWindow(ApplicationHost &host, OLBenutzerEinstellungen &settings, SyncController &sync,
        SaveFailureSource &saveFailures, std::unique_ptr<Dialogs> dialogs = nullptr,
        std::unique_ptr<UrlOpener> urlOpener = nullptr);
    ~MainWindow() override;
    // The window of the program chronell over its shell, shown.
    static std::unique_ptr<MainWindow> openOver(AppDelegate &shell, SyncController &sync);

    // A view at its tab index (0 calendar, 1 clients, 2 jobs, 3 tasks, 4 records, 5 charts,
    // 7 settings); the bar and the menus offer it at once.
    void addView(int tabIndex, QWidget *view, WorkspacePage &page);

    void bringToFront() override;
    // Ends the edit of the focused field (its view takes the text as the field is left), then asks
    // the view shown whether everything typed could be taken. The shell calls it before it saves.
    bool commitEditing();
    void showSyncIndicator() override;
    void hideSyncIndicator() override;
    ViewCommands &viewCommands() override;

    // The size the window opens with the first time, on a screen of which `available` is free.
    static QSize firstSize(QSize available);

    ButtonBarPresenter &buttonBarPresenter() const { return *barPresenter_; }
    Dialogs &dialogs() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Commands;

    void buildMenus();
    QAction *addAction(QMenu *menu, const char *textKey, int tag, const std::function<void()> &run);
    void followSelection();
    void followAppearance();
    QString geometryFile() const;
    void saveGeometry() const;
    void restoreSavedGeometry();

    ApplicationHost &host_;
    OLBenutzerEinstellungen &settings_;
    SyncController &sync_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<UrlOpener> urlOpener_;
    std::unique_ptr<OLMStyleUtil> style_;
    std::unique_ptr<DatabaseBackupFlow> backup_;
    std::unique_ptr<AutostartEntry> autostart_;
    std::unique_ptr<ButtonBarPresenter> barPresenter_;
    std::unique_ptr<SettingsPresenter> settingsPresenter_;
    std::unique_ptr<RecordsViewPresenter> recordsPresenter_;
    std::unique_ptr<RecordFormPresenter> recordForm_;
    std::unique_ptr<RecordsExportPresenter> exportPresenter_;
    std::unique_ptr<Commands> commands_;
    ButtonBar *bar_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    SaveFailureBanner *banner_ = nullptr;
    std::map<int, QWidget *> views_;
    QActionGroup *viewActions_ = nullptr;
    QAction *newInViewAction_ = nullptr;
    QAction *helpAction_ = nullptr;
};
