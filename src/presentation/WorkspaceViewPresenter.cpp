/*
 * Implements the presenter behaviour that the list views share. A held save-observer token means
 * the view is shown. Each box click must pass the commit check before it changes the setting or
 * local state, rebuilds the predicates and refreshes.
 */
#include "presentation/WorkspaceViewPresenter.h"

#include "settings/OLBenutzerEinstellungen.h"

WorkspaceViewPresenter::WorkspaceViewPresenter(
    ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs)
    : mainContext_(mainContext)
    , settings_(settings)
    , dialogs_(dialogs)
{
}

WorkspaceViewPresenter::~WorkspaceViewPresenter()
{
    // Unregisters the observer if the presenter is destroyed while shown, so the context cannot
    // call back into it.
    if (saveToken_)
        mainContext_.removeDidSaveObserver(*saveToken_);
}

void WorkspaceViewPresenter::pageWillAppear()
{
    updateView();
    // The token check keeps a second appear from adding a second observer.
    if (!saveToken_)
        saveToken_ = mainContext_.addDidSaveObserver([this](const SaveNotification &) { updateView(); });
}

void WorkspaceViewPresenter::pageWillDisappear()
{
    // Leaving the view ends what is typed in it, taken or refused.
    static_cast<void>(commitEditing());
    if (saveToken_) {
        mainContext_.removeDidSaveObserver(*saveToken_);
        saveToken_.reset();
    }
    // This save runs after unsubscribing, so it does not refresh a view that is leaving.
    saveIfChanged(mainContext_);
}

void WorkspaceViewPresenter::updateView()
{
    readBoxesFromSettings();
    tellView();
}

void WorkspaceViewPresenter::readBoxesFromSettings()
{
    hideArchived_ = settings_.versteckeArchivierteObjekte();
}

void WorkspaceViewPresenter::hideArchivedChangedByUser(bool on)
{
    // On a refusal tellView redraws the widgets from the unchanged state, which undoes the click
    // on screen.
    if (!commitEditing())
        return tellView();
    settings_.setVersteckeArchivierteObjekte(on);
    // A failed settings save is shown to the user, yet the new value still drives the filters and
    // the view.
    if (Status saved = settings_.sichereBenutzerEinstellungen(); !saved)
        dialogs_.presentError(saved.error());
    setzeFilterPredicates();
    updateView();
}

void WorkspaceViewPresenter::onlyMarkedChangedByUser(bool on)
{
    if (!commitEditing())
        return tellView();
    onlyMarked_ = on;
    setzeFilterPredicates();
    updateView();
}

bool WorkspaceViewPresenter::commitEditing()
{
    // With no handler set there is nothing typed, so the hand-over counts as taken.
    return !handOverTyped_ || handOverTyped_();
}

void WorkspaceViewPresenter::toggleHelpLayer()
{
    setHelpLayerShown(!helpLayerShown_);
}

void WorkspaceViewPresenter::setHelpLayerShown(bool shown)
{
    if (shown == helpLayerShown_)
        return;
    helpLayerShown_ = shown;
    tellLayersChanged();
    tellView();
}

WorkspaceViewPresenter::DisplayPanel WorkspaceViewPresenter::displayPanelFor(const ListController &list)
{
    // The none value of an empty selection lies past every index.
    const std::size_t index = list.selectionIndex();
    // An index past the end also counts as no selection, for example index 5 in a list of 3.
    if (index == ListController::noSelection || index >= list.arrangedObjects().size())
        return DisplayPanel::nothingSelected;
    return list.selectedObjects().empty() ? DisplayPanel::nothingSelected : DisplayPanel::form;
}

void WorkspaceViewPresenter::deleteButtonPressed(ListController &list, const Alert &alert)
{
    // Button 0 is OK; any other answer leaves the list untouched.
    if (dialogs_.runAlert(alert) != 0)
        return;
    list.removeSelectedObjects();
    saveIfChanged(list.context());
}

Alert WorkspaceViewPresenter::deleteAlert()
{
    return Alert::fromKeys(
        "ALERT_TITLE_DELETE", "ALERT_TEXT_DELETE", {"BUTTON_TITLE_OK", "BUTTON_TITLE_ABBRECHEN"});
}

void WorkspaceViewPresenter::saveIfChanged(ObjectContext &context)
{
    if (context.hasChanges())
        static_cast<void>(context.save());
}

void WorkspaceViewPresenter::tellView() const
{
    if (viewObserver_)
        viewObserver_();
}

std::optional<Predicate> WorkspaceViewPresenter::boxesPredicate() const
{
    // Each predicate is parsed once, on first use, from a fixed text.
    static const Predicate onlyMarked = Predicate::parse(QStringLiteral("markiert == true")).value();
    static const Predicate notArchived = Predicate::parse(QStringLiteral("archiviert != true")).value();
    if (onlyMarked_)
        return onlyMarked;
    if (hideArchived_)
        return notArchived;
    return std::nullopt;
}
