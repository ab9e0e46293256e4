#pragma once

#include "presentation/ButtonBarPresenter.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>

class ApplicationHost;
class ButtonBar;
class DatabaseBackupFlow;
class OLBenutzerEinstellungen;
class OLMStyleUtil;
class QActionGroup;
class QMenu;
class QStackedWidget;
class RecordsExportPresenter;
class SaveFailureBanner;
class SaveFailureSource;
class WelcomeLayer;

// The main window: the button bar at the left, the stack of views beside it, the File, View and
// Help menus, the save-failure banner above. Views that exist register by their tab; the bar and
// the menus offer only what they can do. ChronellComposition builds it with its views.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // Everything given lives longer than the window: the bar's presenter, the banner's source, and
    // the flows of the File menu. The window remembers its size and place in a file beside the
    // settings file (restoreSavedGeometry).
    MainWindow(ApplicationHost &host, OLBenutzerEinstellungen &settings, ButtonBarPresenter &bar,
        SaveFailureSource &saveFailures, DatabaseBackupFlow &backup, RecordsExportPresenter &exports);
    ~MainWindow() override;

    // File > Import Records… runs this; without it the menu does not offer the import.
    void setImportCommand(std::function<void()> importRecords);

    // A view at its tab; the bar and the menus offer it at once.
    void addView(WorkspaceTab tab, QWidget *view, WorkspacePage &page);
    // The size and place of the last run, else the first size.
    void restoreSavedGeometry();

    void bringToFront();
    // Ends the edit of the focused field (its view takes the text as the field is left), then asks
    // the view shown whether everything typed could be taken. The shell calls it before it saves.
    bool commitEditing();
    void showSyncIndicator();
    void hideSyncIndicator();

    // The size the window opens with the first time, on a screen of which `available` is free.
    static QSize firstSize(QSize available);

    ButtonBarPresenter &buttonBarPresenter() const { return bar_; }
    // The colours of the bar and the views, following the window's palette.
    OLMStyleUtil &style() const { return *style_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    QAction *addAction(QMenu *menu, const char *textKey, int tag, const std::function<void()> &run);
    void followSelection();
    void followLayers();
    void followAppearance();
    QString geometryFile() const;
    void saveGeometry() const;

    ApplicationHost &host_;
    OLBenutzerEinstellungen &settings_;
    ButtonBarPresenter &bar_;
    DatabaseBackupFlow &backup_;
    RecordsExportPresenter &exports_;
    std::unique_ptr<OLMStyleUtil> style_;
    ButtonBar *barView_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    SaveFailureBanner *banner_ = nullptr;
    WelcomeLayer *welcome_ = nullptr;
    std::map<WorkspaceTab, QWidget *> views_;
    QActionGroup *viewActions_ = nullptr;
    QAction *newInViewAction_ = nullptr;
    QAction *helpAction_ = nullptr;
    std::function<void()> importRecords_;
};
