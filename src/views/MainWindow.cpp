#include "views/MainWindow.h"

#include "presentation/ApplicationHost.h"
#include "presentation/DatabaseBackupFlow.h"
#include "presentation/OLMStyleUtil.h"
#include "presentation/RecordsExportPresenter.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "util/Localization.h"
#include "views/BarButtons.h"
#include "views/ButtonBar.h"
#include "views/IconLibrary.h"
#include "views/SaveFailureBanner.h"
#include "views/WelcomeLayer.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPointer>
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
constexpr int importTag = 14;
} // namespace

MainWindow::MainWindow(ApplicationHost &host, OLBenutzerEinstellungen &settings, ButtonBarPresenter &bar,
    SaveFailureSource &saveFailures, DatabaseBackupFlow &backup, RecordsExportPresenter &exports)
    : host_(host)
    , settings_(settings)
    , bar_(bar)
    , backup_(backup)
    , exports_(exports)
    , style_(std::make_unique<OLMStyleUtil>(ColorSet::shipped(), settings, appearanceOf(palette())))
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
    barView_ = new ButtonBar(bar_, *style_);
    stack_ = new QStackedWidget;
    stack_->setObjectName(QStringLiteral("tabContainer"));
    row->addWidget(barView_);
    row->addWidget(stack_, 1);
    column->addLayout(row, 1);
    setCentralWidget(central);
    // Close and Escape ask the page that shows the layer to hide it.
    welcome_ = new WelcomeLayer(stack_, [this] {
        if (WorkspacePage *page = bar_.currentPage())
            page->hideWelcomeLayer();
        followLayers();
    });

    bar_.setSelectionObserver([this] { followSelection(); });
    bar_.setColorObserver([this] { barView_->refresh(); });
}

MainWindow::~MainWindow()
{
    // The bar's presenter outlives the window.
    bar_.setSelectionObserver({});
    bar_.setColorObserver({});
    saveGeometry();
}

void MainWindow::addView(WorkspaceTab tab, QWidget *view, WorkspacePage &page)
{
    views_[tab] = view;
    stack_->addWidget(view);
    bar_.addPage(tab, page);
    // A page may outlive the window.
    page.setLayerObserver([window = QPointer<MainWindow>(this)] {
        if (window)
            window->followLayers();
    });
    // Until the window is shown it opens where records are made (ButtonBarPresenter::start); once
    // shown, a new view does not take the user elsewhere.
    if (!isVisible())
        bar_.start();
    barView_->rebuild();
    buildMenus();
    followSelection();
}

void MainWindow::setImportCommand(std::function<void()> importRecords)
{
    importRecords_ = std::move(importRecords);
    buildMenus();
}

void MainWindow::buildMenus()
{
    // Built again whenever a view joins: the old menus and their actions go.
    menuBar()->clear();
    qDeleteAll(menuBar()->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly));
    viewActions_ = nullptr;
    ButtonBarPresenter &bar = bar_;

    QMenu *file = menuBar()->addMenu(Localization::text("MENU_FILE"));
    for (const NewObjectItem &item : newObjectItems)
        if (bar.offersNewObject(item.tag))
            addAction(file, item.textKey, item.tag, [this, tag = item.tag] { bar_.newObject(tag); });
    newInViewAction_ = addAction(file, "MENU_NEW_IN_VIEW", -1, [this] {
        if (WorkspacePage *page = bar_.currentPage(); page && page->offersNewCommand())
            page->newButtonPressed();
    });
    newInViewAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    if (!file->isEmpty())
        file->addSeparator();
    addAction(file, "MENU_BACKUP", backupTag, [this] { backup_.exportDatenbank(); });
    addAction(file, "MENU_RESTORE", restoreTag, [this] { backup_.importDatenbank(); });
    if (importRecords_)
        addAction(file, "MENU_IMPORT_RECORDS", importTag, [this] { importRecords_(); });
    if (bar.offers(BarTag::records)) {
        // The exports of the records view's list; then the records view shows what was exported.
        addAction(file, "MENU_EXPORT_PDF", pdfExportTag, [this] {
            exports_.pdfExportFromMenu();
            bar_.selectTab(BarTag::records);
        });
        addAction(file, "MENU_EXPORT_CSV", csvExportTag, [this] {
            exports_.csvExportFromMenu();
            bar_.selectTab(BarTag::records);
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
        QAction *action = addAction(view, look->labelKey, tag, [this, tag] { bar_.selectTab(tag); });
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
    WorkspacePage *calendar = bar.pageAt(WorkspaceTab::calendar);
    const bool offersWelcome = calendar && calendar->hasWelcomeLayer();
    if (!bar.offers(BarTag::help) && !offersWelcome)
        return;
    QMenu *help = menuBar()->addMenu(Localization::text("MENU_HELP"));
    if (bar.offers(BarTag::help)) {
        helpAction_
            = addAction(help, "MENU_TOGGLE_HELP", BarTag::help, [this] { bar_.selectTab(BarTag::help); });
        helpAction_->setShortcut(QKeySequence(QStringLiteral("F1")));
    }
    if (offersWelcome) {
        addAction(help, "MENU_WELCOME", -1, [this, calendar] {
            bar_.selectTab(BarTag::calendar);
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
    ButtonBarPresenter &bar = bar_;
    if (const std::optional<WorkspaceTab> shown = bar.shownTab())
        if (const auto view = views_.find(*shown); view != views_.end())
            stack_->setCurrentWidget(view->second);
    barView_->refresh();
    if (viewActions_)
        for (QAction *action : viewActions_->actions())
            action->setChecked(action->data().toInt() == bar.selectedTabViewItemIndex());
    if (newInViewAction_) {
        WorkspacePage *page = bar.currentPage();
        newInViewAction_->setVisible(page && page->offersNewCommand());
    }
    if (helpAction_)
        helpAction_->setEnabled(bar.helpAvailableNow());
    followLayers();
}

// The one place that shows the welcome layer: over the view shown, while its page says so.
void MainWindow::followLayers()
{
    WorkspacePage *page = bar_.currentPage();
    if (page && page->welcomeLayerShown() && stack_->currentWidget())
        welcome_->cover(stack_->currentWidget());
    else
        welcome_->uncover();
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
    WorkspacePage *page = bar_.currentPage();
    const bool taken = !page || page->commitEditing();
    if (QWidget *focused = focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    return taken;
}

void MainWindow::showSyncIndicator()
{
    barView_->showSyncIndicator();
}

void MainWindow::hideSyncIndicator()
{
    barView_->hideSyncIndicator();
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
    if (barView_)
        barView_->refresh();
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
