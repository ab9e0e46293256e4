#pragma once

#include "store/EntityDescription.h"
#include "store/Value.h"
#include "util/KeyObservable.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class ObjectArena;
class ObjectContext;

// One object of the store: its stored attributes and relationships, kept in memory for the life of
// its context. Relationship setters keep the inverse side in step. Every change of a stored value
// marks the object as changed in its context and is announced to observers under the key's name.
// The objects of a context live in its arena, each in one piece with its values and links (see
// Placement); an object made anywhere else lives on the heap and keeps its values in a block of
// its own. An object loaded from the store has room only for the values it holds (most attributes
// of most objects are absent); the first present value given to one of the others moves its values
// to a block with room for every attribute.
class ManagedObject : public KeyObservable {
public:
    explicit ManagedObject(const EntityDescription &entity);
    ~ManagedObject() override;

    static void *operator new(std::size_t bytes);
    static void operator delete(void *memory);

    // Ends an object whichever way it was made: in an arena, runs its destructor and marks its
    // piece unusable; on the heap, deletes it.
    static void destroy(ManagedObject *object);

    const EntityDescription &entity() const { return *entity_; }
    std::string_view entityName() const { return entity_->name; }
    ObjectContext *context() const { return context_; }

    // Stored attributes, by their index in entity().attributes. The reference lasts until the next
    // change of one of the object's attributes.
    const Value &primitiveValue(int attributeIndex) const
    {
        const Value *slot = valueSlot(attributeIndex);
        return slot ? *slot : absentValue;
    }
    void setPrimitiveValue(int attributeIndex, Value value);

    // Relationships, by their index in entity().relationships. An absent to-one is nullptr.
    ManagedObject *toOne(int relationshipIndex) const { return links_[std::size_t(relationshipIndex)].one; }
    const std::vector<ManagedObject *> &toMany(int relationshipIndex) const
    {
        return *links_[std::size_t(relationshipIndex)].many;
    }
    // Asks memory for the object's links and values ahead of reading them, in scans over many objects.
    void prefetchStorage() const;
    void setToOne(int relationshipIndex, ManagedObject *target);
    void addToMany(int relationshipIndex, ManagedObject *target);
    void removeFromMany(int relationshipIndex, ManagedObject *target);

    // The value of a stored or derived key. Subclasses answer their derived keys first and pass
    // everything else here, which answers stored attributes and to-one relationships by name.
    virtual Value value(std::string_view key) const;

    // The value of any key, read the quick way: stored attributes and to-one relationships straight
    // from the object, every other key through value(). Predicates and sort keys read this way, since
    // they mostly ask for stored keys and a subclass answers its derived keys first.
    Value valueForKey(std::string_view key) const;

    // Follows a dotted path through to-one relationships ("auftrag.auftraggeber.name"); a missing
    // link on the way gives absent.
    Value valueForKeyPath(std::string_view keyPath) const;

    // Sets a stored attribute or to-one relationship by name; false when the key is neither.
    bool setValue(std::string_view key, Value value);

    QString uniqueIdentifier() const;

    // Called by the context once the object is inserted: gives a new UUID when it has none.
    virtual void awakeFromInsert();
    // Called by the context before the object is written: stamps changedDate without making the
    // object changed again. Subclasses add their own checks and call this one.
    virtual void willSave();

    // The row of the object in the persistent store; 0 until it has one.
    std::int64_t storeId() const { return storeId_; }

protected:
    // Writes a stored attribute without marking the object changed or announcing anything (the
    // context still keeps its indexes in step).
    void setPrimitiveValueQuietly(int attributeIndex, Value value);

private:
    friend class ObjectContext;

    // The most attributes an entity can have: one bit each in the mask of an object's value slots.
    static constexpr std::size_t maxAttributes = 32;

    // While a placement lives on a thread, the one object that a factory makes there with a plain
    // `new` takes its memory from the arena: the object of `entity` with its links and the slots
    // of the attributes in `valueSlots` (a bit for each; bits past the entity's attributes count
    // for nothing) behind it, in one piece. The context holds one around each call of a factory.
    class Placement {
    public:
        Placement(ObjectArena &arena, const EntityDescription &entity, std::uint32_t valueSlots);
        ~Placement();
        Placement(const Placement &) = delete;
        Placement &operator=(const Placement &) = delete;

    private:
        friend class ManagedObject;
        // The placement of this thread that is waiting for its object, if any.
        static thread_local Placement *current_;
        ObjectArena &arena_;
        const EntityDescription &entity_;
        std::uint32_t valueSlots_;
        Placement *outer_;
        // The piece handed out, and the room for values and links at its end until the object's
        // constructor takes it.
        std::byte *piece_ = nullptr;
        std::size_t pieceBytes_ = 0;
        std::byte *storage_ = nullptr;
    };

    // A stored attribute or to-one relationship of that name; nothing when the key is not stored.
    std::optional<Value> storedValue(std::string_view key) const;

    // One relationship of the object: the target of a to-one (no list beside it), or the list of
    // a to-many, which lies in the object's storage behind the links.
    union Link {
        ManagedObject *one;
        std::vector<ManagedObject *> *many;
    };
    // Bytes of the links, lists and value slots of an object of the entity.
    static std::size_t storageBytes(const EntityDescription &entity, std::uint32_t valueSlots);
    static std::uint32_t everyAttribute(const EntityDescription &entity);
    void initializeStorage(std::byte *storage, std::uint32_t valueSlots);

    // The slot of an attribute; nullptr when the object has none (the value is absent). The slots
    // lie in attribute order, so an attribute's is behind those of the attributes before it.
    Value *valueSlot(int attributeIndex) const
    {
        const std::uint32_t bit = std::uint32_t(1) << attributeIndex;
        if (!(valueSlots_ & bit))
            return nullptr;
        return values_ + countBits(valueSlots_ & (bit - 1));
    }
    // The number of bits set. std::popcount is a library call on plain x86-64 (no popcnt
    // instruction), and every read of a value counts slots.
    static constexpr std::size_t countBits(std::uint32_t bits)
    {
        bits = bits - ((bits >> 1) & 0x55555555u);
        bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
        return std::size_t((((bits + (bits >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
    }
    // Gives every attribute a slot, in a block of the object's own.
    void makeEveryValueSlot();

    static const Value absentValue;

    void didChange(std::string_view key);
    // Changes this side of a relationship only; the public setters call it for both sides.
    void linkOneSide(int relationshipIndex, ManagedObject *target);
    void unlinkOneSide(int relationshipIndex, ManagedObject *target);
    int inverseIndexOf(int relationshipIndex, const ManagedObject &target) const;

    const EntityDescription *entity_;
    ObjectContext *context_ = nullptr;
    Link *links_ = nullptr;
    Value *values_ = nullptr;
    std::int64_t storeId_ = 0;
    // The bytes of the object's piece in an arena; 0 when it lives on the heap.
    std::uint32_t pieceBytes_ = 0;
    // A bit for each attribute that has a slot in values_.
    std::uint32_t valueSlots_ = 0;
    // Whether the links (and values) are a heap block of the object's own.
    bool ownsStorage_ = false;
    // Whether the values moved to a heap block of their own.
    bool ownsValues_ = false;
};

// Owns an object of a context, ending it as ManagedObject::destroy does.
struct ManagedObjectEnd {
    void operator()(ManagedObject *object) const { ManagedObject::destroy(object); }
};
using OwnedObject = std::unique_ptr<ManagedObject, ManagedObjectEnd>;
