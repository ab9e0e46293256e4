#pragma once

// The insides of ObjectContext, shared by its source files: ObjectContext.cpp (loading, saving,
// fetching) and NarrowedSearch.cpp (fetches that start from a link or an index).

#include "store/ObjectArena.h"
#include "store/ObjectContext.h"
#include "store/PendingSet.h"
#include "store/PersistentStore.h"
#include "store/TimestampIndex.h"
#include "store/predicate/Predicate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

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
    std::vector<OwnedObject> objects;
    std::int64_t nextId = 1;
    // Relationships without an inverse that point at this entity: (entity index, relationship).
    std::vector<std::pair<std::size_t, int>> inverselessReferences;
};

// Asks for every cache line that the bytes touch.
inline void prefetchRange(const void *begin, std::size_t bytes)
{
    constexpr std::uintptr_t line = 64;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin);
    for (std::uintptr_t address = first & ~(line - 1); address < first + bytes; address += line)
        __builtin_prefetch(reinterpret_cast<const void *>(address));
}

struct ObjectContext::State {
    // Declared before the objects, so that it outlives them.
    ObjectArena arena;
    std::vector<EntityObjects> entities;
    std::unique_ptr<PersistentStore> store;

    PendingSet inserted;
    PendingSet updated;
    PendingSet deleted;
    // Inserted and deleted again before any save: never written, freed at the next save.
    PendingSet discarded;

    // Built when a fetch asks for one the second time: (entity, attribute) to the index of that
    // attribute, and the indexes asked for once.
    mutable std::map<std::pair<std::size_t, int>, TimestampIndex> timestampIndexes;
    mutable std::set<std::pair<std::size_t, int>> timestampIndexesAskedFor;

    std::vector<std::pair<Token, SaveObserver>> observers;
    std::vector<std::pair<Token, ContentObserver>> contentObservers;
    std::vector<std::pair<Token, SaveResultObserver>> resultObservers;
    Token nextToken = 1;
    bool savesDeferred = false;

    explicit State(std::span<const EntityClass> classes);

    EntityObjects *entity(std::string_view name);
    // A new object of the entity in the arena, with slots for the attributes in `valueSlots`.
    OwnedObject makeObject(const EntityObjects &entity, std::uint32_t valueSlots = ~std::uint32_t(0));
    std::size_t indexOf(const EntityDescription &description) const;

    bool isGone(ManagedObject *object) const
    {
        return (!deleted.empty() && deleted.contains(object))
            || (!discarded.empty() && discarded.contains(object));
    }

    // Every live object that matches, in the context's order: the candidates that a link or an index
    // leaves when a test narrows the search enough (the records of the jobs whose client has that
    // name, the records of a month), else every object.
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

    // Candidates through a link or an index (NarrowedSearch.cpp). A start through a link: the
    // objects one link test accepts, and how many objects link to them.
    struct LinkStart {
        std::vector<ManagedObject *> accepted;
        int inverse;
        std::size_t linkedCount;
    };
    std::optional<std::vector<ManagedObject *>> narrowedCandidates(
        const EntityObjects &entity, const Predicate &predicate) const;
    std::optional<LinkStart> bestLinkStart(
        const EntityObjects &entity, const Predicate &predicate, std::size_t fewerThan) const;
    std::optional<std::span<const TimestampIndex::Entry>> bestTimeRange(
        const EntityObjects &entity, const Predicate &predicate, std::size_t fewerThan) const;
    const TimestampIndex *timestampIndex(const EntityObjects &entity, int attribute) const;
    void removeFromIndexes(const ManagedObject &object);

    template <typename Visit>
    void forEachLive(const EntityObjects &entity, const Predicate *predicate, Visit visit) const
    {
        // A scan over a large store waits on memory, not on the predicate: an object's values lie
        // several cache lines past its start. Asking for the objects a few steps ahead overlaps
        // those waits (first the object, then, once it has arrived, the values the predicate reads).
        // Without a predicate no value is read here, and asking for them would only crowd out what
        // the caller reads next.
        const std::vector<OwnedObject> &objects = entity.objects;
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
                if (const Value *slot = object.valueSlot(int(index)))
                    prefetchRange(slot, sizeof(Value));
            for (std::size_t index : links)
                prefetchRange(&object.links_[index], sizeof(ManagedObject::Link));
        }
    };

    // Attaches the store and loads every object in one read of the file.
    Status load();
    class MissingTargets;
    Status loadRows(MissingTargets &missing);
    void link(ManagedObject *source, int relationshipIndex, ManagedObject *target);
    void nullifyReferencesTo(ManagedObject *object);
    void runWillSaveHooks();
    void announceContentChange(ContentChange change, ManagedObject *object) const;
    std::vector<OwnedObject> releaseGoneObjects();
};
