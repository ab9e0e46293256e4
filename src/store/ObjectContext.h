#pragma once

#include "store/ManagedObject.h"
#include "store/Value.h"
#include "util/Result.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class Predicate;
class PersistentStore;

// How the context makes an object of an entity: the description and a factory of the model's class.
struct EntityClass {
    const EntityDescription *description;
    std::function<std::unique_ptr<ManagedObject>()> create;
};

struct SortDescriptor {
    QString keyPath;
    bool ascending = true;
    // Texts compared case-insensitively (localised), as lists sorted by name expect.
    bool caseInsensitive = false;
};

// What one save wrote, announced to did-save observers after the commit.
struct SaveNotification {
    std::vector<ManagedObject *> inserted;
    std::vector<ManagedObject *> updated;
    std::vector<ManagedObject *> deleted;
};

// The object graph of one store, all of it in memory. Inserts, changes and deletes stay pending
// until save(), which writes them in one transaction of the persistent store. Without a persistent
// store the context lives in memory only (tests of the model).
class ObjectContext {
public:
    using SaveObserver = std::function<void(const SaveNotification &)>;
    // Told of every insert and delete as it happens, before any save (lists follow their context).
    enum class ContentChange { inserted, deleted };
    using ContentObserver = std::function<void(ContentChange change, ManagedObject *object)>;
    using SaveResultObserver = std::function<void(const Status &)>;
    using Token = std::uint64_t;

    // Loads every object of the store. `entities` lists every entity the store may hold.
    static Result<std::unique_ptr<ObjectContext>> open(
        std::span<const EntityClass> entities, std::unique_ptr<PersistentStore> store);
    static std::unique_ptr<ObjectContext> inMemory(std::span<const EntityClass> entities);
    ~ObjectContext();

    // A new object of the entity, already part of the context; its insertion hook has run.
    ManagedObject *insertNewObject(std::string_view entityName);

    // Objects of the entity (pending deletions excluded) for which the predicate holds (all when
    // null), in the order of the sort keys (the first key decides first).
    std::vector<ManagedObject *> fetch(std::string_view entityName, const Predicate *predicate = nullptr,
        std::span<const SortDescriptor> sortKeys = {}) const;
    std::size_t count(std::string_view entityName, const Predicate *predicate = nullptr) const;

    // Removes the object from the graph: its relationships are cleared (the other sides follow),
    // and it is deleted from the store at the next save.
    void deleteObject(ManagedObject *object);

    bool hasChanges() const;

    // While deferred, save() writes nothing and runs no hooks: every change stays pending until the
    // first save after deferral ends. A caller that runs several operations which each save (the
    // command-line program, one command at a time) writes them all in one transaction this way.
    void setSavesDeferred(bool deferred);

    // Runs the will-save hooks, writes every pending insert, change and delete in one transaction,
    // then tells the did-save observers. On failure nothing is written and the changes stay pending;
    // a pending object with a text longer than ValueLimits::maxTextLength fails the save
    // (StoreErrors::TextTooLong) before anything is written.
    Status save();

    Token addDidSaveObserver(SaveObserver observer);
    void removeDidSaveObserver(Token token);
    Token addContentObserver(ContentObserver observer);
    void removeContentObserver(Token token);
    // Told the outcome of every save that is not deferred, after the did-save observers of one that
    // wrote: the program learns of a failed save wherever it was asked for, and of the next one that
    // goes through.
    Token addSaveResultObserver(SaveResultObserver observer);
    void removeSaveResultObserver(Token token);

    // Objects call this when a stored value of theirs changed.
    void objectDidChange(ManagedObject *object);
    // Objects call this before a stored attribute changes, announced or not.
    void valueWillChange(ManagedObject *object, int attributeIndex, const Value &from, const Value &to);

private:
    ObjectContext();
    Status writePendingChanges();
    struct State;
    std::unique_ptr<State> state_;
};
