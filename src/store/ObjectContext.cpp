#include "store/ObjectContext.h"

#include "store/PendingSet.h"
#include "store/PersistentStore.h"
#include "store/TimestampIndex.h"
#include "store/ValueOrdering.h"
#include "store/predicate/Predicate.h"

#include <QByteArray>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_set>

namespace {

// Where a relationship leads: the destination's index among the context's entities (past the end
// when the store has no such entity) and the inverse there (-1: none).
struct RelationshipEnd {
    std::size_t destination;
    int inverse;
    bool inverseToMany;
};

struct EntityObjects {
    EntityClass entityClass;
    std::vector<RelationshipEnd> ends;
    // Live objects, and those deleted or discarded until the save that ends them.
    std::vector<std::unique_ptr<ManagedObject>> objects;
    std::int64_t nextId = 1;
    // Relationships without an inverse that point at this entity: (entity index, relationship).
    std::vector<std::pair<std::size_t, int>> inverselessReferences;
};

// Asks for every cache line that the bytes touch.
void prefetchRange(const void *begin, std::size_t bytes)
{
    constexpr std::uintptr_t line = 64;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin);
    for (std::uintptr_t address = first & ~(line - 1); address < first + bytes; address += line)
        __builtin_prefetch(reinterpret_cast<const void *>(address));
}

} // namespace

struct ObjectContext::State {
    std::vector<EntityObjects> entities;
    std::unique_ptr<PersistentStore> store;

    PendingSet inserted;
    PendingSet updated;
    PendingSet deleted;
    // Inserted and deleted again before any save: never written, freed at the next save.
    PendingSet discarded;

    // Built when a fetch first asks for one: (entity, attribute) to the index of that attribute.
    mutable std::map<std::pair<std::size_t, int>, TimestampIndex> timestampIndexes;

    std::vector<std::pair<Token, SaveObserver>> observers;
    Token nextToken = 1;
    bool savesDeferred = false;

    explicit State(std::span<const EntityClass> classes);

    EntityObjects *entity(std::string_view name);
    std::size_t indexOf(const EntityDescription &description) const;

    bool isGone(ManagedObject *object) const
    {
        return (!deleted.empty() && deleted.contains(object))
            || (!discarded.empty() && discarded.contains(object));
    }

    // Every live object that matches, in the context's order: found through a link when a link test
    // narrows the search (the records of the jobs whose client has that name), else by a scan.
    template <typename Visit>
    void forEachMatch(const EntityObjects &entity, const Predicate *predicate, Visit visit) const
    {
        if (predicate) {
            if (std::optional<std::vector<ManagedObject *>> candidates
                = narrowedCandidates(entity, *predicate)) {
                PredicateScan scan(*predicate);
                for (ManagedObject *object : *candidates)
                    if (!isGone(object) && scan.matches(*object))
                        visit(object);
                return;
            }
        }
        forEachLive(entity, predicate, visit);
    }

    // The objects left by a test that every match needs, in the context's order (ids grow with it):
    // those linked to an object that a link test accepts, read from the inverse lists of those
    // objects, or those whose timestamp keeps the time bounds, read from the attribute's index.
    // Nothing when no test leaves few enough for the detour to beat a scan of them all.
    std::optional<std::vector<ManagedObject *>> narrowedCandidates(
        const EntityObjects &entity, const Predicate &predicate) const
    {
        std::size_t fewest = entity.objects.size() / 4;
        const std::optional<LinkStart> linked = bestLinkStart(entity, predicate, fewest);
        if (linked)
            fewest = linked->linkedCount;
        std::vector<ManagedObject *> candidates;
        if (std::optional<std::span<const TimestampIndex::Entry>> within
            = bestTimeRange(entity, predicate, fewest)) {
            std::vector<TimestampIndex::Entry> byId(within->begin(), within->end());
            std::sort(byId.begin(), byId.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
            candidates.reserve(byId.size());
            for (const TimestampIndex::Entry &entry : byId)
                candidates.push_back(entry.object);
            return candidates;
        }
        if (!linked)
            return std::nullopt;
        candidates.reserve(linked->linkedCount);
        for (const ManagedObject *target : linked->accepted) {
            const std::vector<ManagedObject *> &objects = target->toMany(linked->inverse);
            candidates.insert(candidates.end(), objects.begin(), objects.end());
        }
        std::sort(candidates.begin(), candidates.end(),
            [](const ManagedObject *a, const ManagedObject *b) { return a->storeId_ < b->storeId_; });
        return candidates;
    }

    // The objects one link test accepts, and how many objects link to them.
    struct LinkStart {
        std::vector<ManagedObject *> accepted;
        int inverse;
        std::size_t linkedCount;
    };

    // The link test that leaves the fewest objects, if fewer than `fewerThan`.
    std::optional<LinkStart> bestLinkStart(
        const EntityObjects &entity, const Predicate &predicate, std::size_t fewerThan) const
    {
        const EntityDescription &description = *entity.entityClass.description;
        std::optional<LinkStart> best;
        for (const Predicate::LinkTest &test : predicate.linkTests()) {
            const int link = description.relationshipIndex(test.key());
            if (link < 0 || description.relationships[std::size_t(link)].toMany)
                continue;
            const RelationshipEnd &end = entity.ends[std::size_t(link)];
            if (end.inverse < 0 || !end.inverseToMany || end.destination >= entities.size())
                continue;
            LinkStart start{{}, end.inverse, 0};
            forEachLive(entities[end.destination], nullptr, [&](ManagedObject *target) {
                if (test.accepts(*target)) {
                    start.accepted.push_back(target);
                    start.linkedCount += target->toMany(end.inverse).size();
                }
            });
            if (start.linkedCount < (best ? best->linkedCount : fewerThan))
                best = std::move(start);
        }
        return best;
    }

    // The entries of a timestamp attribute's index within the predicate's bounds on it, for the
    // attribute that leaves the fewest, if fewer than `fewerThan`.
    std::optional<std::span<const TimestampIndex::Entry>> bestTimeRange(
        const EntityObjects &entity, const Predicate &predicate, std::size_t fewerThan) const
    {
        const EntityDescription &description = *entity.entityClass.description;
        const std::vector<Predicate::TimeBound> bounds = predicate.timeBounds();
        std::optional<std::span<const TimestampIndex::Entry>> best;
        for (auto bound = bounds.begin(); bound != bounds.end(); ++bound) {
            const auto sameKey = [&](const Predicate::TimeBound &other) { return other.key == bound->key; };
            if (std::any_of(bounds.begin(), bound, sameKey))
                continue;
            const int attribute = description.attributeIndex(bound->key);
            if (attribute < 0
                || description.attributes[std::size_t(attribute)].type != AttributeType::Timestamp)
                continue;
            std::span<const TimestampIndex::Entry> within = timestampIndex(entity, attribute).entries();
            for (const Predicate::TimeBound &each : bounds)
                if (sameKey(each))
                    within = each.lower ? TimestampIndex::from(within, each.time, each.inclusive)
                                        : TimestampIndex::until(within, each.time, each.inclusive);
            if (within.size() < (best ? best->size() : fewerThan))
                best = within;
        }
        return best;
    }

    // The index of a timestamp attribute, built from the live objects the first time it is asked for.
    const TimestampIndex &timestampIndex(const EntityObjects &entity, int attribute) const
    {
        const std::pair<std::size_t, int> key{std::size_t(&entity - entities.data()), attribute};
        auto it = timestampIndexes.find(key);
        if (it == timestampIndexes.end()) {
            std::vector<TimestampIndex::Entry> entries;
            forEachLive(entity, nullptr, [&](ManagedObject *object) {
                if (const Timestamp *time
                    = std::get_if<Timestamp>(&object->attributes_[std::size_t(attribute)]))
                    entries.push_back({*time, object->storeId_, object});
            });
            it = timestampIndexes.emplace(key, TimestampIndex(std::move(entries))).first;
        }
        return it->second;
    }

    // Takes a deleted object out of every index of its entity.
    void removeFromIndexes(const ManagedObject &object)
    {
        const std::size_t entityIndex = indexOf(object.entity());
        for (auto &[key, index] : timestampIndexes)
            if (key.first == entityIndex)
                if (const Timestamp *time
                    = std::get_if<Timestamp>(&object.attributes_[std::size_t(key.second)]))
                    index.remove(*time, object.storeId_);
    }

    template <typename Visit>
    void forEachLive(const EntityObjects &entity, const Predicate *predicate, Visit visit) const
    {
        // A scan over a large store waits on memory, not on the predicate: each object's values lie
        // in blocks of their own. Asking for the blocks of objects a few steps ahead overlaps
        // those waits (first the object, then, once it has arrived, the values the predicate reads).
        // Without a predicate no value is read here, and asking for them would only crowd out what
        // the caller reads next.
        const std::vector<std::unique_ptr<ManagedObject>> &objects = entity.objects;
        const std::size_t n = objects.size();
        std::optional<PredicateScan> scan;
        std::optional<StoredSlots> read;
        if (predicate) {
            scan.emplace(*predicate);
            read.emplace(*entity.entityClass.description, *predicate);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (i + 16 < n)
                __builtin_prefetch(objects[i + 16].get());
            if (read && i + 8 < n)
                read->prefetch(*objects[i + 8]);
            ManagedObject *object = objects[i].get();
            if (!isGone(object) && (!scan || scan->matches(*object)))
                visit(object);
        }
    }

    // The stored attributes and links of one entity that a predicate reads on each object.
    struct StoredSlots {
        std::vector<std::size_t> attributes;
        std::vector<std::size_t> links;

        StoredSlots(const EntityDescription &entity, const Predicate &predicate)
        {
            for (std::string_view key : predicate.keysRead()) {
                if (int index = entity.attributeIndex(key); index >= 0)
                    attributes.push_back(std::size_t(index));
                else if (int link = entity.relationshipIndex(key); link >= 0)
                    links.push_back(std::size_t(link));
            }
        }

        void prefetch(const ManagedObject &object) const
        {
            for (std::size_t index : attributes)
                prefetchRange(&object.attributes_[index], sizeof(Value));
            for (std::size_t index : links)
                prefetchRange(&object.links_[index], sizeof(ManagedObject::Link));
        }
    };

    Status load();
    void link(ManagedObject *source, int relationshipIndex, ManagedObject *target);
    void nullifyReferencesTo(ManagedObject *object);
    void runWillSaveHooks();
    std::vector<std::unique_ptr<ManagedObject>> releaseGoneObjects();
};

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
            if (EntityObjects *destination = entity(relationship.destinationEntity))
                destination->inverselessReferences.emplace_back(source, int(r));
        }
    }
    for (EntityObjects &source : entities) {
        for (const RelationshipDescription &relationship : source.entityClass.description->relationships) {
            RelationshipEnd end{entities.size(), -1, false};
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
    if (relationship.toMany)
        link.many.push_back(target);
    else
        link.one = target;
}

Status ObjectContext::State::load()
{
    std::vector<const EntityDescription *> descriptions;
    for (const EntityObjects &entity : entities)
        descriptions.push_back(entity.entityClass.description);
    if (Status attached = store->attach(descriptions); !attached)
        return attached;

    // Rows come in id order. Ids are usually 1..n without gaps, so the position is tried first;
    // the search runs over the ids alone, never touching the objects.
    std::vector<std::vector<std::int64_t>> idsOf(entities.size());
    auto find = [&](std::size_t entityIndex, std::int64_t id) -> ManagedObject * {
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
        return entities[entityIndex].objects[position].get();
    };
    auto linkToOne = [&](ManagedObject *source, const RelationshipEnd &end, int relationshipIndex,
                         std::int64_t targetId) {
        // A link to a row that no longer exists reads as no link.
        ManagedObject *target = find(end.destination, targetId);
        if (!target)
            return;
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
        Status read = store->readObjects(e, [&](const StoredRow &row) {
            std::unique_ptr<ManagedObject> object = entity.entityClass.create();
            object->storeId_ = row.id();
            for (std::size_t a = 0; a < description.attributes.size(); ++a)
                if (Value value = row.attribute(int(a)); !isAbsent(value))
                    object->attributes_[a] = std::move(value);
            for (int r : toOneIndexes) {
                const std::int64_t target = row.toOneId(r);
                const RelationshipEnd &end = entity.ends[std::size_t(r)];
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
        if (!idsOf[e].empty())
            entity.nextId = idsOf[e].back() + 1;
    }
    for (const PendingToOne &link : pending)
        linkToOne(link.source, *link.end, link.relationshipIndex, link.targetId);
    return store->readLinks([&](const StoredLink &stored) {
        const RelationshipEnd &end = entities[stored.entityIndex].ends[std::size_t(stored.relationshipIndex)];
        ManagedObject *source = find(stored.entityIndex, stored.sourceId);
        ManagedObject *target = find(end.destination, stored.targetId);
        if (!source || !target)
            return;
        link(source, stored.relationshipIndex, target);
        if (end.inverse >= 0)
            link(target, end.inverse, source);
    });
}

void ObjectContext::State::nullifyReferencesTo(ManagedObject *object)
{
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
            const std::vector<ManagedObject *> targets = object->toMany(int(r));
            for (ManagedObject *target : targets)
                object->removeFromMany(int(r), target);
        } else {
            object->setToOne(int(r), nullptr);
        }
    }
}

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

std::vector<std::unique_ptr<ManagedObject>> ObjectContext::State::releaseGoneObjects()
{
    std::vector<std::unique_ptr<ManagedObject>> gone;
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
    if (!store)
        return inMemory(entities);
    std::unique_ptr<ObjectContext> context(new ObjectContext);
    context->state_ = std::make_unique<State>(entities);
    context->state_->store = std::move(store);
    if (Status loaded = context->state_->load(); !loaded)
        return loaded.error();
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
    std::unique_ptr<ManagedObject> created = entity->entityClass.create();
    ManagedObject *object = created.get();
    object->context_ = this;
    object->storeId_ = entity->nextId++;
    entity->objects.push_back(std::move(created));
    state_->inserted.add(object);
    object->awakeFromInsert();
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
    if (sortKeys.empty() || result.size() < 2)
        return result;

    // Each key is read once per object, not once per comparison.
    std::vector<QByteArray> paths;
    for (const SortDescriptor &key : sortKeys)
        paths.push_back(key.keyPath.toUtf8());
    const std::size_t width = sortKeys.size();
    std::vector<Value> keys;
    keys.reserve(result.size() * width);
    for (ManagedObject *object : result)
        for (const QByteArray &path : paths)
            keys.push_back(
                object->valueForKeyPath(std::string_view(path.constData(), std::size_t(path.size()))));

    std::vector<std::size_t> order(result.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < width; ++k) {
            int c = ValueOrdering::compare(
                keys[a * width + k], keys[b * width + k], sortKeys[k].caseInsensitive);
            if (c != 0)
                return sortKeys[k].ascending ? c < 0 : c > 0;
        }
        return false;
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
    if (!object || object->context_ != this || state_->isGone(object))
        return;
    state_->removeFromIndexes(*object);
    if (state_->inserted.contains(object)) {
        state_->inserted.remove(object);
        state_->discarded.add(object);
    } else {
        state_->updated.remove(object);
        state_->deleted.add(object);
    }
    // Every delete rule is nullify: the objects on the other side lose the link and stay.
    state_->nullifyReferencesTo(object);
}

bool ObjectContext::hasChanges() const
{
    return !state_->inserted.empty() || !state_->updated.empty() || !state_->deleted.empty();
}

void ObjectContext::setSavesDeferred(bool deferred)
{
    state_->savesDeferred = deferred;
}

Status ObjectContext::save()
{
    State &s = *state_;
    if (s.savesDeferred)
        return success();
    if (!hasChanges()) {
        s.releaseGoneObjects();
        s.discarded.take();
        return success();
    }
    s.runWillSaveHooks();
    if (s.store) {
        const StoreChanges changes{s.inserted.objects(), s.updated.objects(), s.deleted.objects()};
        if (Status written = s.store->write(changes); !written)
            return written;
    }
    // Deleted objects stay alive until the observers have seen them.
    const std::vector<std::unique_ptr<ManagedObject>> gone = s.releaseGoneObjects();
    s.discarded.take();
    const SaveNotification notification{s.inserted.take(), s.updated.take(), s.deleted.take()};
    const auto observers = s.observers;
    for (const auto &[token, observer] : observers)
        observer(notification);
    return success();
}

ObjectContext::Token ObjectContext::addDidSaveObserver(SaveObserver observer)
{
    const Token token = state_->nextToken++;
    state_->observers.emplace_back(token, std::move(observer));
    return token;
}

void ObjectContext::removeDidSaveObserver(Token token)
{
    std::erase_if(state_->observers, [token](const auto &entry) { return entry.first == token; });
}

void ObjectContext::valueWillChange(
    ManagedObject *object, int attributeIndex, const Value &from, const Value &to)
{
    State &s = *state_;
    if (s.timestampIndexes.empty() || object->context_ != this || s.isGone(object))
        return;
    auto it = s.timestampIndexes.find({s.indexOf(object->entity()), attributeIndex});
    if (it == s.timestampIndexes.end())
        return;
    if (const Timestamp *time = std::get_if<Timestamp>(&from))
        it->second.remove(*time, object->storeId_);
    if (const Timestamp *time = std::get_if<Timestamp>(&to))
        it->second.add({*time, object->storeId_, object});
}

void ObjectContext::objectDidChange(ManagedObject *object)
{
    if (object->context_ != this || state_->inserted.contains(object) || state_->isGone(object))
        return;
    state_->updated.add(object);
}
