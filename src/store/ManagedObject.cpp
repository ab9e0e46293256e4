/*
 * Implements store objects whose attribute values and relationship links live in one block laid
 * out from their EntityDescription: a Link per relationship, a target list per to-many
 * relationship, then one Value per attribute whose bit is set in a slot mask. While a Placement is
 * live on the thread, the first ManagedObject created with new shares one arena piece with its
 * block; otherwise the block comes from the heap, and destroy() returns each the way it came.
 * Setters report to the object context and go through didChange(), and relationship setters keep
 * both ends of an inverse in step.
 */
#include "store/ManagedObject.h"

#include "store/ObjectArena.h"
#include "store/ObjectContext.h"
#include "util/Clock.h"

#include <QUuid>

#include <algorithm>
#include <cassert>
#include <new>
#include <utility>

namespace {
// An entity without one of these attributes skips the step that uses it.
constexpr std::string_view uniqueIdentifierKey = "uniqueIdentifier";
constexpr std::string_view changedDateKey = "changedDate";

using Targets = std::vector<ManagedObject *>;

std::size_t toManyCount(const EntityDescription &entity)
{
    return std::size_t(std::count_if(entity.relationships.begin(), entity.relationships.end(),
        [](const RelationshipDescription &relationship) { return relationship.toMany; }));
}

constexpr std::size_t roundedUp(std::size_t bytes, std::size_t alignment)
{
    return (bytes + alignment - 1) / alignment * alignment;
}
} // namespace

// Each Placement pushes itself here and its destructor restores the one it replaced, so placements
// must end in the reverse order of their start.
thread_local ManagedObject::Placement *ManagedObject::Placement::current_ = nullptr;
const Value ManagedObject::absentValue;

// The storage is the links, the lists of the to-many links, then the value slots.
static_assert(alignof(Value) <= alignof(std::max_align_t) && alignof(Targets) <= sizeof(void *)
    && alignof(Value) <= sizeof(void *));

// The mask drops bits above the entity's attribute count: all ones for an entity of 3 attributes
// becomes 0b111.
ManagedObject::Placement::Placement(
    ObjectArena &arena, const EntityDescription &entity, std::uint32_t valueSlots)
    : arena_(arena)
    , entity_(entity)
    , valueSlots_(valueSlots & everyAttribute(entity))
    , outer_(current_)
{
    current_ = this;
}

ManagedObject::Placement::~Placement()
{
    current_ = outer_;
}

void *ManagedObject::operator new(std::size_t bytes)
{
    Placement *placement = Placement::current_;
    // With no placement, or once this placement has handed out its piece, new uses the heap, so
    // only the first object created under a placement lands in the arena.
    if (!placement || placement->piece_)
        return ::operator new(bytes);
    // The object size is rounded up so the block after it is aligned: with an alignment of 16, 72
    // bytes become 80.
    const std::size_t objectBytes = roundedUp(bytes, alignof(std::max_align_t));
    placement->pieceBytes_ = objectBytes + storageBytes(placement->entity_, placement->valueSlots_);
    placement->piece_ = static_cast<std::byte *>(
        placement->arena_.allocate(placement->pieceBytes_, alignof(std::max_align_t)));
    placement->storage_ = placement->piece_ + objectBytes;
    return placement->piece_;
}

void ManagedObject::operator delete(void *memory)
{
    // Only a constructor that fails gives a piece of an arena back this way; the arena keeps it.
    if (const Placement *placement = Placement::current_; placement && memory == placement->piece_)
        return;
    ::operator delete(memory);
}

ManagedObject::ManagedObject(const EntityDescription &entity)
    : entity_(&entity)
{
    assert(entity.attributes.size() <= maxAttributes);
    std::byte *storage = nullptr;
    std::uint32_t valueSlots = everyAttribute(entity);
    // The block is taken only when this object is the one operator new just placed, found by its
    // address lying in the piece's object part.
    if (Placement *placement = Placement::current_; placement && placement->storage_) {
        const auto *self = reinterpret_cast<const std::byte *>(this);
        if (self >= placement->piece_ && self < placement->storage_) {
            // pieceBytes_ tells destroy() to retire the piece, even when the block below is not
            // taken.
            pieceBytes_ = std::uint32_t(placement->pieceBytes_);
            // A block sized for the placement's entity cannot serve another entity, which gets a
            // heap block instead; clearing storage_ keeps any later constructor from taking it
            // again.
            if (&entity == &placement->entity_) {
                storage = std::exchange(placement->storage_, nullptr);
                valueSlots = placement->valueSlots_;
            }
        }
    }
    if (!storage) {
        storage = static_cast<std::byte *>(::operator new(storageBytes(entity, valueSlots)));
        ownsStorage_ = true;
    }
    initializeStorage(storage, valueSlots);
}

// 3 attributes give 0b111; at maxAttributes or more every bit is set instead of shifting by the
// count.
std::uint32_t ManagedObject::everyAttribute(const EntityDescription &entity)
{
    const std::size_t count = std::min(entity.attributes.size(), maxAttributes);
    return count == maxAttributes ? ~std::uint32_t(0) : (std::uint32_t(1) << count) - 1;
}

std::size_t ManagedObject::storageBytes(const EntityDescription &entity, std::uint32_t valueSlots)
{
    // For 2 relationships, one of them to-many, and a 3-bit mask: 2 Links, 1 target list and 3
    // Values.
    return entity.relationships.size() * sizeof(Link) + toManyCount(entity) * sizeof(Targets)
        + countBits(valueSlots) * sizeof(Value);
}

void ManagedObject::initializeStorage(std::byte *storage, std::uint32_t valueSlots)
{
    // Must match storageBytes(): links, then a list per to-many relationship in relationship
    // order, then the values in attribute order.
    links_ = reinterpret_cast<Link *>(storage);
    auto *lists = reinterpret_cast<Targets *>(links_ + entity_->relationships.size());
    for (std::size_t r = 0; r < entity_->relationships.size(); ++r) {
        if (entity_->relationships[r].toMany)
            links_[r].many = new (lists++) Targets();
        else
            links_[r].one = nullptr;
    }
    values_ = reinterpret_cast<Value *>(lists);
    valueSlots_ = valueSlots;
    std::uninitialized_default_construct_n(values_, countBits(valueSlots));
}

void ManagedObject::makeEveryValueSlot()
{
    const std::size_t count = entity_->attributes.size();
    // Each existing value moves to its attribute's place: with mask 0b101 the two values go to
    // slots 0 and 2, and slot 1 is default.
    auto *every = static_cast<Value *>(::operator new(count * sizeof(Value)));
    Value *from = values_;
    for (std::size_t a = 0; a < count; ++a) {
        if (valueSlots_ & (std::uint32_t(1) << a))
            new (every + a) Value(std::move(*from++));
        else
            new (every + a) Value();
    }
    const std::size_t had = countBits(valueSlots_);
    std::destroy_n(values_, had);
    // The old values go back the way they came: a grown array is freed, an arena block returns its
    // value part to the arena, and a heap block keeps it until the destructor frees the whole
    // block.
    if (ownsValues_)
        ::operator delete(values_);
    else if (!ownsStorage_)
        ObjectArena::retire(values_, had * sizeof(Value));
    values_ = every;
    valueSlots_ = everyAttribute(*entity_);
    ownsValues_ = true;
}

void ManagedObject::prefetchStorage() const
{
    __builtin_prefetch(links_);
    const auto *begin = reinterpret_cast<const std::byte *>(values_);
    const std::byte *end = begin + countBits(valueSlots_) * sizeof(Value);
    for (const std::byte *line = begin; line < end; line += 64)
        __builtin_prefetch(line);
}

ManagedObject::~ManagedObject()
{
    // The lists and values were built in place, so they are destroyed by hand; an arena block goes
    // back with its piece in destroy().
    for (std::size_t r = 0; r < entity_->relationships.size(); ++r)
        if (entity_->relationships[r].toMany)
            std::destroy_at(links_[r].many);
    std::destroy_n(values_, countBits(valueSlots_));
    if (ownsValues_)
        ::operator delete(values_);
    if (ownsStorage_)
        ::operator delete(links_);
}

void ManagedObject::destroy(ManagedObject *object)
{
    if (!object)
        return;
    // pieceBytes_ is zero unless the constructor found the object in an arena piece.
    if (object->pieceBytes_ == 0) {
        delete object;
        return;
    }
    // The piece begins where the complete object does.
    auto *piece = static_cast<std::byte *>(dynamic_cast<void *>(object));
    const std::size_t bytes = object->pieceBytes_;
    object->~ManagedObject();
    ObjectArena::retire(piece, bytes);
}

void ManagedObject::setPrimitiveValue(int attributeIndex, Value value)
{
    // An equal value changes nothing and reports nothing.
    if (primitiveValue(attributeIndex) == value)
        return;
    setPrimitiveValueQuietly(attributeIndex, std::move(value));
    didChange(entity_->attributes[std::size_t(attributeIndex)].name);
}

void ManagedObject::setPrimitiveValueQuietly(int attributeIndex, Value value)
{
    Value *slot = valueSlot(attributeIndex);
    // Storing an absent value where there is no slot does nothing; any other value first grows the
    // storage to a slot per attribute.
    if (!slot) {
        if (isAbsent(value))
            return;
        makeEveryValueSlot();
        slot = valueSlot(attributeIndex);
    }
    // The context sees the old and the new value before the slot is overwritten; no didChange()
    // follows here.
    if (context_)
        context_->valueWillChange(this, attributeIndex, *slot, value);
    *slot = std::move(value);
}

int ManagedObject::inverseIndexOf(int relationshipIndex, const ManagedObject &target) const
{
    // -1 when no inverse is named or the target's entity lacks it; callers then change only this
    // side.
    const std::string_view inverse = entity_->relationships[std::size_t(relationshipIndex)].inverseName;
    return inverse.empty() ? -1 : target.entity_->relationshipIndex(inverse);
}

void ManagedObject::linkOneSide(int relationshipIndex, ManagedObject *target)
{
    Link &link = links_[std::size_t(relationshipIndex)];
    if (entity_->relationships[std::size_t(relationshipIndex)].toMany) {
        // A target already present, or already absent, returns without didChange().
        if (std::find(link.many->begin(), link.many->end(), target) != link.many->end())
            return;
        link.many->push_back(target);
    } else {
        if (link.one == target)
            return;
        link.one = target;
    }
    didChange(entity_->relationships[std::size_t(relationshipIndex)].name);
}

void ManagedObject::unlinkOneSide(int relationshipIndex, ManagedObject *target)
{
    Link &link = links_[std::size_t(relationshipIndex)];
    if (entity_->relationships[std::size_t(relationshipIndex)].toMany) {
        auto it = std::find(link.many->begin(), link.many->end(), target);
        if (it == link.many->end())
            return;
        link.many->erase(it);
    } else {
        if (link.one != target)
            return;
        link.one = nullptr;
    }
    didChange(entity_->relationships[std::size_t(relationshipIndex)].name);
}

void ManagedObject::setToOne(int relationshipIndex, ManagedObject *target)
{
    // The old partner is detached on both ends before addToMany() attaches the new one, which it
    // also does for to-one links.
    ManagedObject *old = toOne(relationshipIndex);
    if (old == target)
        return;
    if (old) {
        if (int inverse = inverseIndexOf(relationshipIndex, *old); inverse >= 0)
            old->unlinkOneSide(inverse, this);
        unlinkOneSide(relationshipIndex, old);
    }
    if (target)
        addToMany(relationshipIndex, target);
}

void ManagedObject::addToMany(int relationshipIndex, ManagedObject *target)
{
    if (!target)
        return;
    const int inverse = inverseIndexOf(relationshipIndex, *target);
    // A to-one side that points elsewhere lets go of its old partner first, on both ends.
    if (!entity_->relationships[std::size_t(relationshipIndex)].toMany) {
        if (ManagedObject *old = toOne(relationshipIndex); old && old != target) {
            if (int oldInverse = inverseIndexOf(relationshipIndex, *old); oldInverse >= 0)
                old->unlinkOneSide(oldInverse, this);
        }
    }
    // When the target's to-one inverse holds another object, that object drops the target first.
    // For one-to-one pairs A–B and C–D, linking A to D leaves B and C without a partner.
    if (inverse >= 0 && !target->entity_->relationships[std::size_t(inverse)].toMany) {
        if (ManagedObject *theirs = target->toOne(inverse); theirs && theirs != this) {
            if (int theirInverse = target->inverseIndexOf(inverse, *theirs); theirInverse >= 0)
                theirs->unlinkOneSide(theirInverse, target);
        }
    }
    linkOneSide(relationshipIndex, target);
    if (inverse >= 0)
        target->linkOneSide(inverse, this);
}

void ManagedObject::removeFromMany(int relationshipIndex, ManagedObject *target)
{
    if (!target)
        return;
    // Also clears a to-one link, but only when it holds target.
    unlinkOneSide(relationshipIndex, target);
    if (int inverse = inverseIndexOf(relationshipIndex, *target); inverse >= 0)
        target->unlinkOneSide(inverse, this);
}

Value ManagedObject::value(std::string_view key) const
{
    if (std::optional<Value> stored = storedValue(key))
        return *stored;
    return std::monostate{};
}

std::optional<Value> ManagedObject::storedValue(std::string_view key) const
{
    if (int index = entity_->attributeIndex(key); index >= 0)
        return primitiveValue(index);
    // A to-many relationship gives no Value here, like an unknown key; an empty to-one link gives
    // the empty Value.
    if (int index = entity_->relationshipIndex(key);
        index >= 0 && !entity_->relationships[std::size_t(index)].toMany) {
        if (ManagedObject *target = links_[std::size_t(index)].one)
            return Value(target);
        return Value(std::monostate{});
    }
    return std::nullopt;
}

Value ManagedObject::valueForKey(std::string_view key) const
{
    if (std::optional<Value> stored = storedValue(key))
        return *stored;
    return value(key);
}

Value ManagedObject::valueForKeyPath(std::string_view keyPath) const
{
    const ManagedObject *object = this;
    for (;;) {
        const std::size_t dot = keyPath.find('.');
        if (dot == std::string_view::npos)
            return object->valueForKey(keyPath);
        // For "client.name" the link "client" is read, then "name" on its target; an empty link or
        // a non-object value ends the path with the empty Value.
        const Value link = object->valueForKey(keyPath.substr(0, dot));
        ManagedObject *const *next = std::get_if<ManagedObject *>(&link);
        if (!next || !*next)
            return std::monostate{};
        object = *next;
        keyPath.remove_prefix(dot + 1);
    }
}

bool ManagedObject::setValue(std::string_view key, Value value)
{
    if (int index = entity_->attributeIndex(key); index >= 0) {
        setPrimitiveValue(index, std::move(value));
        return true;
    }
    if (int index = entity_->relationshipIndex(key);
        index >= 0 && !entity_->relationships[std::size_t(index)].toMany) {
        // A value holding no object pointer clears the link.
        ManagedObject *const *target = std::get_if<ManagedObject *>(&value);
        setToOne(index, target ? *target : nullptr);
        return true;
    }
    return false;
}

QString ManagedObject::uniqueIdentifier() const
{
    const int index = entity_->attributeIndex(uniqueIdentifierKey);
    if (index < 0)
        return {};
    const QString *text = std::get_if<QString>(&primitiveValue(index));
    return text ? *text : QString();
}

void ManagedObject::awakeFromInsert()
{
    const int index = entity_->attributeIndex(uniqueIdentifierKey);
    // An identifier set before insert is kept; otherwise a new UUID is stored in upper case
    // without braces.
    if (index >= 0 && uniqueIdentifier().isEmpty())
        setPrimitiveValue(index, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

void ManagedObject::willSave()
{
    // Set quietly, so stamping at save does not itself go through didChange().
    if (int index = entity_->attributeIndex(changedDateKey); index >= 0)
        setPrimitiveValueQuietly(index, Clock::now());
}

void ManagedObject::didChange(std::string_view key)
{
    if (context_)
        context_->objectDidChange(this);
    announceChange(key);
}
