/*
 * Builds the totals of many levels in one pass. Each job's records are walked once, their figures
 * are added to the job, and they are kept per task. Clients then add up their jobs' cached totals,
 * and tasks reuse the kept figures wherever their own record order matches. levels_ holds every
 * result, and summen() only looks it up.
 */
#include "model/OLSummenTabelle.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "model/RecordWalk.h"

#include <vector>

namespace {

using Summen = OLBillableEntity::Summen;

// Every object the context fetches for T's entity, cast to T; the cast assumes the fetch returns
// only objects of that entity.
template <class T> std::vector<T *> all(ObjectContext &context)
{
    std::vector<T *> objects;
    for (ManagedObject *object : context.fetch(T::entityName))
        objects.push_back(static_cast<T *>(object));
    return objects;
}

} // namespace

OLSummenTabelle::OLSummenTabelle(std::span<OLAuftraggeber *const> clients, std::span<OLAuftrag *const> jobs,
    std::span<OLAufgabe *const> tasks)
{
    // The figures of each task's records as the jobs meet them. A task usually lists its records in
    // the order its job does; where it does not, its records are computed again, in its own order.
    struct Met {
        const OLEintrag *record;
        Summen figures;
    };
    std::unordered_map<const OLAufgabe *, std::vector<Met>> metByTask;
    // Computes a job's totals on first request and caches them in levels_, so a job that comes up
    // again under a client is not walked twice, and a client's job missing from jobs is still
    // computed.
    const auto ofJob = [&](const OLAuftrag *job) -> const Summen & {
        const auto [slot, isNew] = levels_.try_emplace(job);
        if (!isNew)
            return slot->second;
        walkRecordsAhead(job->eintraege(), [&](const OLEintrag *record) {
            // One record's figures, added to its job and kept for its task if it has one; records
            // without a task are kept nowhere.
            const Summen figures = record->abrechnung(true);
            slot->second += figures;
            if (const OLAufgabe *task = record->aufgabe())
                metByTask[task].push_back({record, figures});
        });
        return slot->second;
    };
    for (const OLAuftrag *job : jobs)
        ofJob(job);
    for (const OLAuftraggeber *client : clients) {
        Summen sum;
        for (const OLAuftrag *job : client->auftraege())
            sum += ofJob(job);
        levels_[client] = sum;
    }
    // Matches each task's records in order against the figures kept under the jobs. If kept A, B,
    // C meet the task order A, C, B, then A is reused, C is computed again while the cursor stays
    // on B, and B is reused.
    for (const OLAufgabe *task : tasks) {
        const std::vector<Met> &met = metByTask[task];
        auto next = met.begin();
        Summen sum;
        for (const OLEintrag *record : task->eintraege()) {
            if (next != met.end() && next->record == record)
                sum += (next++)->figures;
            else
                sum += record->abrechnung(true);
        }
        levels_[task] = sum;
    }
}

OLSummenTabelle OLSummenTabelle::fuerKontext(ObjectContext &context)
{
    return OLSummenTabelle(all<OLAuftraggeber>(context), all<OLAuftrag>(context), all<OLAufgabe>(context));
}

// A level the table was not given gets a reference to one shared zero value, so the result is
// never a missing entry.
const OLBillableEntity::Summen &OLSummenTabelle::summen(const OLLevelEntity *level) const
{
    static const Summen zero;
    const auto found = levels_.find(level);
    return found == levels_.end() ? zero : found->second;
}
