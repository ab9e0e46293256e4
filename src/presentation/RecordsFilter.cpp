/*
 * Turns the filter bar's client, job and task picks and the period into predicates: one for the
 * records, optional ones for the job and task dropdown lists, and the names the dropdowns show
 * afterwards. The task list narrows by job name, or by client name when no job is named; the job
 * list narrows by client name.
 */
#include "presentation/RecordsFilter.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLCoreDataPredicates.h"

namespace {

template <class Level> std::optional<QString> nameOf(const Level *level)
{
    return level ? std::optional(level->name()) : std::nullopt;
}

} // namespace

RecordsFilter::Outcome RecordsFilter::compose(const Choice &choice, const RecordsPeriod &period, Flags flags)
{
    using P = OLCoreDataPredicates;
    const Predicate inPeriod = P::predicateFuerFilterZeitraumVon(
        period.start(), period.stop(), flags.hideArchived, flags.onlyMarked);
    Outcome outcome{
        inPeriod, std::nullopt, std::nullopt, nameOf(choice.client), nameOf(choice.job), nameOf(choice.task)};

    // The choice above the most specific one follows it: a task's job and client, a job's client.
    const OLAuftrag *job = choice.task ? choice.task->auftrag() : choice.job;
    if (job)
        outcome.jobName = job->name();
    // Only a task or job pick replaces the client name, and only when its job has a client; a lone
    // client pick keeps its own name.
    if (const OLAuftraggeber *client = (choice.task || choice.job) && job ? job->auftraggeber() : nullptr)
        outcome.clientName = client->name();

    // Nothing chosen: the records follow the period alone, and both lists stay none.
    if (!outcome.clientName && !outcome.jobName && !outcome.taskName)
        return outcome;
    if (outcome.clientName) {
        outcome.jobs = P::predicateFuerAuftraggeberNameGleich(
            *outcome.clientName, flags.hideArchived, flags.onlyMarked);
        if (!outcome.jobName)
            outcome.tasks = P::predicateFuerAufgabeAuftraggeberNameGleich(
                *outcome.clientName, flags.hideArchived, flags.onlyMarked);
    }
    if (outcome.jobName)
        outcome.tasks = P::predicateFuerAufgabeAuftragNameGleich(
            *outcome.jobName, flags.hideArchived, flags.onlyMarked);
    if (const std::optional<Predicate> byName = P::predicateFuerEintraegeAuftraggeberNameGleich(
            outcome.clientName, outcome.jobName, outcome.taskName, flags.hideArchived, flags.onlyMarked))
        outcome.records = Predicate::andPredicate(*byName, inPeriod);
    return outcome;
}
