#include "views/MainWindow.h"

#include "app/AppDelegate.h"
#include "presentation/ApplicationHost.h"
#include "presentation/AutostartEntry.h"
#include "presentation/ButtonBarPresenter.h"
#include "presentation/DatabaseBackupFlow.h"
#include "presentation/OLMStyleUtil.h"
#include "presentation/RecordFormPresenter.h"
#include "presentation/RecordsExportPresenter.h"
#include "presentation/RecordsViewPresenter.h"
#include "presentation/SettingsPresenter.h"
#include "presentation/SyncController.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "store/StoreLocation.h"
#include "util/Localization.h"
#include "views/BarButtons.h"
#include "views/ButtonBar.h"
#include "views/IconLibrary.h"
#include "views/QtDialogs.h"
#include "views/RecordsExportPanel.h"
#include "views/RecordsView.h"
#include "views/SaveFailureBanner.h"
#include "views/SettingsView.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// The File menu's new-object items by tag.
struct NewObjectItem {
    int tag;
    const char *textKey;
};
constexpr NewObjectItem newObjectItems[] = {
    {BarTag::calendar, "MENU_NEW_CALENDAR_RECORD"},
    {BarTag::clients, "MENU_NEW_CLIENT"},
    {BarTag::jobs, "MENU_NEW_JOB"},
    {BarTag::tasks, "MENU_NEW_TASK"},
    {BarTag::records, "MENU_NEW_RECORD"},
    {BarTag::exportView, "MENU_OPEN_EXPORT"},
};
constexpr int restoreTag = 10;
constexpr int backupTag = 11;
constexpr int pdfExportTag = 12;
constexpr int csvExportTag = 13;
constexpr int recordsTab = 4;
constexpr int settingsTab = 7;

// The helper beside this program when it runs from where it was built or installed, else by name.
QString helperCommand()
{
    const QString beside
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("chronell-helper"));
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("chronell-helper");
}

} // namespace

// Command URLs reach the views through the new-object command of the view that owns each kind;
// while that view does not exist, a command only brings the window forward.
class MainWindow::Commands final : public ViewCommands {
public:
    explicit Commands(MainWindow &window)
        : window_(window)
    {
    }
    void startChronell() override { run(BarTag::calendar); }
    void addNewClient() override { run(BarTag::clients); }
    void addNewJob() override { run(BarTag::jobs); }
    void addNewTask() override { run(BarTag::tasks); }

private:
    void run(int tag)
    {
        window_.bringToFront();
        window_.barPresenter_->newObject(tag);
    }
    MainWindow &window_;
};

MainWindow::MainWindow(ApplicationHost &host, OLBenutzerEinstellungen &settings, SyncController &sync,
    SaveFailureSource &saveFailures, std::unique_ptr<Dialogs> dialogs, std::unique_ptr<UrlOpener> urlOpener)
    : host_(host)
    , settings_(settings)
    , sync_(sync)
    , dialogs_(dialogs ? std::move(dialogs) : std::make_unique<QtDialogs>(this))
    , urlOpener_(urlOpener ? std::move(urlOpener) : std::make_unique<DesktopUrlOpener>())
    , style_(std::make_unique<OLMStyleUtil>(ColorSet::shipped(), settings, appearanceOf(palette())))
    , backup_(std::make_unique<DatabaseBackupFlow>(host, *dialogs_))
    , autostart_(std::make_unique<AutostartEntry>(helperCommand()))
    , barPresenter_(std::make_unique<ButtonBarPresenter>(settings))
    , settingsPresenter_(
          std::make_unique<SettingsPresenter>(settings, sync, *autostart_, *backup_, *dialogs_))
    , recordsPresenter_(std::make_unique<RecordsViewPresenter>(host.mainContext(), settings, *dialogs_))
    , recordForm_(std::make_unique<RecordFormPresenter>(
          settings, QDir(host.dataFolder()).filePath(QString::fromLatin1(StoreLocation::databaseFileName))))
    , exportPresenter_(std::make_unique<RecordsExportPresenter>(
          *recordsPresenter_, settings, *dialogs_, *backup_, *urlOpener_))
    , commands_(std::make_unique<Commands>(*this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(Localization::text("WINDOW_TITLE"));
    setWindowIcon(IconLibrary::applicationIcon());

    auto *central = new QWidget;
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    banner_ = new SaveFailureBanner(saveFailures);
    column->addWidget(banner_);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    bar_ = new ButtonBar(*barPresenter_, *style_);
    stack_ = new QStackedWidget;
    stack_->setObjectName(QStringLiteral("tabContainer"));
    row->addWidget(bar_);
    row->addWidget(stack_, 1);
    column->addLayout(row, 1);
    setCentralWidget(central);

    barPresenter_->setSelectionObserver([this] { followSelection(); });
    barPresenter_->setColorObserver([this] { bar_->refresh(); });
    sync.setActivityObserver([this](bool busy) { busy ? showSyncIndicator() : hideSyncIndicator(); });

    // The records view doubles as the export view, with the export box in the form's place.
    barPresenter_->setRecordsExportModes(exportPresenter_.get());
    auto *records = new RecordsView(*recordsPresenter_, *recordForm_);
    records->setExportPanel(new RecordsExportPanel(*exportPresenter_));
    addView(recordsTab, records, *recordsPresenter_);
    addView(settingsTab, new SettingsView(*settingsPresenter_, *style_), *settingsPresenter_);
    restoreSavedGeometry();
}

std::unique_ptr<MainWindow> MainWindow::openOver(AppDelegate &shell, SyncController &sync)
{
    auto window = std::make_unique<MainWindow>(shell, shell.settings(), sync, shell.saveFailureNotice());
    window->show();
    return window;
}

MainWindow::~MainWindow()
{
    // The controller outlives the window; its next activity must not reach a window that is gone.
    sync_.setActivityObserver({});
    saveGeometry();
}

Dialogs &MainWindow::dialogs() const
{
    return *dialogs_;
}

void MainWindow::addView(int tabIndex, QWidget *view, WorkspacePage &page)
{
    views_[tabIndex] = view;
    stack_->addWidget(view);
    barPresenter_->addPage(tabIndex, page);
    // Until the window is shown it opens on the first view the bar offers, the calendar when there
    // is one; once shown, a new view does not take the user elsewhere.
    if (!isVisible())
        barPresenter_->start();
    bar_->rebuild();
    buildMenus();
    followSelection();
}

void MainWindow::buildMenus()
{
    // Built again whenever a view joins: the old menus and their actions go.
    menuBar()->clear();
    qDeleteAll(menuBar()->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly));
    viewActions_ = nullptr;
    ButtonBarPresenter &bar = *barPresenter_;

    QMenu *file = menuBar()->addMenu(Localization::text("MENU_FILE"));
    for (const NewObjectItem &item : newObjectItems)
        if (bar.offersNewObject(item.tag))
            addAction(
                file, item.textKey, item.tag, [this, tag = item.tag] { barPresenter_->newObject(tag); });
    newInViewAction_ = addAction(file, "MENU_NEW_IN_VIEW", -1, [this] {
        if (WorkspacePage *page = barPresenter_->currentPage(); page && page->offersNewCommand())
            page->newButtonPressed();
    });
    newInViewAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    if (!file->isEmpty())
        file->addSeparator();
    addAction(file, "MENU_BACKUP", backupTag, [this] { backup_->exportDatenbank(); });
    addAction(file, "MENU_RESTORE", restoreTag, [this] { backup_->importDatenbank(); });
    if (bar.offers(BarTag::records)) {
        // The exports of the records view's list; then the records view shows what was exported.
        addAction(file, "MENU_EXPORT_PDF", pdfExportTag, [this] {
            exportPresenter_->pdfExportFromMenu();
            barPresenter_->selectTab(BarTag::records);
        });
        addAction(file, "MENU_EXPORT_CSV", csvExportTag, [this] {
            exportPresenter_->csvExportFromMenu();
            barPresenter_->selectTab(BarTag::records);
        });
    }
    file->addSeparator();
    addAction(file, "MENU_QUIT", -1, [this] {
        host_.requestQuit();
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));

    QMenu *view = menuBar()->addMenu(Localization::text("MENU_VIEW"));
    viewActions_ = new QActionGroup(view);
    for (int tag : bar.offeredTags()) {
        if (tag == BarTag::help)
            continue;
        const BarButton *look = BarButtons::find(tag);
        QAction *action
            = addAction(view, look->labelKey, tag, [this, tag] { barPresenter_->selectTab(tag); });
        action->setCheckable(true);
        viewActions_->addAction(action);
        QList<QKeySequence> shortcuts;
        if (*look->shortcut)
            shortcuts << QKeySequence(QString::fromLatin1(look->shortcut));
        if (tag == BarTag::settings)
            shortcuts << QKeySequence(QStringLiteral("Ctrl+,"));
        action->setShortcuts(shortcuts);
    }

    helpAction_ = nullptr;
    WorkspacePage *calendar = bar.pageAt(BarTag::calendar);
    const bool offersWelcome = calendar && calendar->hasWelcomeLayer();
    if (!bar.offers(BarTag::help) && !offersWelcome)
        return;
    QMenu *help = menuBar()->addMenu(Localization::text("MENU_HELP"));
    if (bar.offers(BarTag::help)) {
        helpAction_ = addAction(
            help, "MENU_TOGGLE_HELP", BarTag::help, [this] { barPresenter_->selectTab(BarTag::help); });
        helpAction_->setShortcut(QKeySequence(QStringLiteral("F1")));
    }
    if (offersWelcome) {
        addAction(help, "MENU_WELCOME", -1, [this, calendar] {
            barPresenter_->selectTab(BarTag::calendar);
            calendar->showWelcomeLayer();
        });
    }
}

QAction *MainWindow::addAction(QMenu *menu, const char *textKey, int tag, const std::function<void()> &run)
{
    QAction *action = menu->addAction(Localization::text(textKey));
    action->setData(tag);
    connect(action, &QAction::triggered, this, [run] { run(); });
    return action;
}

void MainWindow::followSelection()
{
    ButtonBarPresenter &bar = *barPresenter_;
    if (const auto view = views_.find(bar.shownTab()); view != views_.end())
        stack_->setCurrentWidget(view->second);
    bar_->refresh();
    if (viewActions_)
        for (QAction *action : viewActions_->actions())
            action->setChecked(action->data().toInt() == bar.selectedTabViewItemIndex());
    if (newInViewAction_) {
        WorkspacePage *page = bar.currentPage();
        newInViewAction_->setVisible(page && page->offersNewCommand());
    }
    if (helpAction_)
        helpAction_->setEnabled(bar.helpAvailableNow());
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

// The view first, so that a text it refuses is told as refused; then the focused field is left,
// which ends what other views take as a field is left.
bool MainWindow::commitEditing()
{
    WorkspacePage *page = barPresenter_->currentPage();
    const bool taken = !page || page->commitEditing();
    if (QWidget *focused = focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    return taken;
}

void MainWindow::showSyncIndicator()
{
    bar_->showSyncIndicator();
}

void MainWindow::hideSyncIndicator()
{
    bar_->hideSyncIndicator();
}

ViewCommands &MainWindow::viewCommands()
{
    return *commands_;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The user closing the window asks to quit, which the shell may decline (unsaved changes,
    // synchronisation at work). A close the program makes itself, on quitting, goes ahead.
    if (event->spontaneous()) {
        event->ignore();
        host_.requestQuit();
        return;
    }
    saveGeometry();
    event->accept();
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        followAppearance();
    QMainWindow::changeEvent(event);
}

void MainWindow::followAppearance()
{
    if (!style_)
        return;
    style_->setAppearance(appearanceOf(palette()));
    if (bar_)
        bar_->refresh();
}

// Wide enough for the records list's columns beside the form, within a 1366x768 screen once the
// desktop's panel and the window's frame are taken off; a smaller screen gets what it has.
QSize MainWindow::firstSize(QSize available)
{
    return QSize(1320, 680).boundedTo(available - QSize(16, 48));
}

QString MainWindow::geometryFile() const
{
    return QFileInfo(settings_.filePath()).dir().filePath(QStringLiteral("chronell-window.conf"));
}

void MainWindow::saveGeometry() const
{
    QSettings file(geometryFile(), QSettings::IniFormat);
    file.setValue(QStringLiteral("geometry"), QMainWindow::saveGeometry());
}

void MainWindow::restoreSavedGeometry()
{
    QSettings file(geometryFile(), QSettings::IniFormat);
    if (!restoreGeometry(file.value(QStringLiteral("geometry")).toByteArray()))
        resize(firstSize(screen() ? screen()->availableSize() : QSize(1366, 768)));
}
