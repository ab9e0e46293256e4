#include "presentation/JobsViewPresenter.h"

#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLCoreDataPredicates.h"

JobsViewPresenter::JobsViewPresenter(
    ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs, QString storePath)
    : LevelViewPresenter(Level::job, mainContext, settings, dialogs, std::move(storePath))
{
}

// A chosen client narrows by its name: the jobs of every client of that name, whole names only.
void JobsViewPresenter::setzeFilterPredicates()
{
    if (const ManagedObject *client = chosenObject(FilterLevel::client))
        list().setFilterPredicate(OLCoreDataPredicates::predicateFuerAuftraggeberNameGleich(
            static_cast<const OLAuftraggeber *>(client)->name(), hideArchivedBox(), onlyMarkedBox()));
    else
        list().setFilterPredicate(boxesPredicate());
    selectAndShowFirstRow();
}

void JobsViewPresenter::filterChanged(FilterLevel)
{
}

// The new job belongs to the client the filter shows, so it stays listed.
void JobsViewPresenter::newButtonPressed()
{
    if (!commitEditing())
        return;
    Result<OLAuftrag *> job = OLAuftrag::erstellen(mainContext());
    if (!job)
        return; // the save-failure notice shows why; the job stays pending
    if (auto *client = static_cast<OLAuftraggeber *>(chosenObject(FilterLevel::client))) {
        job.value()->setAuftraggeber(client);
        saveIfChanged(mainContext());
    }
    showMade(job.value());
}
