/*
 * Checks how ButtonBarPresenter maps bar tags to workspace tabs: which tags it offers for the
 * pages added, which tab it opens first, which item it highlights, and what it asks of the pages
 * and of the records view's export modes as tabs change. Every LoggingPage and the
 * LoggingExportModes append to one QStringList, so a test reads the order of calls across several
 * views from one log. The settings file lives in a temporary folder, so each test starts from
 * fresh settings.
 */
#include "presentation/ButtonBarPresenter.h"
#include "settings/OLBenutzerEinstellungen.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A view that records what the bar asks of it, into one log shared by every view of a test.
class LoggingPage final : public WorkspacePage {
public:
    // The two flags default to true; the charts page turns off only the new command, the settings
    // page turns off both the help layer and the new command.
    LoggingPage(QString name, QStringList &log, bool helpLayer = true, bool creates = true)
        : name_(std::move(name))
        , log_(log)
        , helpLayer_(helpLayer)
        , creates_(creates)
    {
    }
    void pageWillAppear() override { log_ << name_ + QStringLiteral(" appears"); }
    void pageWillDisappear() override { log_ << name_ + QStringLiteral(" disappears"); }
    bool hasHelpLayer() const override { return helpLayer_; }
    void toggleHelpLayer() override { log_ << name_ + QStringLiteral(" help"); }
    bool offersNewCommand() const override { return creates_; }
    void newButtonPressed() override { log_ << name_ + QStringLiteral(" new"); }

private:
    QString name_;
    // Refers to the test's log, which must outlive the page; the fixture declares the log before
    // every page for this reason.
    QStringList &log_;
    bool helpLayer_;
    bool creates_;
};

// Records the three calls the bar makes to switch the records view between its list and export
// modes, in the same log as the pages.
class LoggingExportModes final : public RecordsExportModes {
public:
    explicit LoggingExportModes(QStringList &log)
        : log_(log)
    {
    }
    void rememberSortChoice() override { log_ << QStringLiteral("remember sort"); }
    void showListMode() override { log_ << QStringLiteral("list mode"); }
    void showExportMode() override { log_ << QStringLiteral("export mode"); }

private:
    QStringList &log_;
};

class ButtonBarPresenterTest : public testing::Test {
protected:
    // Members are built in declaration order: the folder before the settings that store their file
    // in it, the settings before the bar that takes them, and the log before every view that
    // writes to it.
    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    QStringList log;
    ButtonBarPresenter bar{settings};
    LoggingPage calendar{QStringLiteral("calendar"), log};
    LoggingPage records{QStringLiteral("records"), log};
    LoggingPage charts{QStringLiteral("charts"), log, true, false};
    LoggingPage settingsPage{QStringLiteral("settings"), log, false, false};
    LoggingExportModes exportModes{log};

    // Adds no clients page, so the clients tag stays unoffered here and offersNewObject on it is
    // false.
    void addEveryView()
    {
        bar.addPage(WorkspaceTab::calendar, calendar);
        bar.addPage(WorkspaceTab::records, records);
        bar.addPage(WorkspaceTab::charts, charts);
        bar.addPage(WorkspaceTab::settings, settingsPage);
        bar.setRecordsExportModes(&exportModes);
    }
};

TEST_F(ButtonBarPresenterTest, OnlyViewsThatExistAreOffered)
{
    bar.addPage(WorkspaceTab::settings, settingsPage);
    // A single settings page with no help layer gives exactly one offered tag.
    EXPECT_EQ(bar.offeredTags(), std::vector<int>({BarTag::settings}))
        << "no help: the settings view has none";
    bar.start();
    EXPECT_EQ(bar.shownTab(), WorkspaceTab::settings);
    EXPECT_EQ(bar.selectedTabViewItemIndex(), BarTag::settings);

    // Clients has no page, so the selection is ignored and the settings tab stays shown.
    bar.selectTab(BarTag::clients);
    EXPECT_EQ(bar.shownTab(), WorkspaceTab::settings) << "a view that does not exist is not chosen";

    addEveryView();
    EXPECT_EQ(bar.offeredTags(),
        std::vector<int>({BarTag::calendar, BarTag::records, BarTag::exportView, BarTag::charts,
            BarTag::settings, BarTag::help}));
    // Raw tag values outside the offered list report false.
    EXPECT_FALSE(bar.offers(6));
    EXPECT_FALSE(bar.offers(10));
}

// The window opens where records are made: the calendar, and the records view while there is no
// calendar, though the clients, jobs and tasks views come first in the bar.
TEST_F(ButtonBarPresenterTest, TheFirstViewShownIsTheCalendarElseTheRecordsView)
{
    // Declared outside the loop so it outlives every presenter built in it.
    LoggingPage clients{QStringLiteral("clients"), log};
    const struct {
        const char *name;
        bool withCalendar;
        bool withRecords;
        WorkspaceTab first;
    } cases[] = {
        {"calendar and records", true, true, WorkspaceTab::calendar},
        {"records, no calendar", false, true, WorkspaceTab::records},
        {"neither", false, false, WorkspaceTab::clients},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh presenter per case, but it shares the fixture's settings and pages.
        ButtonBarPresenter opening(settings);
        // Settings is added before clients, yet the "neither" case expects clients, so the first
        // tab does not follow the order of adding.
        opening.addPage(WorkspaceTab::settings, settingsPage);
        opening.addPage(WorkspaceTab::clients, clients);
        if (c.withCalendar)
            opening.addPage(WorkspaceTab::calendar, calendar);
        if (c.withRecords)
            opening.addPage(WorkspaceTab::records, records);
        opening.start();
        EXPECT_EQ(opening.shownTab(), c.first);
    }
}

TEST_F(ButtonBarPresenterTest, TagsChooseTheirTabsAndHighlight)
{
    addEveryView();
    bar.start();
    const struct {
        int tag;
        WorkspaceTab shownTab;
    } choices[] = {
        {BarTag::calendar, WorkspaceTab::calendar},
        {BarTag::records, WorkspaceTab::records},
        {BarTag::exportView, WorkspaceTab::records},
        {BarTag::charts, WorkspaceTab::charts},
        {BarTag::settings, WorkspaceTab::settings},
    };
    for (const auto &choice : choices) {
        bar.selectTab(choice.tag);
        // The selected item index equals the tag itself, even for the export tag whose tab is
        // records.
        EXPECT_EQ(bar.selectedTabViewItemIndex(), choice.tag);
        EXPECT_EQ(bar.shownTab(), choice.shownTab) << "tag " << choice.tag;
        // Exactly one offered tag is highlighted after each choice: the one just chosen.
        for (int tag : bar.offeredTags())
            EXPECT_EQ(bar.isHighlighted(tag), tag == choice.tag) << "tag " << tag << " after " << choice.tag;
    }
}

TEST_F(ButtonBarPresenterTest, LeavingAndShowingViewsTellsThem)
{
    addEveryView();
    bar.start();
    bar.selectTab(BarTag::charts);
    bar.selectTab(BarTag::charts);
    // start logs "remember sort" and shows the calendar; the first charts choice remembers the
    // sort, hides the calendar and shows charts; choosing charts again remembers the sort but
    // neither hides nor shows a view.
    EXPECT_EQ(log,
        QStringList({"remember sort", "calendar appears", "remember sort", "calendar disappears",
            "charts appears", "remember sort"}));
}

TEST_F(ButtonBarPresenterTest, TheExportViewIsTheRecordsViewInExportMode)
{
    addEveryView();
    bar.start();
    bar.selectTab(BarTag::records);
    log.clear();
    bar.selectTab(BarTag::exportView);
    // Moving from records to export shows and hides no page; the sort is remembered before export
    // mode starts.
    EXPECT_EQ(log, QStringList({"remember sort", "export mode"})) << "the same view stays on screen";
    log.clear();
    bar.selectTab(BarTag::exportView);
    EXPECT_EQ(log, QStringList({"export mode"})) << "the export view's sort is never remembered";
    log.clear();
    bar.selectTab(BarTag::records);
    // Leaving export mode logs only "list mode", with no "remember sort".
    EXPECT_EQ(log, QStringList({"list mode"})) << "the remembered sort returns";
}

TEST_F(ButtonBarPresenterTest, HelpTogglesTheViewShown)
{
    addEveryView();
    bar.start();
    const struct {
        int shownBy;
        QString toggled;
    } cases[] = {
        {BarTag::exportView, QStringLiteral("records help")},
        {BarTag::charts, QStringLiteral("charts help")},
        {BarTag::settings, QString()},
    };
    for (const auto &c : cases) {
        // The export tag shows the records page, so help toggles the records help layer; the
        // settings page has no help layer, so nothing toggles and helpAvailableNow is false.
        bar.selectTab(c.shownBy);
        log.clear();
        bar.selectTab(BarTag::help);
        // Only the " help" entries are compared, leaving out the sort and page calls that the
        // selection logs.
        EXPECT_EQ(log.filter(QStringLiteral(" help")),
            c.toggled.isEmpty() ? QStringList() : QStringList({c.toggled}));
        EXPECT_EQ(bar.selectedTabViewItemIndex(), c.shownBy) << "help changes no tab";
        EXPECT_EQ(bar.helpAvailableNow(), !c.toggled.isEmpty());
    }
}

TEST_F(ButtonBarPresenterTest, NewObjectItemsShowTheirViewThenCreate)
{
    addEveryView();
    bar.start();
    EXPECT_TRUE(bar.offersNewObject(BarTag::records));
    EXPECT_FALSE(bar.offersNewObject(BarTag::clients)) << "no clients view";
    EXPECT_FALSE(bar.offersNewObject(BarTag::settings));
    log.clear();
    // newObject first shows the records tab, then calls its page's newButtonPressed, so that call
    // is the last log entry.
    bar.newObject(BarTag::records);
    EXPECT_EQ(bar.shownTab(), WorkspaceTab::records);
    EXPECT_EQ(log.last(), QStringLiteral("records new"));
    log.clear();
    // The export tag becomes the selected item, and no page logs a new command.
    bar.newObject(BarTag::exportView);
    EXPECT_EQ(bar.selectedTabViewItemIndex(), BarTag::exportView);
    EXPECT_TRUE(log.filter(QStringLiteral(" new")).isEmpty()) << "the charts view at index 5 creates nothing";
}

TEST_F(ButtonBarPresenterTest, AChangedAppColourIsToldAtOnce)
{
    int recoloured = 0;
    bar.setColorObserver([&] { ++recoloured; });
    // The same colour set twice counts as one change, and the time format change counts as none,
    // so the observer runs exactly once.
    settings.setBackgroundColor(63);
    settings.setBackgroundColor(63);
    settings.setZeitFormatDezimal(true);
    EXPECT_EQ(recoloured, 1);
}

} // namespace
