#include "store/ObjectContextState.h"

#include <algorithm>

// The objects left by a test that every match needs, in the context's order (ids grow with it):
// those linked to an object that a link test accepts, read from the inverse lists of those
// objects, or those whose timestamp keeps the time bounds, read from the attribute's index.
// Nothing when no test leaves few enough for the detour to beat a scan of them all.
std::optional<std::vector<ManagedObject *>> ObjectContext::State::narrowedCandidates(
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

// The link test that leaves the fewest objects, if fewer than `fewerThan`.
std::optional<ObjectContext::State::LinkStart> ObjectContext::State::bestLinkStart(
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
std::optional<std::span<const TimestampIndex::Entry>> ObjectContext::State::bestTimeRange(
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
        if (attribute < 0 || description.attributes[std::size_t(attribute)].type != AttributeType::Timestamp)
            continue;
        const TimestampIndex *index = timestampIndex(entity, attribute);
        if (!index)
            continue;
        std::span<const TimestampIndex::Entry> within = index->entries();
        for (const Predicate::TimeBound &each : bounds)
            if (sameKey(each))
                within = each.lower ? TimestampIndex::from(within, each.time, each.inclusive)
                                    : TimestampIndex::until(within, each.time, each.inclusive);
        if (within.size() < (best ? best->size() : fewerThan))
            best = within;
    }
    return best;
}

// The index of a timestamp attribute, built from the live objects the second time it is asked
// for; nothing the first time. Building one costs a pass over every object and a sort, more than
// the one scan of a fetch that asks once (the records view's first show, a command of
// chronell-cli); a fetch that comes again finds it.
const TimestampIndex *ObjectContext::State::timestampIndex(const EntityObjects &entity, int attribute) const
{
    const std::pair<std::size_t, int> key{std::size_t(&entity - entities.data()), attribute};
    auto it = timestampIndexes.find(key);
    if (it == timestampIndexes.end()) {
        if (timestampIndexesAskedFor.insert(key).second)
            return nullptr;
        std::vector<TimestampIndex::Entry> entries;
        forEachLive(entity, nullptr, [&](ManagedObject *object) {
            if (const Timestamp *time = std::get_if<Timestamp>(&object->primitiveValue(attribute)))
                entries.push_back({*time, object->storeId_, object});
        });
        it = timestampIndexes.emplace(key, TimestampIndex(std::move(entries))).first;
    }
    return &it->second;
}

// Takes a deleted object out of every index of its entity.
void ObjectContext::State::removeFromIndexes(const ManagedObject &object)
{
    const std::size_t entityIndex = indexOf(object.entity());
    for (auto &[key, index] : timestampIndexes)
        if (key.first == entityIndex)
            if (const Timestamp *time = std::get_if<Timestamp>(&object.primitiveValue(key.second)))
                index.remove(*time, object.storeId_);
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
