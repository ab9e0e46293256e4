#pragma once

#include "presentation/Dialogs.h"
#include "presentation/ListController.h"
#include "presentation/WorkspacePage.h"
#include "store/ObjectContext.h"

#include <functional>
#include <optional>

class OLBenutzerEinstellungen;

// What every view that lists entities does around the store and the screen: it refreshes after
// every save of the main context while it is shown, saves that context when it is left, keeps the
// hide-archived box in step with the setting, holds the only-marked box, toggles its help layer and
// asks before it deletes. The views derive their presenters from it and override the hooks.
class WorkspaceViewPresenter : public WorkspacePage {
public:
    WorkspaceViewPresenter(ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs);
    ~WorkspaceViewPresenter() override;
    WorkspaceViewPresenter(const WorkspaceViewPresenter &) = delete;
    WorkspaceViewPresenter &operator=(const WorkspaceViewPresenter &) = delete;

    // Refreshes, then follows every save of the main context until the view is left.
    void pageWillAppear() override;
    // Hands over what is typed (commitEditing), stops following the saves and saves what the view
    // left unsaved (marks, archive flags).
    void pageWillDisappear() override;
    bool isShown() const { return saveToken_.has_value(); }

    // Reads the settings into the boxes and tells the view to show everything again. Views that
    // override it call this one first.
    virtual void updateView();
    // The view's widgets follow the presenter when told.
    void setViewObserver(std::function<void()> observer) { viewObserver_ = std::move(observer); }

    bool hideArchivedBox() const { return hideArchived_; }
    bool onlyMarkedBox() const { return onlyMarked_; }
    // The user's clicks: the hide-archived state is a setting shared by every view and saved at
    // once; the only-marked state belongs to this view and is not stored. Like every command, each
    // first hands over what is typed, and does nothing when that is refused.
    void hideArchivedChangedByUser(bool on);
    void onlyMarkedChangedByUser(bool on);
    // "markiert == true" with only-marked on, else "archiviert != true" with hide-archived on, else
    // none: a list's predicate when no parent is chosen. Only-marked wins: with both boxes on,
    // marked archived entities are listed too.
    std::optional<Predicate> boxesPredicate() const;
    // Builds the list's predicates from the boxes and the view's own filters.
    virtual void setzeFilterPredicates() { }

    // What is typed in a form belongs to the object it was typed for: the view hands it over
    // through `handOver` (false when a field holds what cannot be a value). Every command of the
    // view calls commitEditing first, before the selection or the list can change, and goes ahead
    // only when everything typed was taken; so does the shell before it saves.
    void setTypedTextHandler(std::function<bool()> handOver) { handOverTyped_ = std::move(handOver); }
    bool commitEditing() override;

    // The actions of a list row, in the order its context menu offers them.
    enum class RowAction { duplicate, mark, archive, remove };
    static constexpr RowAction rowActions[]
        = {RowAction::duplicate, RowAction::mark, RowAction::archive, RowAction::remove};

    bool hasHelpLayer() const override { return true; }
    void toggleHelpLayer() override;
    bool helpLayerShown() const override { return helpLayerShown_; }

    // Which of the two panels beside the list is shown.
    enum class DisplayPanel { form, nothingSelected };
    static DisplayPanel displayPanelFor(const ListController &list);

    // Asks with `alert` (OK first, cancel second); on OK deletes the list's selected objects and
    // saves their context. Nothing is deleted or saved on cancel.
    void deleteButtonPressed(ListController &list, const Alert &alert);
    // The alert the views ask with before a delete.
    static Alert deleteAlert();

    // Saves the context when it has changes. A failure is shown by the main window's save-failure
    // notice, which the context reports to; the changes stay pending for the next save.
    static void saveIfChanged(ObjectContext &context);

protected:
    ObjectContext &mainContext() const { return mainContext_; }
    OLBenutzerEinstellungen &settings() const { return settings_; }
    Dialogs &dialogs() const { return dialogs_; }
    void tellView() const;
    // The boxes that follow a setting take it again; updateView does this first.
    void readBoxesFromSettings();
    // Shows or hides the help layer; the window hears of a change.
    void setHelpLayerShown(bool shown);

private:
    ObjectContext &mainContext_;
    OLBenutzerEinstellungen &settings_;
    Dialogs &dialogs_;
    std::optional<ObjectContext::Token> saveToken_;
    std::function<void()> viewObserver_;
    std::function<bool()> handOverTyped_;
    bool hideArchived_ = false;
    bool onlyMarked_ = false;
    bool helpLayerShown_ = false;
};
