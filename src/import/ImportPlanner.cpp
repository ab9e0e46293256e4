/*
 * Builds an ImportPlan by walking the file's rows in order against the store's objects. The
 * Planner constructor indexes every existing client, job and task by parent and folded name, and
 * collects the source keys of imported records, keeping those still running. Each row is then
 * either counted as already imported, possibly ending a running record, or booked: client, then
 * job under that client, then task under that job, each found or planned once, with the per-client
 * totals updated last. The context is only read; the plan holds pointers to the store's objects
 * and to the file's rows.
 */
#include "import/ImportPlanner.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "store/ObjectContext.h"
#include "store/predicate/TextFolding.h"

#include <QHash>
#include <QSet>

#include <map>

namespace {

using Level = ImportPlan::Level;

// The key of a level by its parent and its name folded as the filters' equal-name test folds it.
QString keyOf(const Level &parent, const QString &name)
{
    // An existing parent is keyed by its object address in hex and a planned one by "n" and its
    // index, so a job under planned client 2 gets a key starting "n2"; no parent gives an empty
    // prefix. The 0x1f separator keeps the prefix apart from the name.
    const QString parentKey = parent.existing
        ? QString::number(quintptr(parent.existing), 16)
        : (parent.planned >= 0 ? QLatin1Char('n') + QString::number(parent.planned) : QString());
    return parentKey + QChar(0x1f) + foldText(name, FoldOptions{true, true});
}

// The levels of one kind, the store's and the planned ones, by parent and name.
class LevelIndex {
public:
    explicit LevelIndex(std::vector<ImportPlan::NewLevel> &planned)
        : planned_(planned)
    {
    }

    void addExisting(ManagedObject *level, const Level &parent, const QString &name)
    {
        levels_.insert(keyOf(parent, name), Level{level, -1});
    }

    // The level of that name under the parent; a new one when there is none. An empty name is none.
    Level find(const Level &parent, const QString &name)
    {
        if (name.isEmpty())
            return {};
        const QString key = keyOf(parent, name);
        if (const auto found = levels_.constFind(key); found != levels_.cend())
            return *found;
        // A new level's index is its position in the plan's list, taken before the push; the key
        // is stored so a later row with the same parent and folded name meets this level instead
        // of planning a second one.
        const Level created{nullptr, int(planned_.size())};
        planned_.push_back({name, parent, std::nullopt, {}});
        levels_.insert(key, created);
        return created;
    }

private:
    std::vector<ImportPlan::NewLevel> &planned_;
    QHash<QString, Level> levels_;
};

template <class Entity> std::vector<Entity *> all(const ObjectContext &context)
{
    std::vector<Entity *> objects;
    for (ManagedObject *object : context.fetch(Entity::entityName))
        objects.push_back(static_cast<Entity *>(object));
    return objects;
}

Level existing(ManagedObject *object)
{
    return Level{object, -1};
}

class Planner {
public:
    Planner(const ObjectContext &context, ImportPlan &plan)
        : plan_(plan)
        , clients_(plan.clients)
        , jobs_(plan.jobs)
        , tasks_(plan.tasks)
    {
        for (OLAuftraggeber *client : all<OLAuftraggeber>(context))
            clients_.addExisting(client, {}, client->name());
        for (OLAuftrag *job : all<OLAuftrag>(context))
            jobs_.addExisting(job, existing(job->auftraggeber()), job->name());
        for (OLAufgabe *task : all<OLAufgabe>(context))
            tasks_.addExisting(task, existing(task->auftrag()), task->name());
        // Only records with an import source key matter here; those without a stop are kept by key
        // so that a row of the file can end them.
        for (OLEintrag *record : all<OLEintrag>(context))
            if (std::optional<QString> key = record->importQuelle()) {
                keys_.insert(*key);
                if (!record->stopZeit())
                    running_.insert(*key, record);
            }
    }

    void add(const ImportRow &row)
    {
        if (keys_.contains(row.sourceKey)) {
            ++plan_.alreadyImported;
            // take removes the record, so a second row with the same key cannot end it again; a
            // row still without a stop ends nothing but is counted all the same.
            if (OLEintrag *record = running_.take(row.sourceKey); record && row.stop)
                plan_.endings.push_back({record, *row.stop});
            return;
        }
        // Inserting the key makes later rows of the file with the same key count as already
        // imported.
        keys_.insert(row.sourceKey);
        ImportPlan::Booking booking{&row, {}, {}, {}};
        booking.client = clients_.find({}, row.client);
        // A new client gets the first non-empty client note its rows bring; an existing client's
        // note is left alone.
        if (booking.client.planned >= 0 && plan_.clients[std::size_t(booking.client.planned)].note.isEmpty())
            plan_.clients[std::size_t(booking.client.planned)].note = row.clientNote;
        booking.job = jobs_.find(booking.client, row.job);
        // Likewise a new job takes the rate of its first row that has one.
        if (booking.job.planned >= 0 && row.rate && !plan_.jobs[std::size_t(booking.job.planned)].rate)
            plan_.jobs[std::size_t(booking.job.planned)].rate = row.rate;
        booking.task = tasks_.find(booking.job, row.task);
        plan_.records.push_back(booking);
        addToTotals(booking);
    }

private:
    // The rate the record will be billed at: the file's, else the one in force for its levels.
    std::optional<Decimal> rateOf(const ImportPlan::Booking &booking) const
    {
        const ImportRow &row = *booking.row;
        // A stated billing is final, even when it leaves the rate absent. Otherwise the nearest
        // existing level decides: an existing task, then an existing job, then a planned job's
        // rate, then an existing client. A planned task under a planned job under an existing
        // client thus takes the job's planned rate, else the client's.
        if (row.rate || row.statesBilling)
            return row.rate;
        const auto inForce = [](const Level &level) {
            return static_cast<const OLBillableEntity *>(level.existing)->effektiverStundensatz();
        };
        if (booking.task.existing)
            return inForce(booking.task);
        if (booking.job.existing)
            return inForce(booking.job);
        if (booking.job.planned >= 0 && plan_.jobs[std::size_t(booking.job.planned)].rate)
            return plan_.jobs[std::size_t(booking.job.planned)].rate;
        if (booking.client.existing)
            return inForce(booking.client);
        return std::nullopt;
    }

    void addToTotals(const ImportPlan::Booking &booking)
    {
        const ImportRow &row = *booking.row;
        const QString client = booking.client.existing
            ? static_cast<const OLAuftraggeber *>(booking.client.existing)->name()
            : (booking.client.planned >= 0 ? plan_.clients[std::size_t(booking.client.planned)].name
                                           : QString());
        // Totals are keyed by client name; try_emplace reserves the next index on first sight,
        // which keeps plan.totals in the order the clients appear.
        auto [slot, added] = totalIndex_.try_emplace(client, int(plan_.totals.size()));
        if (added)
            plan_.totals.push_back({client, 0, 0, Decimal()});
        ImportPlan::ClientTotal &total = plan_.totals[std::size_t(slot->second)];
        ++total.records;
        // A running record counts as a record but adds neither time nor revenue, money amounts
        // included.
        if (!row.stop)
            return;
        // Time amounts are in minutes. Example: 5400 seconds with a 10-minute surcharge give 6000
        // seconds; at rate 30 that is 6000 / 3600 × 30 = 50.00, rounded per record to two places
        // by banker's rounding.
        double seconds = row.stop->secondsSince(row.start);
        for (const auto &[amount, sign] : {std::pair(row.surcharge, 1), std::pair(row.deduction, -1)})
            if (amount && amount->time)
                seconds += sign * amount->amount.toDouble() * 60;
        total.seconds += seconds;
        if (const std::optional<Decimal> rate = rateOf(booking))
            total.revenue = total.revenue
                + (Decimal::fromDouble(seconds) / Decimal::fromInt(3600) * *rate).roundedBankers(2);
        // Money amounts are added or taken off whether or not any rate applies.
        for (const auto &[amount, sign] : {std::pair(row.surcharge, 1), std::pair(row.deduction, -1)})
            if (amount && !amount->time)
                total.revenue = sign > 0 ? total.revenue + amount->amount : total.revenue - amount->amount;
    }

    ImportPlan &plan_;
    LevelIndex clients_;
    LevelIndex jobs_;
    LevelIndex tasks_;
    QSet<QString> keys_;
    QHash<QString, OLEintrag *> running_;
    std::map<QString, int> totalIndex_;
};

} // namespace

namespace ImportPlanner {

ImportPlan plan(const ObjectContext &context, const ImportFile &file)
{
    ImportPlan plan;
    Planner planner(context, plan);
    for (const ImportRow &row : file.rows)
        planner.add(row);
    return plan;
}

} // namespace ImportPlanner
