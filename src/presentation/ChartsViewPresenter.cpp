/*
 * Keeps the client and job dropdowns and three name-sorted lists of clients, jobs and tasks.
 * setzeFilterPredicates derives the chosen client and job names, narrows the job dropdown, the
 * jobs list and the tasks list by equal names, and leaves the clients list to the boxes alone.
 * chartLevel then decides which list feeds the slices. A dropdown choice rebuilds the predicates
 * before the view is refreshed.
 */
#include "presentation/ChartsViewPresenter.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLCoreDataPredicates.h"
#include "settings/OLBenutzerEinstellungen.h"

namespace {

// An ascending sort on the name key, set once for all three lists; the filters change later, the
// sort does not.
const std::vector<SortDescriptor> byName{{QStringLiteral("name"), true, true}};

} // namespace

ChartsViewPresenter::ChartsViewPresenter(
    ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs)
    : WorkspaceViewPresenter(mainContext, settings, dialogs)
    , clientFilter_(
          mainContext, std::string(OLAuftraggeber::entityName), "DROPDOWN_DEFAULT_TASKS_OF_ANY_CLIENT")
    , jobFilter_(mainContext, std::string(OLAuftrag::entityName), "DROPDOWN_DEFAULT_TASKS_OF_ANY_JOB")
    , clients_(mainContext, std::string(OLAuftraggeber::entityName))
    , jobs_(mainContext, std::string(OLAuftrag::entityName))
    , tasks_(mainContext, std::string(OLAufgabe::entityName))
{
    for (ListController *list : {&clients_, &jobs_, &tasks_})
        list->setSortDescriptors(byName);
}

void ChartsViewPresenter::pageWillAppear()
{
    // The predicates are applied again at each appearance, so the lists reflect the boxes and
    // dropdowns as they stand now.
    WorkspaceViewPresenter::pageWillAppear();
    setzeFilterPredicates();
    tellView();
}

void ChartsViewPresenter::updateView()
{
    giveDefaultFilterPredicates();
    WorkspaceViewPresenter::updateView();
}

void ChartsViewPresenter::giveDefaultFilterPredicates()
{
    // The client dropdown always lists every client as the archive setting says; the job dropdown
    // does so only while it is not narrowed to a client's jobs.
    const bool hide = settings().versteckeArchivierteObjekte();
    clientFilter_.listEveryObject(hide);
    if (!jobFilter_.narrowed())
        jobFilter_.listEveryObject(hide);
}

// By names, as the tasks view filters: a job chosen brings its client's name along, and the job
// dropdown lists the jobs of the client chosen.
void ChartsViewPresenter::setzeFilterPredicates()
{
    // The boxes on the view decide here, not the archive setting.
    const bool hide = hideArchivedBox();
    const bool marked = onlyMarkedBox();
    auto *job = static_cast<OLAuftrag *>(jobFilter_.chosenObject());
    auto *client = static_cast<OLAuftraggeber *>(clientFilter_.chosenObject());
    // A job's own client wins over the client dropdown, so a job chosen under any client brings
    // its client along.
    if (job && job->auftraggeber())
        client = job->auftraggeber();
    const std::optional<QString> clientName = client ? std::optional(client->name()) : std::nullopt;
    const std::optional<QString> jobName = job ? std::optional(job->name()) : std::nullopt;

    // Everything is reset to unfiltered first and narrowed again only when a client name is known.
    jobFilter_.list().setFilterPredicate(std::nullopt);
    clients_.setFilterPredicate(boxesPredicate());
    jobs_.setFilterPredicate(std::nullopt);
    if (clientName) {
        const Predicate ofClient
            = OLCoreDataPredicates::predicateFuerAuftraggeberNameGleich(*clientName, hide, marked);
        jobFilter_.list().setFilterPredicate(ofClient);
        jobs_.setFilterPredicate(ofClient);
    }
    // Tasks are narrowed by whichever names are known; with neither, only the boxes apply.
    tasks_.setFilterPredicate(clientName || jobName
            ? OLCoreDataPredicates::predicateFuerAufgabenAuftraggeberNameGleich(
                clientName, jobName, hide, marked)
            : boxesPredicate());
    // The dropdowns take back the derived choice, so the client dropdown shows the client of a
    // chosen job.
    clientFilter_.choose(client, clientName);
    jobFilter_.choose(job, jobName);
    giveDefaultFilterPredicates();
}

void ChartsViewPresenter::filterChosenByUser(FilterLevel level, int index)
{
    dropdown(level).pick(index);
    // A new client puts the job back on any, so a job of another client does not stay chosen.
    if (level == FilterLevel::client)
        jobFilter_.chooseAny();
    setzeFilterPredicates();
    updateView();
}

// A job chosen shows its tasks, also a job without a client (whose client dropdown stays on any).
ChartSlices::Level ChartsViewPresenter::chartLevel() const
{
    // Decided by the chosen names, the same values that drove the filters.
    if (jobFilter_.chosenName())
        return ChartSlices::Level::tasks;
    return clientFilter_.chosenName() ? ChartSlices::Level::jobs : ChartSlices::Level::clients;
}

const std::vector<ManagedObject *> &ChartsViewPresenter::charted() const
{
    switch (chartLevel()) {
    case ChartSlices::Level::clients:
        return clients_.arrangedObjects();
    case ChartSlices::Level::jobs:
        return jobs_.arrangedObjects();
    case ChartSlices::Level::tasks:
        break;
    }
    return tasks_.arrangedObjects();
}

std::vector<ChartSlices::Slice> ChartsViewPresenter::slices(const OLMStyleUtil &style) const
{
    const std::vector<ManagedObject *> &objects = charted();
    std::vector<OLLevelEntity *> entities;
    entities.reserve(objects.size());
    // The lists hold clients, jobs or tasks, passed to the slices as level entities.
    for (ManagedObject *object : objects)
        entities.push_back(static_cast<OLLevelEntity *>(object));
    return ChartSlices::of(chartLevel(), entities, style);
}
