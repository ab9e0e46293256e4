#include "presentation/TasksViewPresenter.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLCoreDataPredicates.h"

#include <algorithm>

TasksViewPresenter::TasksViewPresenter(
    ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs, QString storePath)
    : LevelViewPresenter(Level::task, mainContext, settings, dialogs, std::move(storePath))
{
}

void TasksViewPresenter::filterChanged(FilterLevel filter)
{
    if (filter == FilterLevel::client)
        dropdown(FilterLevel::job).chooseAny();
}

// By names: a chosen job brings its client's name along (the client filter moves to it) and the
// job filter lists the jobs of the chosen client's name.
void TasksViewPresenter::setzeFilterPredicates()
{
    const bool hide = hideArchivedBox();
    const bool marked = onlyMarkedBox();
    auto *job = static_cast<OLAuftrag *>(chosenObject(FilterLevel::job));
    auto *client = static_cast<OLAuftraggeber *>(chosenObject(FilterLevel::client));
    if (job && job->auftraggeber())
        client = job->auftraggeber();
    const std::optional<QString> clientName = client ? std::optional(client->name()) : std::nullopt;
    const std::optional<QString> jobName = job ? std::optional(job->name()) : std::nullopt;

    ListController &jobs = filterList(FilterLevel::job);
    jobs.setFilterPredicate(std::nullopt);
    if (clientName)
        jobs.setFilterPredicate(
            OLCoreDataPredicates::predicateFuerAuftraggeberNameGleich(*clientName, hide, marked));
    if (!clientName && !jobName) {
        list().setFilterPredicate(boxesPredicate());
        dropdown(FilterLevel::client).chooseAny();
        dropdown(FilterLevel::job).chooseAny();
        giveDefaultFilterPredicates();
        selectAndShowFirstRow();
        return;
    }
    list().setFilterPredicate(
        OLCoreDataPredicates::predicateFuerAufgabenAuftraggeberNameGleich(clientName, jobName, hide, marked));
    dropdown(FilterLevel::client).choose(client, clientName);
    dropdown(FilterLevel::job).choose(job, jobName);
    giveDefaultFilterPredicates();
    selectAndShowFirstRow();
}

// The new task goes into the job the filter shows; with only a client chosen, into that client's
// first job in the job filter's order: a job of the client itself, never one of another client
// that bears the same name.
void TasksViewPresenter::newButtonPressed()
{
    if (!commitEditing())
        return;
    auto *job = static_cast<OLAuftrag *>(chosenObject(FilterLevel::job));
    if (!job) {
        if (const ManagedObject *client = chosenObject(FilterLevel::client)) {
            const std::vector<ManagedObject *> &jobs = filterList(FilterLevel::job).arrangedObjects();
            const auto own = std::ranges::find_if(jobs, [client](ManagedObject *item) {
                return static_cast<OLAuftrag *>(item)->auftraggeber() == client;
            });
            if (own != jobs.end())
                job = static_cast<OLAuftrag *>(*own);
        }
    }
    Result<OLAufgabe *> made = OLAufgabe::erstellen(mainContext(), job);
    if (!made)
        return; // the save-failure notice shows why; the task stays pending
    OLAufgabe *task = made.value();
    showMade(task);
}
