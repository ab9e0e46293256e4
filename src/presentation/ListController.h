#pragma once

#include "store/ObjectContext.h"
#include "store/predicate/Predicate.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The objects of one entity as a list shows them: every live object of the entity in the context,
// filtered by a predicate and sorted by sort keys, with a selection. Inserts and deletes of the
// context reach the list as they happen, before any save. The list re-arranges when its content,
// predicate or sort keys change; a changed attribute leaves the order alone until one of those
// changes, so a row does not jump away while the user edits it.
//
// A deleted object leaves the list at once (it is freed after the next save). An inserted object
// is arranged once its creator has set its values: at the next read of the list, or when the event
// loop next runs, whichever comes first; the observer hears of it then.
class ListController {
public:
    static constexpr std::size_t noSelection = std::numeric_limits<std::size_t>::max();
    // What the observer hears of: the listed objects or their order changed (which may move the
    // selection too), or only the selection did. What is computed over the whole list follows the
    // first alone.
    enum class Change { arrangement, selection };
    using Observer = std::function<void(Change)>;

    ListController(ObjectContext &context, std::string entityName);
    ~ListController();
    ListController(const ListController &) = delete;
    ListController &operator=(const ListController &) = delete;

    ObjectContext &context() const { return context_; }
    std::string_view entityName() const { return entityName_; }

    // No predicate: every object of the entity.
    void setFilterPredicate(std::optional<Predicate> predicate);
    const std::optional<Predicate> &filterPredicate() const { return predicate_; }
    void setSortDescriptors(std::vector<SortDescriptor> sortKeys);
    // Both at once, arranged once: a large list is sorted once, not twice.
    void setFilterPredicateAndSortDescriptors(
        std::optional<Predicate> predicate, std::vector<SortDescriptor> sortKeys);
    const std::vector<SortDescriptor> &sortDescriptors() const { return sortKeys_; }

    const std::vector<ManagedObject *> &arrangedObjects() const;
    // Counts the changes of which objects the list holds: equal numbers mean the same objects,
    // perhaps in another order, so what was summed over the list may be kept.
    std::uint64_t contentNumber() const;

    // The arranged index of the first selected object; noSelection when nothing is selected.
    std::size_t selectionIndex() const;
    // The selected objects in arranged order.
    std::vector<ManagedObject *> selectedObjects() const;
    // An index past the end selects nothing.
    void setSelectionIndex(std::size_t index);
    // Objects that the list does not show are left out of the selection.
    void setSelectedObjects(std::span<ManagedObject *const> objects);
    // Deletes the selected objects from the context (they leave the list at once); nothing is saved.
    void removeSelectedObjects();

    // Told after every re-arrangement and every change of the selection, and which it was.
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    // A new order alone (sameObjects) keeps the content number.
    void rearrange(bool sameObjects = false) const;
    void arrangeIfDue() const;
    void contentChanged(ObjectContext::ContentChange change, ManagedObject *object);
    void dropDeleted(ManagedObject *object);
    void tellObserver(Change change) const;

    ObjectContext &context_;
    std::string entityName_;
    ObjectContext::Token contentToken_;
    std::optional<Predicate> predicate_;
    std::vector<SortDescriptor> sortKeys_;
    // Arranged on demand (at the first read, and after an insert), hence mutable.
    mutable std::vector<ManagedObject *> arranged_;
    // Indexes into arranged_, ascending.
    mutable std::vector<std::size_t> selection_;
    mutable std::uint64_t contentNumber_ = 0;
    // A new list is arranged when first read: its owner usually sets a predicate first, and a
    // list of every record would be arranged for nothing.
    mutable bool arrangementDue_ = true;
    bool observerQueued_ = false;
    Observer observer_;
    // Receives the queued arrangement of inserts; gone with the list, so nothing runs after it.
    QObject queue_;
};
