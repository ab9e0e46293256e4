/*
 * Keeps one entity's objects fetched, filtered and sorted, with a selection stored as ascending
 * indexes into that arrangement. The arrangement is rebuilt lazily: every read passes through
 * arrangeIfDue, and setters rebuild at once. Context changes arrive through the observer
 * registered in the constructor. A delete is applied to the arrangement immediately. Any other
 * change sets arrangementDue_ and queues one event-loop call that arranges and then tells the
 * observer.
 */
#include "presentation/ListController.h"

#include <algorithm>
#include <unordered_set>

ListController::ListController(ObjectContext &context, std::string entityName)
    : context_(context)
    , entityName_(std::move(entityName))
{
    contentToken_
        = context_.addContentObserver([this](ObjectContext::ContentChange change, ManagedObject *object) {
              contentChanged(change, object);
          });
}

ListController::~ListController()
{
    // Unregisters the lambda that captures this, so the context can no longer call into a
    // destroyed list.
    context_.removeContentObserver(contentToken_);
}

void ListController::setFilterPredicate(std::optional<Predicate> predicate)
{
    predicate_ = std::move(predicate);
    rearrange();
    tellObserver(Change::arrangement);
}

void ListController::setSortDescriptors(std::vector<SortDescriptor> sortKeys)
{
    sortKeys_ = std::move(sortKeys);
    // Sort keys alone change no membership, so the content number is kept; but an arrangement
    // already due may hold inserts, and then it counts as new content.
    rearrange(!arrangementDue_);
    tellObserver(Change::arrangement);
}

void ListController::setFilterPredicateAndSortDescriptors(
    std::optional<Predicate> predicate, std::vector<SortDescriptor> sortKeys)
{
    predicate_ = std::move(predicate);
    sortKeys_ = std::move(sortKeys);
    rearrange();
    tellObserver(Change::arrangement);
}

const std::vector<ManagedObject *> &ListController::arrangedObjects() const
{
    arrangeIfDue();
    return arranged_;
}

std::uint64_t ListController::contentNumber() const
{
    arrangeIfDue();
    return contentNumber_;
}

std::size_t ListController::selectionIndex() const
{
    arrangeIfDue();
    return selection_.empty() ? noSelection : selection_.front();
}

std::vector<ManagedObject *> ListController::selectedObjects() const
{
    arrangeIfDue();
    std::vector<ManagedObject *> selected;
    selected.reserve(selection_.size());
    for (std::size_t index : selection_)
        selected.push_back(arranged_[index]);
    return selected;
}

void ListController::setSelectionIndex(std::size_t index)
{
    arrangeIfDue();
    selection_.clear();
    if (index < arranged_.size())
        selection_.push_back(index);
    tellObserver(Change::selection);
}

void ListController::setSelectedObjects(std::span<ManagedObject *const> objects)
{
    arrangeIfDue();
    // A set keeps the match linear in the list's length; duplicates in objects collapse, and the
    // result comes out in arranged order.
    const std::unordered_set<ManagedObject *> wanted(objects.begin(), objects.end());
    selection_.clear();
    for (std::size_t i = 0; i < arranged_.size(); ++i)
        if (wanted.contains(arranged_[i]))
            selection_.push_back(i);
    tellObserver(Change::selection);
}

void ListController::removeSelectedObjects()
{
    // Each delete is announced back to this list, which drops the object from the arrangement.
    for (ManagedObject *object : selectedObjects())
        context_.deleteObject(object);
}

void ListController::rearrange(bool sameObjects) const
{
    // The selection follows its objects to their new places; those that leave the list leave it.
    arrangementDue_ = false;
    if (!sameObjects)
        ++contentNumber_;
    // The selected objects must be read from the old arrangement before it is replaced, because
    // the old indexes mean nothing in the new one.
    std::vector<ManagedObject *> selected;
    for (std::size_t index : selection_)
        selected.push_back(arranged_[index]);
    const Predicate *predicate = predicate_ ? &*predicate_ : nullptr;
    arranged_ = context_.fetch(entityName_, predicate, sortKeys_);
    selection_.clear();
    if (selected.empty())
        return;
    const std::unordered_set<ManagedObject *> wanted(selected.begin(), selected.end());
    for (std::size_t i = 0; i < arranged_.size(); ++i)
        if (wanted.contains(arranged_[i]))
            selection_.push_back(i);
}

void ListController::arrangeIfDue() const
{
    if (arrangementDue_)
        rearrange();
}

void ListController::contentChanged(ObjectContext::ContentChange change, ManagedObject *object)
{
    // Changes to objects of other entities are ignored.
    if (object->entityName() != entityName_)
        return;
    if (change == ObjectContext::ContentChange::deleted) {
        dropDeleted(object);
        return;
    }
    arrangementDue_ = true;
    // Several inserts before the event loop runs share one queued call; observerQueued_ is cleared
    // inside the call, so a later insert queues again.
    if (observerQueued_)
        return;
    observerQueued_ = true;
    // Posting through the member queue_ drops the call if the list is destroyed before the loop
    // runs it.
    QMetaObject::invokeMethod(
        &queue_,
        [this] {
            observerQueued_ = false;
            // A read may already have arranged since the insert; arrangeIfDue then does nothing,
            // but the observer still hears of the arrangement.
            arrangeIfDue();
            tellObserver(Change::arrangement);
        },
        Qt::QueuedConnection);
}

void ListController::dropDeleted(ManagedObject *object)
{
    const auto found = std::find(arranged_.begin(), arranged_.end(), object);
    if (found == arranged_.end())
        return;
    const std::size_t index = std::size_t(found - arranged_.begin());
    arranged_.erase(found);
    // The membership changed, so anything summed over the list must be recomputed. The removal
    // keeps the others' order, so no re-fetch is needed.
    ++contentNumber_;
    std::erase(selection_, index);
    // Example: with selection {1, 4}, deleting arranged index 2 shifts 4 to 3, giving {1, 3}.
    // Deleting index 1 instead erases it and leaves {3}.
    for (std::size_t &selected : selection_)
        if (selected > index)
            --selected;
    tellObserver(Change::arrangement);
}

void ListController::tellObserver(Change change) const
{
    if (observer_)
        observer_(change);
}
