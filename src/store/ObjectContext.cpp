/*
 * Keeps every object of a context in memory, grouped by entity, and keeps the sets of objects that
 * are inserted, updated, deleted or discarded since the last save. Opening resolves each
 * relationship's destination and inverse once, then loads rows and links from the persistent store
 * into arena pieces through makeObject and link. Inserting, deleting and changing objects only
 * move them between the pending sets; save runs the willSave hooks, checks text limits, writes the
 * sets to the store and only then ends gone objects and tells the save observers. The three
 * observer lists share one token counter.
 */
#include "store/ObjectContext.h"

#include "store/ObjectContextState.h"
#include "store/ValueLimits.h"
#include "store/ValueOrdering.h"

#include "util/Localization.h"

#include <QByteArray>
#include <QDebug>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_set>

// Two passes. The first records, for each destination entity, every (source entity, relationship)
// that has no inverse name; nullifyReferencesTo scans those holders, since no inverse list leads
// to them. The second builds one RelationshipEnd per relationship in description order, so ends[r]
// belongs to relationships[r].
ObjectContext::State::State(std::span<const EntityClass> classes)
{
    entities.reserve(classes.size());
    for (const EntityClass &entityClass : classes)
        entities.push_back({entityClass, {}, {}, 1, {}});
    for (std::size_t source = 0; source < entities.size(); ++source) {
        const EntityDescription &description = *entities[source].entityClass.description;
        for (std::size_t r = 0; r < description.relationships.size(); ++r) {
            const RelationshipDescription &relationship = description.relationships[r];
            if (!relationship.inverseName.empty())
                continue;
            // A destination name that matches no entity records nothing.
            if (EntityObjects *destination = entity(relationship.destinationEntity))
                destination->inverselessReferences.emplace_back(source, int(r));
        }
    }
    for (EntityObjects &source : entities) {
        for (const RelationshipDescription &relationship : source.entityClass.description->relationships) {
            // destination == entities.size() and inverse == -1 mean unresolved; bestLinkStart and
            // the load's find treat that destination as having no objects.
            RelationshipEnd end{entities.size(), -1, false};
            // The loop does not stop at a match, so if two entities shared a name the last one
            // would win.
            for (std::size_t d = 0; d < entities.size(); ++d) {
                const EntityDescription &destination = *entities[d].entityClass.description;
                if (destination.name != relationship.destinationEntity)
                    continue;
                end.destination = d;
                if (!relationship.inverseName.empty())
                    end.inverse = destination.relationshipIndex(relationship.inverseName);
                end.inverseToMany
                    = end.inverse >= 0 && destination.relationships[std::size_t(end.inverse)].toMany;
            }
            source.ends.push_back(end);
        }
    }
}

EntityObjects *ObjectContext::State::entity(std::string_view name)
{
    for (EntityObjects &candidate : entities)
        if (candidate.entityClass.description->name == name)
            return &candidate;
    return nullptr;
}

// The placement stays on this thread's stack while the factory runs, so the object the factory
// makes with new takes its piece from the arena; the placement ends when this returns.
OwnedObject ObjectContext::State::makeObject(const EntityObjects &entity, std::uint32_t valueSlots)
{
    const ManagedObject::Placement placement(arena, *entity.entityClass.description, valueSlots);
    // Rewrapped in OwnedObject so that ending it goes through ManagedObject::destroy, which knows
    // arena pieces from heap objects.
    return OwnedObject(entity.entityClass.create().release());
}

// Matches by description address, not by name; entities.size() when the description belongs to no
// entity.
std::size_t ObjectContext::State::indexOf(const EntityDescription &description) const
{
    for (std::size_t i = 0; i < entities.size(); ++i)
        if (entities[i].entityClass.description == &description)
            return i;
    return entities.size();
}

// Loading bypasses the relationship setters: the rows are consistent by construction, and the
// setters' duplicate checks would make loading quadratic in the size of a to-many side.
void ObjectContext::State::link(ManagedObject *source, int relationshipIndex, ManagedObject *target)
{
    const RelationshipDescription &relationship
        = source->entity().relationships[std::size_t(relationshipIndex)];
    ManagedObject::Link &link = source->links_[std::size_t(relationshipIndex)];
    // No duplicate check: the list grows by one for every call.
    if (relationship.toMany)
        link.many->push_back(target);
    else
        link.one = target;
}

// Links to rows that do not exist read as no link. Our own saves never leave one, so they tell of a
// store changed by other means; the log hears of them once per load, not once per link.
class ObjectContext::State::MissingTargets {
public:
    // The link from row `sourceId` of `source` to row `targetId`, one of which is missing.
    void note(
        const EntityDescription &source, std::int64_t sourceId, int relationshipIndex, std::int64_t targetId)
    {
        // Every missing link is counted; only the first one's text is kept.
        if (count_++ > 0)
            return;
        const RelationshipDescription &relationship = source.relationships[std::size_t(relationshipIndex)];
        const auto text
            = [](std::string_view name) { return QString::fromUtf8(name.data(), qsizetype(name.size())); };
        // For example "Auftrag 5 kunde Kunde -> 9": source entity, source row, relationship,
        // destination entity, missing row.
        first_ = QStringLiteral("%1 %2 %3 -> %4 %5")
                     .arg(text(source.name))
                     .arg(sourceId)
                     .arg(text(relationship.name), text(relationship.destinationEntity))
                     .arg(targetId);
    }

    void report(const QString &filePath) const
    {
        if (count_ > 0)
            qWarning().noquote() << Localization::text("STORE_LOG_MISSING_LINK_TARGETS")
                                        .arg(filePath, QString::number(count_), first_);
    }

private:
    std::size_t count_ = 0;
    QString first_;
};

// The store gets the descriptions in entity order; later calls such as readObjects(e, …) name an
// entity by that position.
Status ObjectContext::State::load()
{
    std::vector<const EntityDescription *> descriptions;
    for (const EntityObjects &entity : entities)
        descriptions.push_back(entity.entityClass.description);
    if (Status attached = store->attach(descriptions); !attached)
        return attached;
    MissingTargets missing;
    Status read = store->readConsistently([&] { return loadRows(missing); });
    // Missing links are reported only for a load that succeeded.
    if (read)
        missing.report(store->filePath());
    return read;
}

Status ObjectContext::State::loadRows(MissingTargets &missing)
{
    // Rows come in id order. Ids are usually 1..n without gaps, so the position is tried first;
    // the search runs over the ids alone, never touching the objects.
    std::vector<std::vector<std::int64_t>> idsOf(entities.size());
    // Example: ids {1, 2, 3, 5}. For id 3 the position 2 holds 3 and is used directly. For id 5
    // the position 4 is past the end, so lower_bound finds it at 3. Id 4 gives nullptr.
    auto find = [&](std::size_t entityIndex, std::int64_t id) -> ManagedObject * {
        // An unresolved destination (entities.size()) finds nothing, so the link counts as
        // missing.
        if (entityIndex >= entities.size())
            return nullptr;
        const std::vector<std::int64_t> &ids = idsOf[entityIndex];
        std::size_t position = std::size_t(id - 1);
        if (id < 1 || position >= ids.size() || ids[position] != id) {
            auto it = std::lower_bound(ids.begin(), ids.end(), id);
            if (it == ids.end() || *it != id)
                return nullptr;
            position = std::size_t(it - ids.begin());
        }
        // idsOf[e] and objects stay in step, since both get one entry per row in the same
        // callback.
        return entities[entityIndex].objects[position].get();
    };
    auto linkToOne = [&](ManagedObject *source, const RelationshipEnd &end, int relationshipIndex,
                         std::int64_t targetId) {
        ManagedObject *target = find(end.destination, targetId);
        if (!target) {
            missing.note(source->entity(), source->storeId_, relationshipIndex, targetId);
            return;
        }
        link(source, relationshipIndex, target);
        // A to-one inverse stores its own column and links itself.
        if (end.inverseToMany)
            link(target, end.inverse, source);
    };

    // Links to entities read earlier are made while the row's object is fresh in the cache; the
    // others wait until every object exists.
    struct PendingToOne {
        ManagedObject *source;
        const RelationshipEnd *end;
        int relationshipIndex;
        std::int64_t targetId;
    };
    std::vector<PendingToOne> pending;
    for (std::size_t e = 0; e < entities.size(); ++e) {
        EntityObjects &entity = entities[e];
        const EntityDescription &description = *entity.entityClass.description;
        std::vector<int> toOneIndexes;
        for (std::size_t r = 0; r < description.relationships.size(); ++r)
            if (!description.relationships[r].toMany)
                toOneIndexes.push_back(int(r));
        // An object read from the store gets slots for the values it holds only.
        const std::size_t attributeCount = description.attributes.size();
        // Called once per row of entity e, in id order.
        Status read = store->readObjects(e, [&](const StoredRow &row) {
            // Bit a is set when the row holds attribute a. Only those attributes get a slot.
            std::uint32_t present = 0;
            for (std::size_t a = 0; a < attributeCount; ++a)
                if (row.holds(int(a)))
                    present |= std::uint32_t(1) << a;
            OwnedObject object = makeObject(entity, present);
            object->storeId_ = row.id();
            // Slots are filled in attribute order, as valueSlot counts them. With present 0b101,
            // slot 0 takes attribute 0 and slot 1 takes attribute 2.
            Value *slot = object->values_;
            for (std::size_t a = 0; a < attributeCount; ++a)
                if (present & (std::uint32_t(1) << a))
                    *slot++ = row.attribute(int(a));
            for (int r : toOneIndexes) {
                // A target id of 0 means the row has no link.
                const std::int64_t target = row.toOneId(r);
                const RelationshipEnd &end = entity.ends[std::size_t(r)];
                // Only entities before e are fully read. A self-reference, a later entity or an
                // unresolved destination waits in pending, and the last of these ends as a missing
                // link.
                if (target && end.destination < e)
                    linkToOne(object.get(), end, r, target);
                else if (target)
                    pending.push_back({object.get(), &end, r, target});
            }
            idsOf[e].push_back(object->storeId_);
            entity.objects.push_back(std::move(object));
        });
        if (!read)
            return read;
        // New objects continue after the highest id read. An entity without rows keeps nextId 1.
        if (!idsOf[e].empty())
            entity.nextId = idsOf[e].back() + 1;
    }
    for (const PendingToOne &link : pending)
        linkToOne(link.source, *link.end, link.relationshipIndex, link.targetId);
    // Stored links join two existing objects; each also links the inverse side when there is one.
    // link() picks a push or a plain set by that side's toMany flag.
    return store->readLinks([&](const StoredLink &stored) {
        const RelationshipEnd &end = entities[stored.entityIndex].ends[std::size_t(stored.relationshipIndex)];
        ManagedObject *source = find(stored.entityIndex, stored.sourceId);
        ManagedObject *target = find(end.destination, stored.targetId);
        if (!source || !target) {
            missing.note(*entities[stored.entityIndex].entityClass.description, stored.sourceId,
                stored.relationshipIndex, stored.targetId);
            return;
        }
        link(source, stored.relationshipIndex, target);
        if (end.inverse >= 0)
            link(target, end.inverse, source);
    });
}

// Clears every link to and from the object. Holders of inverseless references are found by
// scanning all objects of their entity. The object's own relationships go through the public
// setters, which also change the other side.
void ObjectContext::State::nullifyReferencesTo(ManagedObject *object)
{
    // Never null for an object of this context, since its entity came from one of the context's
    // classes.
    const EntityObjects *own = entity(object->entityName());
    for (const auto &[entityIndex, relationshipIndex] : own->inverselessReferences) {
        const bool toMany = entities[entityIndex]
                                .entityClass.description->relationships[std::size_t(relationshipIndex)]
                                .toMany;
        for (const auto &holder : entities[entityIndex].objects) {
            if (toMany)
                holder->removeFromMany(relationshipIndex, object);
            else if (holder->toOne(relationshipIndex) == object)
                holder->setToOne(relationshipIndex, nullptr);
        }
    }
    const std::span<const RelationshipDescription> relationships = object->entity().relationships;
    for (std::size_t r = 0; r < relationships.size(); ++r) {
        if (relationships[r].toMany) {
            // A copy, since removeFromMany changes the list being walked.
            const std::vector<ManagedObject *> targets = object->toMany(int(r));
            for (ManagedObject *target : targets)
                object->removeFromMany(int(r), target);
        } else {
            object->setToOne(int(r), nullptr);
        }
    }
}

// Runs in rounds until a round finds no object without its hook. Example: A's hook changes B,
// which was not pending. B enters updated and gets its hook in round two. Round three finds nobody
// and ends the loop.
void ObjectContext::State::runWillSaveHooks()
{
    // A hook may change other objects; those get their hook too, each object once.
    std::unordered_set<ManagedObject *> done;
    for (bool more = true; more;) {
        more = false;
        std::vector<ManagedObject *> round;
        for (const PendingSet *set : {&inserted, &updated})
            for (ManagedObject *object : set->objects())
                if (!done.contains(object))
                    round.push_back(object);
        for (ManagedObject *object : round) {
            done.insert(object);
            object->willSave();
            more = true;
        }
    }
}

namespace {

// Tells the observers from a copy: an observer may add or remove observers while it is told; one
// removed meanwhile is not told, since its owner may be gone (a save's observer that lets go of
// another party which observes the same save).
template <class Observer, class... Arguments>
void tellObservers(
    const std::vector<std::pair<ObjectContext::Token, Observer>> &observers, const Arguments &...arguments)
{
    // The copy is walked while the live list is checked, so changes made during a call take effect
    // at once for removals.
    const auto current = observers;
    for (const auto &[token, observer] : current) {
        const ObjectContext::Token registered = token;
        if (std::any_of(observers.begin(), observers.end(),
                [registered](const auto &entry) { return entry.first == registered; }))
            observer(arguments...);
    }
}

} // namespace

void ObjectContext::State::announceContentChange(ContentChange change, ManagedObject *object) const
{
    tellObservers(contentObservers, change, object);
}

// stable_partition keeps the live objects in their order, which is id order. The caller gets
// ownership of the gone ones and decides when they end.
std::vector<OwnedObject> ObjectContext::State::releaseGoneObjects()
{
    std::vector<OwnedObject> gone;
    if (deleted.empty() && discarded.empty())
        return gone;
    for (EntityObjects &entity : entities) {
        auto live = std::stable_partition(entity.objects.begin(), entity.objects.end(),
            [this](const auto &object) { return !isGone(object.get()); });
        std::move(live, entity.objects.end(), std::back_inserter(gone));
        entity.objects.erase(live, entity.objects.end());
    }
    return gone;
}

ObjectContext::ObjectContext() = default;

ObjectContext::~ObjectContext() = default;

Result<std::unique_ptr<ObjectContext>> ObjectContext::open(
    std::span<const EntityClass> entities, std::unique_ptr<PersistentStore> store)
{
    // With no store the context starts empty and never writes.
    if (!store)
        return inMemory(entities);
    std::unique_ptr<ObjectContext> context(new ObjectContext);
    context->state_ = std::make_unique<State>(entities);
    context->state_->store = std::move(store);
    // On a failed load the context and every object loaded so far end here.
    if (Status loaded = context->state_->load(); !loaded)
        return loaded.error();
    // Objects get their context only after a successful load. While loading, objectDidChange and
    // valueWillChange ignore them.
    for (EntityObjects &entity : context->state_->entities)
        for (const auto &object : entity.objects)
            object->context_ = context.get();
    return context;
}

std::unique_ptr<ObjectContext> ObjectContext::inMemory(std::span<const EntityClass> entities)
{
    std::unique_ptr<ObjectContext> context(new ObjectContext);
    context->state_ = std::make_unique<State>(entities);
    return context;
}

ManagedObject *ObjectContext::insertNewObject(std::string_view entityName)
{
    EntityObjects *entity = state_->entity(entityName);
    if (!entity)
        return nullptr;
    // With no slots named, makeObject uses its default set of value slots.
    OwnedObject created = state_->makeObject(*entity);
    ManagedObject *object = created.get();
    object->context_ = this;
    // Ids only grow; an id freed by a delete is not handed out again by this counter.
    object->storeId_ = entity->nextId++;
    entity->objects.push_back(std::move(created));
    // The object is in inserted before awakeFromInsert, so the hook's changes do not also put it
    // in updated; objectDidChange skips inserted objects.
    state_->inserted.add(object);
    object->awakeFromInsert();
    state_->announceContentChange(ContentChange::inserted, object);
    return object;
}

std::vector<ManagedObject *> ObjectContext::fetch(
    std::string_view entityName, const Predicate *predicate, std::span<const SortDescriptor> sortKeys) const
{
    std::vector<ManagedObject *> result;
    const EntityObjects *entity = state_->entity(entityName);
    if (!entity)
        return result;
    state_->forEachMatch(*entity, predicate, [&](ManagedObject *object) { result.push_back(object); });
    // Fewer than two matches need no sorting.
    if (sortKeys.empty() || result.size() < 2)
        return result;

    // Each key path is encoded to UTF-8 once, not on every read.
    std::vector<QByteArray> paths;
    for (const SortDescriptor &key : sortKeys)
        paths.push_back(key.keyPath.toUtf8());
    const std::size_t width = sortKeys.size();
    const auto keyOf = [&](const ManagedObject *object, std::size_t k) {
        return object->valueForKeyPath(std::string_view(paths[k].constData(), std::size_t(paths[k].size())));
    };
    // Whether the keys one source gives come before another's, key by key.
    const auto before = [&](const auto &keysOfA, const auto &keysOfB) {
        for (std::size_t k = 0; k < width; ++k) {
            int c = ValueOrdering::compare(keysOfA(k), keysOfB(k), sortKeys[k].caseInsensitive);
            if (c != 0)
                return sortKeys[k].ascending ? c < 0 : c > 0;
        }
        return false;
    };
    // Records are mostly made in the order of their start, and a list sorted by start is the common
    // case: one pass over neighbours finds that nothing needs to move, without keeping every key.
    if (std::is_sorted(result.begin(), result.end(), [&](const ManagedObject *a, const ManagedObject *b) {
            return before(
                [&](std::size_t k) { return keyOf(a, k); }, [&](std::size_t k) { return keyOf(b, k); });
        }))
        return result;

    // Each key is read once per object, not once per comparison.
    std::vector<Value> keys;
    keys.reserve(result.size() * width);
    for (ManagedObject *object : result)
        for (std::size_t k = 0; k < width; ++k)
            keys.push_back(keyOf(object, k));

    // Indexes are sorted, not objects, so each comparison reads the cached keys of a and b. The
    // stable sort keeps objects with equal keys in match order.
    std::vector<std::size_t> order(result.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return before([&](std::size_t k) -> const Value & { return keys[a * width + k]; },
            [&](std::size_t k) -> const Value & { return keys[b * width + k]; });
    });
    std::vector<ManagedObject *> sorted;
    sorted.reserve(result.size());
    for (std::size_t index : order)
        sorted.push_back(result[index]);
    return sorted;
}

std::size_t ObjectContext::count(std::string_view entityName, const Predicate *predicate) const
{
    std::size_t n = 0;
    if (const EntityObjects *entity = state_->entity(entityName))
        state_->forEachMatch(*entity, predicate, [&n](ManagedObject *) { ++n; });
    return n;
}

void ObjectContext::deleteObject(ManagedObject *object)
{
    // Null, foreign and already deleted objects are ignored, so deleting twice is harmless.
    if (!object || object->context_ != this || state_->isGone(object))
        return;
    // Index entries go first, while the object's timestamps are still there. Afterwards the object
    // is gone and valueWillChange ignores it.
    state_->removeFromIndexes(*object);
    // An object inserted and deleted before any save goes to discarded, not deleted, so the store
    // is never asked to delete a row it does not have.
    if (state_->inserted.contains(object)) {
        state_->inserted.remove(object);
        state_->discarded.add(object);
    } else {
        state_->updated.remove(object);
        state_->deleted.add(object);
    }
    // Every delete rule is nullify: the objects on the other side lose the link and stay.
    state_->nullifyReferencesTo(object);
    // Observers hear of the delete after the links are cleared.
    state_->announceContentChange(ContentChange::deleted, object);
}

bool ObjectContext::hasChanges() const
{
    return !state_->inserted.empty() || !state_->updated.empty() || !state_->deleted.empty();
}

void ObjectContext::setSavesDeferred(bool deferred)
{
    state_->savesDeferred = deferred;
}

// While saves are deferred nothing is written and result observers are not told.
Status ObjectContext::save()
{
    if (state_->savesDeferred)
        return success();
    const Status outcome = writePendingChanges();
    tellObservers(state_->resultObservers, outcome);
    return outcome;
}

Status ObjectContext::writePendingChanges()
{
    State &s = *state_;
    // hasChanges does not count discarded objects. With only those pending, they still end here.
    if (!hasChanges()) {
        s.releaseGoneObjects();
        s.discarded.take();
        return success();
    }
    // Hooks run first, so what they change is also checked and written.
    s.runWillSaveHooks();
    for (const PendingSet *pending : {&s.inserted, &s.updated})
        if (Status fits = ValueLimits::checkTexts(pending->objects()); !fits)
            return fits;
    if (s.store) {
        const StoreChanges changes{s.inserted.objects(), s.updated.objects(), s.deleted.objects()};
        if (Status written = s.store->write(changes); !written)
            return written;
    }
    // Deleted objects stay alive until the observers have seen them.
    const std::vector<OwnedObject> gone = s.releaseGoneObjects();
    s.discarded.take();
    // take empties each set as it hands over its objects.
    const SaveNotification notification{s.inserted.take(), s.updated.take(), s.deleted.take()};
    tellObservers(s.observers, notification);
    return success();
}

namespace {

// One counter serves all three lists, so a token is unique across kinds of observer.
template <class Observer>
ObjectContext::Token addObserver(std::vector<std::pair<ObjectContext::Token, Observer>> &observers,
    ObjectContext::Token &nextToken, Observer observer)
{
    const ObjectContext::Token token = nextToken++;
    observers.emplace_back(token, std::move(observer));
    return token;
}

template <class Observer>
void removeObserver(
    std::vector<std::pair<ObjectContext::Token, Observer>> &observers, ObjectContext::Token token)
{
    // An unknown token removes nothing.
    std::erase_if(observers, [token](const auto &entry) { return entry.first == token; });
}

} // namespace

ObjectContext::Token ObjectContext::addDidSaveObserver(SaveObserver observer)
{
    return addObserver(state_->observers, state_->nextToken, std::move(observer));
}

void ObjectContext::removeDidSaveObserver(Token token)
{
    removeObserver(state_->observers, token);
}

ObjectContext::Token ObjectContext::addSaveResultObserver(SaveResultObserver observer)
{
    return addObserver(state_->resultObservers, state_->nextToken, std::move(observer));
}

void ObjectContext::removeSaveResultObserver(Token token)
{
    removeObserver(state_->resultObservers, token);
}

ObjectContext::Token ObjectContext::addContentObserver(ContentObserver observer)
{
    return addObserver(state_->contentObservers, state_->nextToken, std::move(observer));
}

void ObjectContext::removeContentObserver(Token token)
{
    removeObserver(state_->contentObservers, token);
}

void ObjectContext::objectDidChange(ManagedObject *object)
{
    // An inserted object stays only in inserted. A foreign or gone object is not recorded.
    if (object->context_ != this || state_->inserted.contains(object) || state_->isGone(object))
        return;
    state_->updated.add(object);
}
