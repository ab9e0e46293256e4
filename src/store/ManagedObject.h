#pragma once

#include "store/EntityDescription.h"
#include "store/Value.h"
#include "util/KeyObservable.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class ObjectContext;

// One object of the store: its stored attributes and relationships, kept in memory for the life of
// its context. Relationship setters keep the inverse side in step. Every change of a stored value
// marks the object as changed in its context and is announced to observers under the key's name.
class ManagedObject : public KeyObservable {
public:
    explicit ManagedObject(const EntityDescription &entity);
    ~ManagedObject() override;

    const EntityDescription &entity() const { return *entity_; }
    std::string_view entityName() const { return entity_->name; }
    ObjectContext *context() const { return context_; }

    // Stored attributes, by their index in entity().attributes.
    const Value &primitiveValue(int attributeIndex) const { return attributes_[std::size_t(attributeIndex)]; }
    void setPrimitiveValue(int attributeIndex, Value value);

    // Relationships, by their index in entity().relationships. An absent to-one is nullptr.
    ManagedObject *toOne(int relationshipIndex) const;
    const std::vector<ManagedObject *> &toMany(int relationshipIndex) const;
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

    // A stored attribute or to-one relationship of that name; nothing when the key is not stored.
    std::optional<Value> storedValue(std::string_view key) const;

    struct Link {
        ManagedObject *one = nullptr;
        std::vector<ManagedObject *> many;
    };

    void didChange(std::string_view key);
    // Changes this side of a relationship only; the public setters call it for both sides.
    void linkOneSide(int relationshipIndex, ManagedObject *target);
    void unlinkOneSide(int relationshipIndex, ManagedObject *target);
    int inverseIndexOf(int relationshipIndex, const ManagedObject &target) const;

    const EntityDescription *entity_;
    ObjectContext *context_ = nullptr;
    std::vector<Value> attributes_;
    std::vector<Link> links_;
    std::int64_t storeId_ = 0;
};
