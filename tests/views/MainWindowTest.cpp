/*
 * Drives the main window that ChronellComposition builds, through its widgets, menus and keys,
 * with test doubles in place of the host, save failures, sync controller, dialogs and store.
 * MainWindowTest builds one composition per test over an in-memory ObjectContext and a settings
 * file in a temporary folder. Tests insert and save objects in that same context, then find
 * widgets by object name, by localized accessible name or by menu text, and check what is shown,
 * where focus goes and what reaches the settings file or the fakes. WelcomeLayerTest puts a fake
 * calendar page under the window to exercise the welcome layer on its own.
 */
#include "app/AppDelegate.h"
#include "app/CommandUrlHandler.h"
#include "fakes/RecordingSyncController.h"
#include "fakes/ScriptedDialogs.h"
#include "model/Entities.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "presentation/ApplicationHost.h"
#include "presentation/ButtonBarPresenter.h"
#include "presentation/ColorSet.h"
#include "presentation/LevelViewPresenter.h"
#include "presentation/WelcomePages.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "settings/OLSharedUserData.h"
#include "settings/SyncPlace.h"
#include "shared/CommandUrl.h"
#include "shared/UrlOpener.h"
#include "store/ObjectContext.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"
#include "util/Clock.h"
#include "util/Localization.h"
#include "util/PeriodBounds.h"
#include "views/ButtonBar.h"
#include "views/ChronellComposition.h"
#include "views/MonthBarChart.h"
#include "views/MonthCalendar.h"
#include "views/SaveFailureBanner.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <set>

#include <gtest/gtest.h>

namespace {

// Stands in for the application host. It hands the window a fresh in-memory store built from
// chronellEntities and an empty data folder, and it ignores restores. Quit requests are only
// counted, so a test can check that quitting goes through the host without the process ending.
class FakeHost final : public ApplicationHost {
public:
    // The tests insert into this same context, so whatever they save is what the window's views
    // read.
    ObjectContext &mainContext() override { return *context; }
    QString dataFolder() const override { return {}; }
    void requestQuit() override { ++quitRequests; }
    void quitAndReplaceStore(DatabaseRestore::StagedRestore) override { }
    // Built per fixture, so every test starts with an empty store.
    std::unique_ptr<ObjectContext> context = ObjectContext::inMemory(chronellEntities());
    int quitRequests = 0;
};

// A save-failure source that tests drive by hand: they set error and then call changed(), which is
// the observer the window registered, to act out a failed save.
class FakeSaveFailures final : public SaveFailureSource {
public:
    std::optional<Error> error;
    std::function<void()> changed;
    int retries = 0;
    const std::optional<Error> &currentError() const override { return error; }
    void setChangeObserver(std::function<void()> observer) override { changed = std::move(observer); }
    // Acts as a successful retry: it clears the error and notifies the window, so the banner
    // hides. It relies on an observer having been set, because calling an empty std::function
    // throws std::bad_function_call.
    Status retry() override
    {
        ++retries;
        error.reset();
        changed();
        return success();
    }
};

// A later view, as the calendar will be: it creates objects and has a help layer.
class FakeCalendarPage final : public WorkspacePage {
public:
    // Returns the flag, so a test can turn it off and see the window report that the edit was not
    // taken.
    bool commitEditing() override { return takesWhatIsTyped; }
    bool takesWhatIsTyped = true;
    // Saying yes to both a help layer and a new command makes the window enable its help button
    // and show File > New while this page is shown.
    bool hasHelpLayer() const override { return true; }
    void toggleHelpLayer() override { ++helpToggles; }
    bool offersNewCommand() const override { return true; }
    void newButtonPressed() override { ++created; }
    int helpToggles = 0;
    int created = 0;
};

// Members are declared in dependency order. folder comes before settings because the settings path
// is made from it, and program comes after all the fakes it refers to, so it is destroyed first.
class MainWindowTest : public testing::Test {
protected:
    // Sync is made unavailable before the composition is built, so the settings view starts with
    // its sync box disabled, as TheSyncBoxFollowsTheControllerAndTheUsersClicksOnly expects.
    MainWindowTest()
    {
        // A fresh settings file, and no window geometry left by an earlier test.
        QFile::remove(QDir(folder.path()).filePath(QStringLiteral("chronell-window.conf")));
        sync.available = false;
        program
            = std::make_unique<ChronellComposition>(host, settings, sync, saveFailures, *dialogs, urlOpener);
        // Points into the composition. Tests that reset or rebuild program must set it again
        // before they use it.
        window = &program->window();
    }

    // Undoes any Clock::fix a test made, so a frozen time does not carry into the next test.
    ~MainWindowTest() override { Clock::reset(); }

    // Searches the whole widget tree by object name. EXPECT rather than ASSERT lets it return a
    // value from a helper: a missing name is logged in the failure and nullptr is returned.
    template <class T> T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Matches the top-level menu by its localized title and the item by its exact text, mnemonics
    // and ellipsis included. It returns nullptr when either does not match.
    QAction *menuAction(const char *menuKey, const QString &text) const
    {
        for (QAction *menu : window->menuBar()->actions())
            if (menu->text() == Localization::text(menuKey))
                for (QAction *action : menu->menu()->actions())
                    if (action->text() == text)
                        return action;
        return nullptr;
    }
    // The titles keep their '&' mnemonics, which is how TheWindowHoldsOnlyViewsThatExist compares
    // them.
    QStringList menuTitles() const
    {
        QStringList titles;
        for (QAction *menu : window->menuBar()->actions())
            titles << menu->text();
        return titles;
    }
    // On the box's square, where a user clicks.
    static void clickBox(QCheckBox *box)
    {
        // Eight pixels in from the left edge, at half the height. For a box 20 pixels tall that is
        // the point (8, 10).
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    // Reads the file again, so assertions see what was written to disk and not the in-memory state
    // of the settings object.
    OLBenutzerEinstellungen reloaded() const { return OLBenutzerEinstellungen(settings.filePath()); }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    FakeHost host;
    RecordingSyncController sync{};
    FakeSaveFailures saveFailures;
    ScriptedDialogs scriptedDialogs;
    // The tests read recorded errors and queue file answers through this pointer.
    ScriptedDialogs *dialogs = &scriptedDialogs;
    DesktopUrlOpener urlOpener;
    // Declared after the fakes, so it is destroyed before the objects it holds references to.
    std::unique_ptr<ChronellComposition> program;
    MainWindow *window = nullptr;
};

// The controls a user operates: buttons of every kind, sliders, text fields and lists.
std::vector<QWidget *> controlsOf(QWidget *root)
{
    // findChildren searches recursively, so controls nested inside views and panels are collected
    // too.
    std::vector<QWidget *> controls;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // Qt's own parts (the menu bar's overflow button), scroll bars, which scroll with keys
        // through their area, a table's headers and corner, reached through the table, and a
        // dropdown's list, a popup of its own opened from the dropdown, are not controls of their own.
        if (widget->objectName().startsWith(QStringLiteral("qt_")) || widget->inherits("QScrollBar")
            || widget->inherits("QHeaderView") || widget->inherits("QTableCornerButton")
            || widget->window() != root->window())
            continue;
        // Buttons of every kind, sliders, line edits, combo boxes and item views count as
        // controls. Labels and plain containers do not.
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QAbstractSlider *>(widget)
            || widget->inherits("QLineEdit") || widget->inherits("QComboBox")
            || widget->inherits("QAbstractItemView"))
            controls.push_back(widget);
    }
    return controls;
}

TEST_F(MainWindowTest, EveryControlIsNamedAndReachableByKeyboard)
{
    // An error is reported before the window is shown, so the save-failure banner and its retry
    // button are visible and get checked too.
    saveFailures.error = Error{QStringLiteral("store"), 1, QStringLiteral("disk full"), {}};
    saveFailures.changed();
    window->show();
    ASSERT_TRUE(child<MonthCalendar>("monthCalendar")->isVisible()) << "the window opens on the calendar";
    // Cells queued with deleteLater are still children until the event loop deletes them, so
    // findChildren would otherwise count cells that are no longer shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the day cells drawn before

    std::vector<QWidget *> chain;
    // Follows nextInFocusChain from the window until it comes back to the window. That is every
    // widget Tab can visit, in order.
    for (QWidget *next = window->nextInFocusChain(); next != window; next = next->nextInFocusChain())
        chain.push_back(next);
    const std::vector<QWidget *> controls = controlsOf(window);
    // More than fifteen controls keeps a search that found next to nothing from passing with
    // nothing checked.
    ASSERT_GT(controls.size(), 15u);
    int calendarDays = 0;
    for (QWidget *control : controls) {
        const QString what = control->objectName() + QLatin1Char(' ') + control->metaObject()->className();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_TRUE(accessible) << what.toStdString();
        // The name must be non-empty after trimming, so a name of blanks fails too.
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty()) << what.toStdString();
        // The month's days are one stop, the picked day; the arrow keys move from there.
        auto *day = qobject_cast<QAbstractButton *>(control);
        // Day cells are the non-tool buttons whose parent is the MonthCalendar; the tool buttons
        // there are the month arrows. An unchecked day is counted but need not be a Tab stop,
        // because only the checked day is one.
        if (day && !qobject_cast<QToolButton *>(day) && qobject_cast<MonthCalendar *>(day->parentWidget())) {
            ++calendarDays;
            if (!day->isChecked())
                continue;
        }
        // Masking with Qt::TabFocus accepts both TabFocus and StrongFocus.
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << what.toStdString();
        EXPECT_NE(std::find(chain.begin(), chain.end(), control), chain.end()) << what.toStdString();
    }
    // Twenty-eight, the fewest days a month has, proves that the day cells were found and looked
    // at.
    EXPECT_GE(calendarDays, 28) << "the calendar's days were looked at";
}

// Tab runs through each view with a list as it is read, filter bar, list, form, buttons, then the
// side bar, and round again.
TEST_F(MainWindowTest, TabRunsThroughTheFilterBarListFormButtonsAndSideBar)
{
    // A finished one-minute record, plus a client, job and task linked together, gives each of the
    // four level views a row to select.
    auto *record = static_cast<OLEintrag *>(host.context->insertNewObject(OLEintrag::entityName));
    record->setStartZeit(Clock::now().addingSeconds(-120.0));
    record->setStopZeit(Clock::now().addingSeconds(-60.0));
    auto *client = static_cast<OLAuftraggeber *>(host.context->insertNewObject(OLAuftraggeber::entityName));
    auto *job = static_cast<OLAuftrag *>(host.context->insertNewObject(OLAuftrag::entityName));
    job->setAuftraggeber(client);
    static_cast<OLAufgabe *>(host.context->insertNewObject(OLAufgabe::entityName))->setAuftrag(job);
    ASSERT_TRUE(host.context->save());
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // The filter bar of the clients view starts with the only-marked box, because it has no client
    // filter of its own.
    const struct {
        int tag;
        const char *view;
        const char *first; // the first control of its filter bar
    } views[] = {
        {BarTag::records, "recordsView", "RECORDS_FILTER_CLIENT"},
        {BarTag::clients, "clientsView", "RECORDS_ONLY_MARKED"},
        {BarTag::jobs, "jobsView", "RECORDS_FILTER_CLIENT"},
        {BarTag::tasks, "tasksView", "RECORDS_FILTER_CLIENT"},
    };
    auto *bar = window->findChild<ButtonBar *>();
    for (const auto &each : views) {
        SCOPED_TRACE(each.view);
        window->buttonBarPresenter().selectTab(each.tag);
        auto *view = child<QWidget>(each.view);
        ASSERT_TRUE(view);
        // Selecting the first row makes the form appear, so its fields are part of the focus
        // chain.
        view->findChild<QTableView *>()->selectRow(0); // the form shows
        // Finds the first widget in the view whose accessible name is the localized text of the
        // key, or returns nullptr.
        const auto named = [view](const char *key) {
            for (QWidget *found : view->findChildren<QWidget *>())
                if (found->accessibleName() == Localization::text(key))
                    return found;
            return static_cast<QWidget *>(nullptr);
        };
        QWidget *start = named(each.first);
        // The note field's parent is taken as the form, and the New button's parent as the button
        // row.
        QWidget *form = named("CSV_EXPORT_SPALTE_NOTIZ")->parentWidget();
        QWidget *buttons = named("RECORDS_NEW")->parentWidget();
        // The order of the checks matters. The bar comes first, and the table is checked before
        // the form and the view because it sits inside the view. Whatever else is in the view is
        // filter bar, and a stop outside every section is reported by its name and class.
        const auto sectionOf = [&](QWidget *widget) {
            if (bar->isAncestorOf(widget))
                return QStringLiteral("side bar");
            if (widget->inherits("QTableView"))
                return QStringLiteral("list");
            if (form->isAncestorOf(widget))
                return QStringLiteral("form");
            if (buttons->isAncestorOf(widget))
                return QStringLiteral("buttons");
            if (view->isAncestorOf(widget))
                return QStringLiteral("filter bar");
            return widget->objectName() + QLatin1Char(' ') + widget->metaObject()->className();
        };
        start->setFocus();
        QStringList sections{sectionOf(start)};
        // Presses Tab at most 100 times and stops when focus comes back to the start. Runs of
        // stops in one section collapse, so five filter-bar controls in a row add "filter bar"
        // once.
        for (int step = 0; step < 100; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            ASSERT_TRUE(now);
            if (now == start)
                break;
            if (sectionOf(now) != sections.last())
                sections << sectionOf(now);
        }
        // If the hundred steps ran out before focus came back, this fails.
        EXPECT_EQ(QApplication::focusWidget(), start) << "round again";
        EXPECT_EQ(sections, QStringList({"filter bar", "list", "form", "buttons", "side bar"}));
    }
}

// A command URL, or the File menu's item, makes a client, job or task in its view, which comes to
// the front with it selected.
TEST_F(MainWindowTest, TheViewCommandsMakeTheEntityInItsView)
{
    // The handler works on the same context as the window and is pointed at this composition, so
    // its commands act on the views under test.
    CommandUrlHandler urls(*host.context);
    urls.setWindow(*program);
    window->show();
    // Three command URLs and their three File menu items. Each must add exactly one entity of its
    // kind and bring the tab named by tag to the front.
    const struct {
        const char *name;
        std::function<void()> command;
        int tag;
        std::string_view entity;
    } cases[] = {
        {"addNewClient", [&] { urls.receive(CommandUrl::text(CommandUrl::Command::addNewClient)); },
            BarTag::clients, OLAuftraggeber::entityName},
        {"addNewJob", [&] { urls.receive(CommandUrl::text(CommandUrl::Command::addNewJob)); }, BarTag::jobs,
            OLAuftrag::entityName},
        {"addNewTask", [&] { urls.receive(CommandUrl::text(CommandUrl::Command::addNewTask)); },
            BarTag::tasks, OLAufgabe::entityName},
        {"New Client", [&] { menuAction("MENU_FILE", QStringLiteral("New Client"))->trigger(); },
            BarTag::clients, OLAuftraggeber::entityName},
        {"New Job", [&] { menuAction("MENU_FILE", QStringLiteral("New Job"))->trigger(); }, BarTag::jobs,
            OLAuftrag::entityName},
        {"New Task", [&] { menuAction("MENU_FILE", QStringLiteral("New Task"))->trigger(); }, BarTag::tasks,
            OLAufgabe::entityName},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings tab is selected first, so every command has to bring its own view forward
        // rather than find it already shown.
        window->buttonBarPresenter().selectTab(BarTag::settings);
        const std::size_t before = host.context->fetch(c.entity).size();
        c.command();
        EXPECT_EQ(host.context->fetch(c.entity).size(), before + 1);
        EXPECT_EQ(window->buttonBarPresenter().selectedTabViewItemIndex(), c.tag);
        // A null result from dynamic_cast means the page in front is not a level view, and the
        // case stops there.
        auto *page = dynamic_cast<LevelViewPresenter *>(window->buttonBarPresenter().currentPage());
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->selectedEntity());
        const std::vector<ManagedObject *> all = host.context->fetch(c.entity);
        // The selection must be one of the entities of that kind that the store now holds.
        EXPECT_NE(std::ranges::find(all, page->selectedEntity()), all.end()) << "a new one of its kind";
        // Picks the view's object name by comparing the current page with the clients and jobs
        // pages. Anything else is taken to be the tasks view.
        auto *form = child<QWidget>(page == window->buttonBarPresenter().pageAt(WorkspaceTab::clients)
                ? "clientsView"
                : page == window->buttonBarPresenter().pageAt(WorkspaceTab::jobs) ? "jobsView"
                                                                                  : "tasksView");
        bool nameShown = false;
        // The form shows the entity if any visible line edit named EDITOR_NAME holds its name. The
        // || carries a match through the remaining fields.
        for (QLineEdit *field : form->findChildren<QLineEdit *>())
            nameShown = nameShown
                || (field->isVisible() && field->accessibleName() == Localization::text("EDITOR_NAME")
                    && field->text() == page->selectedEntity()->name());
        EXPECT_TRUE(nameShown) << "its form shows it";
    }
}

// A child button makes the child of the entity chosen and shows it where it is edited: a job or a
// task in its view, a record in the records view, whatever that view's filter showed.
TEST_F(MainWindowTest, TheChildButtonsShowWhatTheyMadeInItsView)
{
    // Acme owns the Website job and its Design task. Other has only a finished record from two
    // hours to one hour ago, so a client filter set to Other shows one row.
    auto *acme = static_cast<OLAuftraggeber *>(host.context->insertNewObject(OLAuftraggeber::entityName));
    acme->setName(QStringLiteral("Acme"));
    auto *other = static_cast<OLAuftraggeber *>(host.context->insertNewObject(OLAuftraggeber::entityName));
    other->setName(QStringLiteral("Other"));
    auto *site = static_cast<OLAuftrag *>(host.context->insertNewObject(OLAuftrag::entityName));
    site->setName(QStringLiteral("Website"));
    site->setAuftraggeber(acme);
    auto *design = static_cast<OLAufgabe *>(host.context->insertNewObject(OLAufgabe::entityName));
    design->setName(QStringLiteral("Design"));
    design->setAuftrag(site);
    auto *elsewhere = static_cast<OLEintrag *>(host.context->insertNewObject(OLEintrag::entityName));
    elsewhere->setAuftraggeber(other);
    elsewhere->setStartZeit(Clock::now().addingSeconds(-7200.0));
    elsewhere->setStopZeit(Clock::now().addingSeconds(-3600.0));
    ASSERT_TRUE(host.context->save());
    window->show();
    // The records view shows another client's records only.
    auto *records = child<QWidget>("recordsView");
    // Emits activated by hand after setting the index, because QComboBox emits activated only on
    // user interaction, not on setCurrentIndex.
    for (QComboBox *filter : records->findChildren<QComboBox *>())
        if (filter->accessibleName() == Localization::text("RECORDS_FILTER_CLIENT")) {
            const int index = filter->findText(QStringLiteral("Other"));
            filter->setCurrentIndex(index);
            Q_EMIT filter->activated(index);
        }
    // Only Other's record passes the filter.
    ASSERT_EQ(records->findChild<QTableView *>()->model()->rowCount(), 1);

    // Clicks the first push button in the view whose accessible name matches the key, and adds a
    // failure when there is none.
    const auto press = [this](const char *view, const char *buttonKey) {
        for (QPushButton *button : child<QWidget>(view)->findChildren<QPushButton *>())
            if (button->accessibleName() == Localization::text(buttonKey))
                return QTest::mouseClick(button, Qt::LeftButton);
        ADD_FAILURE() << buttonKey;
    };
    // The static_cast takes the page at the tab to be a LevelViewPresenter.
    const auto selected = [this](WorkspaceTab tab) {
        return static_cast<LevelViewPresenter *>(window->buttonBarPresenter().pageAt(tab))->selectedEntity();
    };
    const struct {
        const char *name;
        int fromTag;
        const char *fromView;
        OLLevelEntity *parent;
        const char *buttonKey;
        int toTag;
        std::function<bool()> shown;
    } cases[] = {
        {"a client's new job", BarTag::clients, "clientsView", acme, "EDITOR_NEW_JOB", BarTag::jobs,
            [&] {
                // The new job is any job selected in the jobs view that is not Website and that
                // belongs to Acme.
                auto *job = dynamic_cast<OLAuftrag *>(selected(WorkspaceTab::jobs));
                return job && job != site && job->auftraggeber() == acme;
            }},
        {"a job's new task", BarTag::jobs, "jobsView", site, "EDITOR_NEW_TASK", BarTag::tasks,
            [&] {
                auto *task = dynamic_cast<OLAufgabe *>(selected(WorkspaceTab::tasks));
                return task && task != design && task->auftrag() == site;
            }},
        {"a task's new record", BarTag::tasks, "tasksView", design, "EDITOR_NEW_RECORD", BarTag::records,
            [&] {
                // The record whose task is Design must be running, must carry Website and Acme
                // from the task's chain, and must be the one selected row, even though the filter
                // showed only Other's records before.
                const QTableView *table = records->findChild<QTableView *>();
                const QModelIndexList rows = table->selectionModel()->selectedRows();
                const std::vector<ManagedObject *> all = host.context->fetch(OLEintrag::entityName);
                // The first record found with Design as its task decides. Without one the case
                // fails.
                for (ManagedObject *object : all) {
                    auto *record = static_cast<OLEintrag *>(object);
                    if (record->aufgabe() == design)
                        return rows.size() == 1 && !record->stopZeit() && record->auftrag() == site
                            && record->auftraggeber() == acme;
                }
                return false;
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window->buttonBarPresenter().selectTab(c.fromTag);
        auto *from = static_cast<LevelViewPresenter *>(window->buttonBarPresenter().currentPage());
        // The parent is selected and shown in its own view first, because the child button acts on
        // the entity chosen there.
        from->selectAndShow(c.parent);
        press(c.fromView, c.buttonKey);
        EXPECT_EQ(window->buttonBarPresenter().selectedTabViewItemIndex(), c.toTag);
        EXPECT_TRUE(c.shown());
        // No pending changes means the child and its links were saved together.
        EXPECT_FALSE(host.context->hasChanges()) << "made in one save";
    }
}

// Typed into the clients form, then Ctrl+N: the text goes to the client it was typed for, and the
// new client is selected with a form of its own.
TEST_F(MainWindowTest, CtrlNInALevelViewKeepsWhatWasTypedWithItsEntity)
{
    auto *acme = static_cast<OLAuftraggeber *>(host.context->insertNewObject(OLAuftraggeber::entityName));
    acme->setName(QStringLiteral("Acme"));
    ASSERT_TRUE(host.context->save());
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->buttonBarPresenter().selectTab(BarTag::clients);
    auto *clients = static_cast<LevelViewPresenter *>(window->buttonBarPresenter().currentPage());
    clients->selectAndShow(acme);
    // Finds the note field by its accessible name. If several match, the last one found wins.
    QLineEdit *note = nullptr;
    for (QLineEdit *field : child<QWidget>("clientsView")->findChildren<QLineEdit *>())
        if (field->accessibleName() == Localization::text("CSV_EXPORT_SPALTE_NOTIZ"))
            note = field;
    ASSERT_TRUE(note);
    note->setFocus();
    QTest::keyClicks(note, QStringLiteral("for Acme"));
    // Ctrl+N comes while the typed text is still in the field, not yet committed. It must be
    // stored on Acme before the form moves to the new client.
    QTest::keyClick(note, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(acme->notiz(), "for Acme");
    ASSERT_NE(clients->selectedEntity(), acme);
    // The same line edit now edits the new client, so it must be empty.
    EXPECT_EQ(note->text(), QString()) << "the new client's note";
    // Tab leaves the field and commits it to the new client. An empty note then shows that the
    // text typed for Acme was not carried over.
    QTest::keyClick(note, Qt::Key_Tab);
    EXPECT_EQ(clients->selectedEntity()->notiz(), QString());
}

// Opened the first time on a 1366x768 screen, the window fits it and the records list shows every
// column up to the row's start/stop button without scrolling.
TEST_F(MainWindowTest, AtItsFirstSizeTheRecordsListShowsEveryColumn)
{
    // A record with a job, a client and an hourly rate fills every column of its row.
    auto *job = static_cast<OLAuftrag *>(host.context->insertNewObject(OLAuftrag::entityName));
    job->setName(QStringLiteral("Website relaunch"));
    auto *client = static_cast<OLAuftraggeber *>(host.context->insertNewObject(OLAuftraggeber::entityName));
    client->setName(QStringLiteral("Acme Corp"));
    job->setAuftraggeber(client);
    job->setStundensatz(Decimal::fromInt(85));
    auto *record = static_cast<OLEintrag *>(host.context->insertNewObject(OLEintrag::entityName));
    record->setAuftrag(job);
    record->setStartZeit(Clock::now().addingSeconds(-120.0));
    record->setStopZeit(Clock::now().addingSeconds(-60.0));
    ASSERT_TRUE(host.context->save());

    // The available area is 1366 by 736 (768 less 32 for a panel). The first size must leave 16
    // pixels of width and another 40 of height, so at most 1350 by 696.
    const QSize first = MainWindow::firstSize(QSize(1366, 768 - 32));
    EXPECT_LE(first.width(), 1366 - 16);
    EXPECT_LE(first.height(), 768 - 32 - 40) << "room for the panel and the title bar";
    window->resize(first);
    window->show();
    window->buttonBarPresenter().selectTab(BarTag::records);
    QCoreApplication::processEvents();
    // An unchanged size after showing the window and switching to records means no minimum size is
    // larger than the first size.
    EXPECT_EQ(window->size(), first) << "neither the bar nor a view asks for more";
    auto *table = child<QWidget>("recordsView")->findChild<QTableView *>();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->model()->rowCount(), 1);
    // A horizontal scroll maximum of 0 means every column already fits in the viewport.
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << "no column hidden behind scrolling";
    // The cell of the last column in the only row must end inside the viewport.
    const QRect lastCell = table->visualRect(table->model()->index(0, table->model()->columnCount() - 1));
    EXPECT_LE(lastCell.right(), table->viewport()->width()) << "the start/stop button in sight";
}

TEST_F(MainWindowTest, TheWindowHoldsOnlyViewsThatExist)
{
    auto *bar = window->findChild<ButtonBar *>();
    ASSERT_TRUE(bar);
    // Every workspace tab has a bar button.
    for (int tag : {BarTag::calendar, BarTag::clients, BarTag::jobs, BarTag::tasks, BarTag::records,
             BarTag::charts, BarTag::settings, BarTag::help})
        EXPECT_TRUE(bar->button(tag)) << tag;
    EXPECT_TRUE(bar->button(BarTag::exportView)) << "the records view doubles as the export view";
    EXPECT_EQ(window->buttonBarPresenter().shownTab(), WorkspaceTab::calendar)
        << "the window opens on the calendar";
    // The titles are compared with their mnemonics, in order, so an extra or reordered menu fails.
    EXPECT_EQ(menuTitles(), QStringList({"&File", "&View", "&Help"}));
    QAction *settingsItem = menuAction("MENU_VIEW", QStringLiteral("Settings"));
    ASSERT_TRUE(settingsItem);
    // Both shortcuts, in this order.
    EXPECT_EQ(settingsItem->shortcuts(),
        QList<QKeySequence>(
            {QKeySequence(QStringLiteral("Ctrl+7")), QKeySequence(QStringLiteral("Ctrl+,"))}));
    // New is shown and the help button enabled only while the shown page offers them, so switching
    // to settings must hide New and disable help.
    EXPECT_TRUE(menuAction("MENU_FILE", QStringLiteral("New"))->isVisible()) << "the calendar creates";
    EXPECT_TRUE(bar->button(BarTag::help)->isEnabled()) << "the calendar has a help layer";
    window->buttonBarPresenter().selectTab(BarTag::settings);
    EXPECT_FALSE(menuAction("MENU_FILE", QStringLiteral("New"))->isVisible())
        << "the settings view creates nothing";
    EXPECT_FALSE(bar->button(BarTag::help)->isEnabled()) << "the settings view has no help layer";
    EXPECT_FALSE(menuAction("MENU_HELP", QStringLiteral("Show or Hide Help"))->isEnabled());
    EXPECT_TRUE(menuAction("MENU_FILE", QStringLiteral("Back Up Database…")));
    EXPECT_TRUE(menuAction("MENU_FILE", QStringLiteral("Restore Database…")));
}

// The calendar: its day's records under the month, the bars of the month beside it (none for a month
// without records), its help in the form's place, and New from the menu on the picked day.
TEST_F(MainWindowTest, TheCalendarShowsThePickedDayAndTheMonthsBars)
{
    // Clock::fix pins the time, so the picked day and the record's day cannot move apart while the
    // test runs.
    Clock::fix(Clock::now()); // one day for the whole test
    auto *record = static_cast<OLEintrag *>(host.context->insertNewObject(OLEintrag::entityName));
    // A finished half-hour record that ends thirty minutes before the pinned time.
    record->setStartZeit(Clock::now().addingSeconds(-3600.0));
    record->setStopZeit(Clock::now().addingSeconds(-1800.0));
    ASSERT_TRUE(host.context->save());
    window->show();
    // The first starts lay the welcome layer over the calendar: the user closes it first.
    window->buttonBarPresenter().currentPage()->hideWelcomeLayer();
    auto *view = child<QWidget>("calendarView");
    auto *chart = child<MonthBarChart>("monthBarChart");
    auto *calendar = child<MonthCalendar>("monthCalendar");
    ASSERT_EQ(child<QStackedWidget>("tabContainer")->currentWidget(), view);
    EXPECT_EQ(view->findChild<QTableView *>()->model()->rowCount(), 1) << "today's record";
    EXPECT_TRUE(chart->isVisible());
    // Exactly one day of the month has a bar.
    EXPECT_EQ(chart->bars().days().size(), 1u);

    QToolButton *next = nullptr;
    for (QToolButton *arrow : calendar->findChildren<QToolButton *>())
        if (arrow->accessibleName() == Localization::text("CALENDAR_NEXT_MONTH"))
            next = arrow;
    ASSERT_TRUE(next);
    // Moving to the next month changes the chart's month but not the picked day, so the chart
    // hides while the list still shows one record.
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_FALSE(chart->isVisible()) << "next month holds no record";
    EXPECT_EQ(view->findChild<QTableView *>()->model()->rowCount(), 1) << "the list keeps the picked day";

    // The calendar view's help widget is found by its object name, "help".
    QWidget *help = view->findChild<QWidget *>(QStringLiteral("help"));
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible()) << "the first start shows the help in the form's place";
    auto *bar = window->findChild<ButtonBar *>();
    // The bar's help button hides the help. Selecting the help tag shows it again.
    QTest::mouseClick(bar->button(BarTag::help), Qt::LeftButton);
    EXPECT_FALSE(help->isVisible());
    window->buttonBarPresenter().selectTab(BarTag::help);
    EXPECT_TRUE(help->isVisible());

    // The new record is made on the picked day, so both the store and the day's list reach two.
    menuAction("MENU_FILE", QStringLiteral("New Record in the Calendar"))->trigger();
    EXPECT_EQ(host.context->count(OLEintrag::entityName), 2u);
    EXPECT_EQ(view->findChild<QTableView *>()->model()->rowCount(), 2);
}

TEST_F(MainWindowTest, CommittingAnEditEndsItAndAsksTheViewShown)
{
    // A plain line edit becomes the calendar view, with the fake page behind it, so the test sees
    // only the window's own commit logic.
    FakeCalendarPage calendar;
    auto *field = new QLineEdit;
    window->addView(WorkspaceTab::calendar, field, calendar);
    window->buttonBarPresenter().selectTab(BarTag::calendar);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Acme"));
    ASSERT_TRUE(field->hasFocus());
    int finished = 0;
    // Connected after typing, so only the editingFinished caused by the commit is counted.
    QObject::connect(field, &QLineEdit::editingFinished, [&] { ++finished; });
    // The window ends editing in the focused field, which emits editingFinished once, and then
    // returns the shown page's commitEditing answer.
    EXPECT_TRUE(window->commitEditing());
    EXPECT_EQ(finished, 1) << "the field was left, so its view took the text";
    calendar.takesWhatIsTyped = false;
    EXPECT_FALSE(window->commitEditing());
}

TEST_F(MainWindowTest, QuittingGoesThroughTheShell)
{
    window->show();
    // Quit from the menu goes to the host's requestQuit instead of closing the window.
    menuAction("MENU_FILE", QStringLiteral("Quit"))->trigger();
    EXPECT_EQ(host.quitRequests, 1);

    // Closed by the window manager: the close event comes from the platform.
    QCloseEvent byUser;
    // Marking the event spontaneous makes it look as if it came from the platform, as a
    // window-manager close would.
    QSpontaneKeyEvent::setSpontaneous(&byUser);
    QCoreApplication::instance()->notify(window, &byUser); // sendEvent would make it the program's
    // The window ignores a close from the platform, stays open and passes the decision to the host
    // as a second quit request.
    EXPECT_FALSE(byUser.isAccepted()) << "the shell decides";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(host.quitRequests, 2);

    // A close the program makes itself is accepted and asks the host nothing more.
    EXPECT_TRUE(window->close()) << "a close on quitting goes ahead";
    EXPECT_EQ(host.quitRequests, 2);
}

// The shell follows the controller's activity and shows it in the window it was launched with.
TEST_F(MainWindowTest, TheSyncIndicatorFollowsTheSynchronisation)
{
    // The fixture's composition is destroyed before a new one is built on an AppDelegate, which
    // brings its own in-memory store and save-failure notice.
    program.reset();
    OLSharedUserData shared{folder.filePath(QStringLiteral("suite.json"))};
    AppDelegate shell{
        ObjectContext::inMemory(chronellEntities()), folder.path(), settings, shared, sync, *dialogs, [] {}};
    program = std::make_unique<ChronellComposition>(
        shell, settings, sync, shell.saveFailureNotice(), *dialogs, urlOpener);
    window = &program->window();
    // Launching hands the composition to the shell, and from then on the shell shows the
    // controller's work through the window's indicator.
    shell.applicationDidFinishLaunching(*program);
    window->show();
    auto *indicator = child<QWidget>("syncIndicator");
    EXPECT_FALSE(indicator->isVisible());
    sync.work(true);
    EXPECT_TRUE(indicator->isVisible());
    sync.work(false);
    EXPECT_FALSE(indicator->isVisible());
    // Reset here because program is a fixture member and would otherwise outlive shell and shared,
    // the locals it refers to.
    program.reset();
}

TEST_F(MainWindowTest, AFailedSaveStaysInSightUntilARetrySucceeds)
{
    window->show();
    auto *banner = child<SaveFailureBanner>("saveFailureBanner");
    EXPECT_FALSE(banner->isVisible());
    // Setting the error alone changes nothing on screen. Only calling changed(), the window's
    // observer, makes the banner react.
    saveFailures.error
        = Error{QStringLiteral("store"), 1, QStringLiteral("disk full"), QStringLiteral("db.sqlite")};
    saveFailures.changed();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(banner->findChild<QLabel *>()->text().contains(QStringLiteral("disk full")));
    // The retry button calls retry, which clears the error and notifies the window, so the banner
    // hides again.
    QTest::mouseClick(child<QAbstractButton>("retrySaveButton"), Qt::LeftButton);
    EXPECT_EQ(saveFailures.retries, 1);
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(MainWindowTest, SizeAndPlaceAreRemembered)
{
    window->resize(700, 500);
    window->move(40, 30);
    window->show();
    const QRect shown = window->geometry();
    // The first composition is destroyed before the second is built. The second window must come
    // back at the size the first one showed; only the size is compared.
    program.reset();
    ChronellComposition again(host, settings, sync, saveFailures, *dialogs, urlOpener);
    EXPECT_EQ(again.window().size(), shown.size());
}

TEST_F(MainWindowTest, SettingsControlsWriteTheirSettings)
{
    window->show();
    const struct {
        const char *box;
        OLBenutzerEinstellungen::Flag flag;
    } boxes[] = {
        {"useSingleRecordModeButton", OLBenutzerEinstellungen::Flag::singleRecordModeActivated},
        {"useDecimalTimeformatButton", OLBenutzerEinstellungen::Flag::zeitFormatDezimal},
        {"startHelperAtLoginButton", OLBenutzerEinstellungen::Flag::startHelperAtLogin},
    };
    // Each box is clicked on and then off. Each click must show at once in the settings file,
    // which is read again from disk every time.
    for (const auto &box : boxes) {
        auto *control = child<QCheckBox>(box.box);
        clickBox(control);
        EXPECT_TRUE(control->isChecked()) << box.box;
        EXPECT_TRUE(reloaded().flag(box.flag)) << box.box;
        clickBox(control);
        EXPECT_FALSE(reloaded().flag(box.flag)) << box.box;
    }

    // One Right key step is expected to store 6, with no error dialog raised along the way.
    auto *days = child<QAbstractSlider>("daysToDisplaySlider");
    days->setFocus();
    QTest::keyClick(days, Qt::Key_Right);
    EXPECT_EQ(reloaded().daysToDisplayInNotificationCenter(), 6);
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(MainWindowTest, TheHelperBoxWritesTheAutostartEntryAndRevertsWhenItCannot)
{
    // The autostart folder lies under the test environment's root, in its XDG_CONFIG_HOME folder.
    const QString folderPath
        = QDir(TestEnvironment::root()).filePath(QStringLiteral("XDG_CONFIG_HOME/autostart"));
    const QString entry = QDir(folderPath).filePath(QStringLiteral("chronell-helper.desktop"));
    window->show();
    auto *box = child<QCheckBox>("startHelperAtLoginButton");
    clickBox(box);
    EXPECT_TRUE(QFile::exists(entry));
    clickBox(box);
    EXPECT_FALSE(QFile::exists(entry));

    // A plain file is put where the autostart folder should be, so writing the entry fails. The
    // click must then raise one error, uncheck the box and leave the setting off. The file is
    // removed at the end.
    ASSERT_TRUE(QDir(folderPath).removeRecursively());
    QFile blocker(folderPath);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    clickBox(box);
    EXPECT_EQ(dialogs->errors.size(), 1u);
    EXPECT_FALSE(box->isChecked()) << "the box reverts";
    EXPECT_FALSE(reloaded().startHelperAtLogin());
    ASSERT_TRUE(QFile::remove(folderPath));
}

TEST_F(MainWindowTest, TheSyncBoxFollowsTheControllerAndTheUsersClicksOnly)
{
    window->show();
    window->buttonBarPresenter().selectTab(BarTag::settings);
    // Disabled because the fixture made sync unavailable.
    auto *box = child<QCheckBox>("useiCloudSyncButton");
    EXPECT_FALSE(box->isEnabled()) << "nothing to synchronise with";

    sync.available = true;
    settings.setVerwendeiCloudSync(true);
    // pageWillAppear reads the controller's availability and the stored setting again. The box
    // follows both without calling the controller, which shows that setting it from code is not
    // taken for a click.
    window->buttonBarPresenter().currentPage()->pageWillAppear();
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(child<QPushButton>("syncNowButton")->isEnabled()) << "no place yet";
    EXPECT_TRUE(sync.calls.isEmpty()) << "setting the box from the settings is no click";

    // The place picked in the folder panel (picking is not yet using) and used: kept, and a running
    // synchronisation moves to it.
    dialogs->fileAnswers.push_back(folder.filePath("Nextcloud/Chronell"));
    QTest::mouseClick(child<QPushButton>("syncChooseFolderButton"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>("syncPlaceAddress")->text(), folder.filePath("Nextcloud/Chronell"));
    EXPECT_FALSE(SyncPlace::storedIn(reloaded()).isSet());
    QTest::mouseClick(child<QPushButton>("syncUsePlaceButton"), Qt::LeftButton);
    EXPECT_EQ(SyncPlace::storedIn(reloaded()).address, folder.filePath("Nextcloud/Chronell"));
    EXPECT_FALSE(child<QLineEdit>("syncPlaceUser")->isEnabled()) << "a folder has no user";
    EXPECT_EQ(child<QLabel>("syncState")->text(), "Not connected yet");
    QTest::mouseClick(child<QPushButton>("syncNowButton"), Qt::LeftButton);
    // placeChanged comes from Use and synchronize from Sync Now, in that order.
    EXPECT_EQ(sync.calls, QStringList({"placeChanged", "synchronize"}));

    sync.calls.clear();
    // Unchecking the box detaches the controller; checking it again starts a synchronisation.
    clickBox(box);
    clickBox(box);
    EXPECT_EQ(sync.calls, QStringList({"detach", "synchronize"}));
}

TEST_F(MainWindowTest, AColourButtonRecoloursTheBarAtOnce)
{
    window->show();
    auto *bar = window->findChild<ButtonBar *>();
    // The colour is sampled at pixel (2, 2) of the bar, grabbed before and after the click.
    const QColor before = bar->grab().toImage().pixelColor(2, 2);
    QTest::mouseClick(child<QToolButton>("appColor8Button"), Qt::LeftButton);
    // The value the test expects appColor8Button to store.
    EXPECT_EQ(reloaded().backgroundColor(), 63);
    const QColor after = bar->grab().toImage().pixelColor(2, 2);
    EXPECT_NE(after, before);
    // The bar must take the shipped lila3 colour for the window's current appearance.
    EXPECT_EQ(after, ColorSet::shipped().color("lila3", appearanceOf(window->palette())).value());
    // The colour buttons act as one exclusive group: the clicked one is checked and another is
    // not.
    EXPECT_TRUE(child<QToolButton>("appColor8Button")->isChecked());
    EXPECT_FALSE(child<QToolButton>("appColor3Button")->isChecked());
}

} // namespace

// The tray's "Add new Record" and the widget's new-record button send "startChronell": the calendar
// makes the running record, on today even after the user browsed to another month and day.
TEST_F(MainWindowTest, ANewRecordByUrlStartsTodayInTheCalendar)
{
    Clock::fix(Clock::now()); // one day for the whole test
    window->show();
    // The first starts lay the welcome layer over the calendar: the user closes it first.
    window->buttonBarPresenter().currentPage()->hideWelcomeLayer();
    auto *calendar = child<MonthCalendar>("monthCalendar");
    // Flushes deferred deletes, then returns the checked day cell, or nullptr if there is none.
    const auto pickedDay = [calendar] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the cells drawn before
        for (QAbstractButton *day : calendar->findChildren<QAbstractButton *>())
            if (day->isChecked())
                return day;
        return static_cast<QAbstractButton *>(nullptr);
    };
    ASSERT_TRUE(pickedDay());
    // Today's cell name is kept so the test can prove the user has moved away from today.
    const QString today = pickedDay()->accessibleName();
    // Two months back, then the day before the one picked: the keys go to the day with the focus.
    pickedDay()->setFocus();
    // The keys go to whichever cell has focus now, because each key may move focus to a new cell:
    // two months back, then one day back.
    for (Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_Left}) {
        ASSERT_TRUE(calendar->focusWidget());
        QTest::keyClick(calendar->focusWidget(), key);
    }
    ASSERT_TRUE(pickedDay());
    ASSERT_NE(pickedDay()->accessibleName(), today);
    // The settings tab is shown, so the command has to bring the calendar to the front itself.
    window->buttonBarPresenter().selectTab(BarTag::settings);

    program->viewCommands().startChronell();
    const std::vector<ManagedObject *> records = host.context->fetch(OLEintrag::entityName);
    ASSERT_EQ(records.size(), 1u);
    const auto *made = static_cast<OLEintrag *>(records.front());
    EXPECT_FALSE(made->stopZeit()) << "running";
    // The start time is the pinned present, with its seconds dropped by dateWithoutSeconds.
    EXPECT_EQ(made->startZeit(), dateWithoutSeconds(Clock::now())) << "today, at the present minute";
    EXPECT_FALSE(host.context->hasChanges()) << "saved";
    EXPECT_EQ(window->buttonBarPresenter().selectedTabViewItemIndex(), BarTag::calendar);
    EXPECT_EQ(
        child<QWidget>("calendarView")->findChild<QTableView *>()->selectionModel()->selectedRows().size(), 1)
        << "the new record is selected";
}

namespace {

// The calendar's part in the welcome layer as its presenter plays it: shown or not, and the window
// told of every change.
class FakeWelcomePage final : public WorkspacePage {
public:
    // The page owns the layer's shown state. say() changes it and tells the window through
    // tellLayersChanged. Hide requests are counted, so a test can tell a close asked of the page
    // by the window from the page hiding the layer on its own.
    bool hasWelcomeLayer() const override { return true; }
    bool welcomeLayerShown() const override { return shown; }
    void showWelcomeLayer() override { say(true); }
    void hideWelcomeLayer() override
    {
        ++hideRequests;
        say(false);
    }
    void say(bool show)
    {
        shown = show;
        tellLayersChanged();
    }
    bool shown = false;
    int hideRequests = 0;
};

// SetUp puts a bare view with one line edit in the calendar's place, starts the presenter, then
// shows and activates the window so that focus and key tests work.
class WelcomeLayerTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        calendarView = new QWidget;
        field = new QLineEdit(calendarView);
        field->setAccessibleName(QStringLiteral("note"));
        window->addView(WorkspaceTab::calendar, calendarView, page);
        window->buttonBarPresenter().start();
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void showWelcome() const
    {
        QAction *welcome = menuAction("MENU_HELP", Localization::text("MENU_WELCOME"));
        ASSERT_TRUE(welcome);
        welcome->trigger();
    }
    QWidget *layer() const { return child<QWidget>("welcomeLayer"); }
    QWidget *focused() const { return QApplication::focusWidget(); }
    // Reads the "Page N of 7" indicator and returns N, or 0 if the text matches no page from 1 to
    // WelcomePages::count.
    int pageShown() const
    {
        const QString indicator = child<QLabel>("welcomePageIndicator")->text();
        for (int page = 1; page <= int(WelcomePages::count); ++page)
            if (indicator == QStringLiteral("Page %1 of 7").arg(page))
                return page;
        return 0;
    }

    FakeWelcomePage page;
    QWidget *calendarView = nullptr;
    QLineEdit *field = nullptr;
};

TEST_F(WelcomeLayerTest, TheWindowShowsTheLayerOverTheViewWhileItsPageSaysSo)
{
    auto *stack = child<QStackedWidget>("tabContainer");
    EXPECT_TRUE(layer()->isHidden());
    showWelcome();
    ASSERT_TRUE(layer()->isVisible());
    // The layer is inset 10 pixels on each side of the tab container. A container of 800 by 600
    // gives a layer at (10, 10), 780 by 580.
    EXPECT_EQ(layer()->geometry(), stack->rect().adjusted(10, 10, -10, -10));
    EXPECT_FALSE(calendarView->isEnabled()) << "the view beneath is out of reach";
    // After a resize the inset must still hold.
    window->resize(window->size() + QSize(60, 40));
    EXPECT_EQ(layer()->geometry(), stack->rect().adjusted(10, 10, -10, -10))
        << "it follows the window's size";

    // The bar keeps working: another view shows without the layer, and the calendar again with it.
    auto *bar = window->findChild<ButtonBar *>();
    // Another tab hides the layer and enables the calendar view. Back on the calendar, the page
    // still says shown, so the layer returns.
    QTest::mouseClick(bar->button(BarTag::clients), Qt::LeftButton);
    EXPECT_TRUE(layer()->isHidden());
    EXPECT_TRUE(calendarView->isEnabled());
    QTest::mouseClick(bar->button(BarTag::calendar), Qt::LeftButton);
    EXPECT_TRUE(layer()->isVisible());
    EXPECT_EQ(stack->currentWidget(), calendarView);

    // The page hides the layer itself. The window follows without asking the page, so hideRequests
    // stays 0.
    page.say(false);
    EXPECT_TRUE(layer()->isHidden()) << "the page hid it itself";
    EXPECT_TRUE(calendarView->isEnabled());
    EXPECT_EQ(page.hideRequests, 0);
}

TEST_F(WelcomeLayerTest, CloseAsksThePageAndGivesTheFocusBack)
{
    field->setFocus();
    showWelcome();
    // Opening the layer moves focus into it.
    EXPECT_TRUE(layer()->isAncestorOf(focused())) << "it takes the focus";
    QTest::mouseClick(child<QPushButton>("welcomeNext"), Qt::LeftButton);
    EXPECT_EQ(pageShown(), 2);

    QTest::mouseClick(child<QPushButton>("welcomeClose"), Qt::LeftButton);
    EXPECT_EQ(page.hideRequests, 1);
    EXPECT_TRUE(layer()->isHidden());
    EXPECT_TRUE(calendarView->isEnabled());
    // Closing gives focus back to the field that had it before the layer opened.
    EXPECT_EQ(focused(), field);
    showWelcome();
    EXPECT_EQ(pageShown(), 1) << "shown again, it starts at the first page";
}

TEST_F(WelcomeLayerTest, KeysStepThePagesAndEscapeCloses)
{
    // Each case opens the layer afresh, so it starts on page 1. Right and PageDown step forward,
    // Left and PageUp back, and the ends hold: nine Right presses from page 1 stop on page 7.
    const struct {
        const char *name;
        std::vector<Qt::Key> keys;
        int page;
    } cases[] = {
        {"right", {Qt::Key_Right}, 2},
        {"pageDown", {Qt::Key_PageDown, Qt::Key_PageDown}, 3},
        {"leftAfterRight", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}, 2},
        {"pageUpAfterRight", {Qt::Key_Right, Qt::Key_PageUp}, 1},
        {"leftOnTheFirstStays", {Qt::Key_Left}, 1},
        {"rightOnTheLastStays", std::vector<Qt::Key>(9, Qt::Key_Right), 7},
    };
    int closed = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        showWelcome();
        for (Qt::Key key : c.keys)
            QTest::keyClick(focused(), key);
        EXPECT_EQ(pageShown(), c.page);
        // The title belongs to the page shown, at index page - 1 of the page list.
        EXPECT_EQ(child<QLabel>("welcomeTitle")->text(),
            Localization::text(WelcomePages::pages()[std::size_t(c.page - 1)].titleKey));
        EXPECT_TRUE(layer()->isAncestorOf(focused()));
        QTest::keyClick(focused(), Qt::Key_Escape);
        // Escape closes through the page, so the count of hide requests rises by one with each
        // case.
        EXPECT_EQ(page.hideRequests, ++closed);
        EXPECT_TRUE(layer()->isHidden());
    }
}

TEST_F(WelcomeLayerTest, ControlsAreNamedAndTabRunsThroughTheLayerAndTheBarOnly)
{
    showWelcome();
    QTest::mouseClick(child<QPushButton>("welcomeNext"), Qt::LeftButton);
    const auto *picture = child<QLabel>("welcomePicture");
    // After one Next, page 2 (index 1) gives the picture its accessible name and description.
    EXPECT_EQ(picture->accessibleName(), Localization::text(WelcomePages::pages()[1].titleKey));
    EXPECT_EQ(
        picture->accessibleDescription(), Localization::text(WelcomePages::pages()[1].pictureDescriptionKey));
    const std::vector<QPushButton *> buttons{child<QPushButton>("welcomeBack"),
        child<QPushButton>("welcomeNext"), child<QPushButton>("welcomeClose")};
    // Each button has visible text, and its accessible name is that same text.
    for (QPushButton *button : buttons) {
        EXPECT_FALSE(button->text().isEmpty());
        EXPECT_EQ(button->accessibleName(), button->text());
    }

    auto *bar = window->findChild<ButtonBar *>();
    QWidget *start = focused();
    ASSERT_TRUE(layer()->isAncestorOf(start));
    // Presses Tab up to 60 times until focus comes back to the start. Every stop must be inside
    // the layer or the bar, and each of the three buttons must have been reached.
    std::set<QWidget *> reached{start};
    for (int step = 0; step < 60; ++step) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        if (focused() == start)
            break;
        reached.insert(focused());
        EXPECT_TRUE(layer()->isAncestorOf(focused()) || bar->isAncestorOf(focused()))
            << focused()->objectName().toStdString();
    }
    EXPECT_EQ(focused(), start) << "round again";
    for (QPushButton *button : buttons)
        EXPECT_TRUE(reached.count(button)) << button->objectName().toStdString();
}

TEST(WelcomePictures, EveryPageHasItsPictureInTheProgram)
{
    WelcomePages pages;
    // Steps through the pages with next() alongside the index. A null QPixmap means the page's
    // picture path could not be loaded.
    for (std::size_t page = 0; page < WelcomePages::count; ++page, pages.next())
        EXPECT_FALSE(QPixmap(pages.picturePath()).isNull()) << pages.shown().picture;
}

} // namespace
