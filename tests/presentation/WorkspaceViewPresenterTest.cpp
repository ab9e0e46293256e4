/*
 * Tests the base presenter shared by workspace views, using a subclass that counts refreshes and
 * filter rebuilds. The fixture builds two such presenters over one model context, one settings
 * file in a temporary folder and one scripted dialog source. This lets the tests tell what is
 * shared between views from what belongs to a single view. The tests cover which panel a list
 * selection chooses, refreshing on saves only while a view is shown, saving on leaving, the
 * hide-archived and only-marked filters, confirmed deletion and the help layer.
 */
#include "presentation/WorkspaceViewPresenter.h"
#include "fakes/ScriptedDialogs.h"
#include "model/ModelBuilders.h"

#include <QTemporaryDir>

namespace {

// A view's presenter that counts what the base asks of it.
class CountingPresenter final : public WorkspaceViewPresenter {
public:
    using WorkspaceViewPresenter::WorkspaceViewPresenter;
    void updateView() override
    {
        // The base refresh still runs first, so counting does not replace what it does.
        WorkspaceViewPresenter::updateView();
        ++updates;
    }
    void setzeFilterPredicates() override { ++filterBuilds; }
    int updates = 0;
    int filterBuilds = 0;
};

class WorkspaceViewPresenterTest : public ModelTest {
protected:
    // Members are built in declaration order. The folder must exist before settings takes a path
    // inside it, and settings and dialogs must exist before the presenters that receive them.
    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    ScriptedDialogs dialogs;
    CountingPresenter clients{*context, settings, dialogs};
    CountingPresenter jobs{*context, settings, dialogs};
};

TEST_F(WorkspaceViewPresenterTest, FormOrNothingSelectedFollowsTheSelection)
{
    ListController list(*context, std::string(OLAuftraggeber::entityName));
    using Panel = WorkspaceViewPresenter::DisplayPanel;
    EXPECT_EQ(WorkspaceViewPresenter::displayPanelFor(list), Panel::nothingSelected) << "empty list";
    client("a");
    client("b");
    client("c");
    EXPECT_EQ(WorkspaceViewPresenter::displayPanelFor(list), Panel::nothingSelected) << "no selection";
    list.setSelectionIndex(1);
    EXPECT_EQ(WorkspaceViewPresenter::displayPanelFor(list), Panel::form);
    // Deleting the selected client leaves nothing selected, which sends the view back to the empty
    // panel.
    list.removeSelectedObjects();
    EXPECT_EQ(WorkspaceViewPresenter::displayPanelFor(list), Panel::nothingSelected) << "selection deleted";
}

TEST_F(WorkspaceViewPresenterTest, RefreshesOnSavesOnlyWhileShown)
{
    clients.pageWillAppear();
    EXPECT_TRUE(clients.isShown());
    EXPECT_EQ(clients.updates, 1) << "appearing refreshes";
    client("saved while shown");
    ASSERT_TRUE(context->save().ok());
    // A save while the view is shown brings one more refresh, from 1 to 2.
    EXPECT_EQ(clients.updates, 2);

    clients.pageWillDisappear();
    client("saved while hidden");
    ASSERT_TRUE(context->save().ok());
    EXPECT_EQ(clients.updates, 2) << "a view off screen is not refreshed";
    clients.pageWillAppear();
    EXPECT_EQ(clients.updates, 3) << "its next appearance is";
}

TEST_F(WorkspaceViewPresenterTest, LeavingAViewSavesWhatItLeftUnsaved)
{
    clients.pageWillAppear();
    client("unsaved")->setArchiviert(true);
    int saves = 0;
    context->addDidSaveObserver([&](const SaveNotification &) { ++saves; });
    // The change made while shown is saved as the view goes away, which leaves the context with no
    // changes.
    clients.pageWillDisappear();
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(saves, 1);
    clients.pageWillAppear();
    clients.pageWillDisappear();
    EXPECT_EQ(saves, 1) << "nothing to save, no save";
}

TEST_F(WorkspaceViewPresenterTest, HideArchivedIsOneSavedSettingForEveryView)
{
    clients.pageWillAppear();
    jobs.pageWillAppear();
    jobs.pageWillDisappear();
    clients.hideArchivedChangedByUser(true);
    EXPECT_TRUE(clients.hideArchivedBox());
    EXPECT_EQ(clients.filterBuilds, 1) << "the view re-filters at once";
    // A fresh settings object read from the same file shows that the value reached the file and is
    // not only held in memory.
    EXPECT_TRUE(OLBenutzerEinstellungen(settings.filePath()).versteckeArchivierteObjekte()) << "saved";
    EXPECT_FALSE(jobs.hideArchivedBox()) << "the other view is off screen";
    jobs.pageWillAppear();
    // The off-screen view takes up the shared setting only when it next appears.
    EXPECT_TRUE(jobs.hideArchivedBox());
}

TEST_F(WorkspaceViewPresenterTest, OnlyMarkedBelongsToItsViewAndRefilters)
{
    clients.onlyMarkedChangedByUser(true);
    EXPECT_TRUE(clients.onlyMarkedBox());
    EXPECT_FALSE(jobs.onlyMarkedBox());
    EXPECT_EQ(clients.filterBuilds, 1);
    EXPECT_EQ(clients.updates, 1);
}

TEST_F(WorkspaceViewPresenterTest, DeletesOnlyWhenTheUserConfirms)
{
    ListController list(*context, std::string(OLAuftraggeber::entityName));
    client("a");
    client("b");
    ASSERT_TRUE(context->save().ok());
    list.setSelectionIndex(0);
    int saves = 0;
    context->addDidSaveObserver([&](const SaveNotification &) { ++saves; });

    // Answer 1 picks the second button, Cancel, so nothing is deleted or saved. Answer 0 below
    // picks OK.
    dialogs.alertAnswers = {1};
    clients.deleteButtonPressed(list, WorkspaceViewPresenter::deleteAlert());
    EXPECT_EQ(context->count(OLAuftraggeber::entityName), 2u);
    EXPECT_EQ(saves, 0);
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].buttons, QStringList({"OK", "Cancel"})) << "confirm first, cancel second";

    dialogs.alertAnswers = {0};
    clients.deleteButtonPressed(list, WorkspaceViewPresenter::deleteAlert());
    EXPECT_EQ(context->count(OLAuftraggeber::entityName), 1u);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(WorkspaceViewPresenterTest, TheHelpLayerToggles)
{
    int told = 0;
    clients.setViewObserver([&] { ++told; });
    EXPECT_FALSE(clients.helpLayerShown());
    clients.toggleHelpLayer();
    EXPECT_TRUE(clients.helpLayerShown());
    clients.toggleHelpLayer();
    EXPECT_FALSE(clients.helpLayerShown());
    // The view observer is told once per toggle, so twice here.
    EXPECT_EQ(told, 2);
}

} // namespace
