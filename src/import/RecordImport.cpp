/*
 * Carries out an import plan in a context. insertLevels sets the stops of the records the plan
 * ends and makes the planned clients, jobs and tasks. insertRecord then makes one record per
 * booking, and resolve ties each of its levels either to an existing object or to one made
 * earlier. insertNext hands the records out in batches. finish saves once and calls discard on
 * failure, which deletes what was made and clears the stops it set. The vectors of made objects
 * are the shared state: resolve indexes them, discard empties them and earliest scans the records.
 */
#include "import/RecordImport.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "store/ObjectContext.h"

namespace {

// The static cast holds only as long as insertNewObject returns an instance of Entity for
// Entity::entityName.
template <class Entity> Entity *insert(ObjectContext &context)
{
    return static_cast<Entity *>(context.insertNewObject(Entity::entityName));
}

template <class Entity> Entity *as(ManagedObject *object)
{
    return static_cast<Entity *>(object);
}

// Gives the record the file's surcharge or deduction where the one in force differs. When the file
// states that there is none and a level has one, the record's own zero stops it.
template <class Get, class GetType, class Set, class SetType>
void billAmount(OLEintrag &record, const std::optional<ImportAmount> &fromFile, bool statesBilling,
    Get inForce, GetType typeInForce, Set set, SetType setType)
{
    // Current is what is in force for the record, inherited or its own; a NaN or zero counts as
    // none. Example: a job surcharge of 10 and a file row that states billing without a surcharge
    // give the record its own zero, which then overrides the job's 10.
    const std::optional<Decimal> current = (record.*inForce)();
    const bool currentIsSet = current && !current->isNaN() && !current->isZero();
    if (!fromFile) {
        if (statesBilling && currentIsSet)
            (record.*set)(Decimal());
        return;
    }
    // A time amount is type 1, any other amount type 0. When the amount and type in force already
    // match the file, nothing is set and the record keeps inheriting. Example: file says 5 as
    // time, job has 5 with type 1, so the record gets no surcharge of its own.
    const std::int32_t type = fromFile->time ? 1 : 0;
    if (current && *current == fromFile->amount && (record.*typeInForce)().value_or(0) == type)
        return;
    (record.*set)(fromFile->amount);
    (record.*setType)(type);
}

} // namespace

RecordImport::RecordImport(ObjectContext &context, const ImportPlan &plan)
    : context_(context)
    , plan_(plan)
{
}

ManagedObject *RecordImport::resolve(
    const ImportPlan::Level &level, const std::vector<ManagedObject *> &made) const
{
    // An existing object wins. Otherwise planned is an index into the objects already made for
    // that level, so the level above must be made first, and a negative index means no object at
    // that level.
    if (level.existing)
        return level.existing;
    return level.planned >= 0 ? made[std::size_t(level.planned)] : nullptr;
}

void RecordImport::insertLevels()
{
    // Endings are applied before any level is made. Each ended record is remembered in ended_ so
    // discard can set its stop back to none.
    levelsMade_ = true;
    for (const ImportPlan::Ending &ending : plan_.endings) {
        auto *record = as<OLEintrag>(ending.record);
        record->setStopZeit(ending.stop);
        ended_.push_back(record);
    }
    // Clients come before jobs and jobs before tasks, because a job's or task's parent may be one
    // made just above, found by its index in clients_ or jobs_.
    for (const ImportPlan::NewLevel &planned : plan_.clients) {
        auto *client = insert<OLAuftraggeber>(context_);
        client->setName(planned.name);
        if (!planned.note.isEmpty())
            client->setNotiz(planned.note);
        clients_.push_back(client);
    }
    for (const ImportPlan::NewLevel &planned : plan_.jobs) {
        auto *job = insert<OLAuftrag>(context_);
        job->setName(planned.name);
        job->setAuftraggeber(as<OLAuftraggeber>(resolve(planned.parent, clients_)));
        if (planned.rate)
            job->setStundensatz(planned.rate);
        jobs_.push_back(job);
    }
    for (const ImportPlan::NewLevel &planned : plan_.tasks) {
        auto *task = insert<OLAufgabe>(context_);
        task->setName(planned.name);
        task->setAuftrag(as<OLAuftrag>(resolve(planned.parent, jobs_)));
        tasks_.push_back(task);
    }
}

void RecordImport::insertRecord(const ImportPlan::Booking &booking)
{
    const ImportRow &row = *booking.row;
    auto *record = insert<OLEintrag>(context_);
    // The record is tracked as soon as it exists, so discard deletes it together with everything
    // else made.
    records_.push_back(record);
    record->setStartZeit(row.start);
    record->setStopZeit(row.stop);
    record->setAuftraggeber(as<OLAuftraggeber>(resolve(booking.client, clients_)));
    record->setAuftrag(as<OLAuftrag>(resolve(booking.job, jobs_)));
    record->setAufgabe(as<OLAufgabe>(resolve(booking.task, tasks_)));
    if (!row.note.isEmpty())
        record->setNotiz(row.note);
    record->setImportQuelle(row.sourceKey);

    // The rate in force is read only after the levels are attached, so it is what the record would
    // inherit. Example: job rate 80 and file rate 80 set nothing, while file rate 90 gives the
    // record 90. With billing stated but no rate in the file, a nonzero inherited rate is
    // cancelled by the record's own zero.
    const std::optional<Decimal> rate = record->effektiverStundensatz();
    if (row.rate && rate != row.rate)
        record->setStundensatz(row.rate);
    else if (!row.rate && row.statesBilling && rate && !rate->isNaN() && !rate->isZero())
        record->setStundensatz(Decimal());
    billAmount(*record, row.surcharge, row.statesBilling, &OLEintrag::effektiverZuschlag,
        &OLEintrag::effektiverZuschlagTyp, &OLEintrag::setZuschlag, &OLEintrag::setZuschlagTyp);
    billAmount(*record, row.deduction, row.statesBilling, &OLEintrag::effektiverAbzug,
        &OLEintrag::effektiverAbzugTyp, &OLEintrag::setAbzug, &OLEintrag::setAbzugTyp);
}

bool RecordImport::insertNext(std::size_t count)
{
    if (!levelsMade_)
        insertLevels();
    // At most count records are made, from where the last call stopped. A count of 0 makes none,
    // but the first call still makes the levels.
    const std::size_t end = std::min(plan_.records.size(), nextRecord_ + count);
    records_.reserve(plan_.records.size());
    for (; nextRecord_ < end; ++nextRecord_)
        insertRecord(plan_.records[nextRecord_]);
    return nextRecord_ < plan_.records.size();
}

Status RecordImport::finish()
{
    // A batch of the whole plan's size already finishes in one pass; the loop only reruns until
    // insertNext reports none left.
    while (insertNext(plan_.records.size()))
        ;
    // One save writes everything. On failure, discard deletes the new objects and clears the stops
    // set on ended records.
    Status saved = context_.save();
    if (!saved)
        discard();
    return saved;
}

void RecordImport::discard()
{
    // Records are deleted first, then tasks, jobs and clients, the reverse of creation. Resetting
    // nextRecord_ and levelsMade_ lets a later insertNext start the whole plan again.
    for (auto *made : {&records_, &tasks_, &jobs_, &clients_}) {
        for (ManagedObject *object : *made)
            context_.deleteObject(object);
        made->clear();
    }
    for (OLEintrag *record : ended_)
        record->setStopZeit(std::nullopt);
    ended_.clear();
    nextRecord_ = 0;
    levelsMade_ = false;
}

OLEintrag *RecordImport::earliest() const
{
    // This is a linear scan. With equal starts, the record made first is kept, since only a
    // strictly earlier start replaces it.
    OLEintrag *first = nullptr;
    for (ManagedObject *made : records_) {
        auto *record = as<OLEintrag>(made);
        if (!first || record->startZeit() < first->startZeit())
            first = record;
    }
    return first;
}

Status RecordImport::run(ObjectContext &context, const ImportPlan &plan)
{
    // The temporary runs the whole plan through finish, so no progress counts or earliest record
    // are available this way.
    return RecordImport(context, plan).finish();
}
