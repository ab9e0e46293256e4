/*
 * Takes changes into per-object histories and answers what each object should hold. Each property
 * keeps the change with the greatest stamp, and creation and deletion each keep their latest
 * stamp. With a source, a history is read into the in-memory map when first looked up. A key the
 * source lacks is remembered in notKept_, so it is asked for only once. objects() reads everything
 * the source keeps, once, after which misses need no further reads.
 */
#include "sync/MergeState.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Two changes with one stamp come from one device's same moment and should agree; if a damaged
// peer wrote different values, the greater text wins, so every computer still picks the same one.
bool beats(const Change &change, const MergeState::Winner &winner)
{
    if (change.stamp != winner.stamp)
        return change.stamp > winner.stamp;
    auto text = [](const QJsonValue &value) {
        return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    };
    return text(change.value) > text(winner.value);
}

void raise(std::optional<Stamp> &slot, std::int64_t &slotSequence, const Change &change)
{
    // An equal or older stamp leaves the slot alone, so repeated or late copies of a creation or
    // deletion change nothing.
    if (slot && *slot >= change.stamp)
        return;
    slot = change.stamp;
    slotSequence = change.sequence;
}

} // namespace

MergeState::MergeState(
    std::shared_ptr<Source> source, std::optional<Stamp> latest, std::map<QString, std::int64_t> latestWallMs)
    : latest_(std::move(latest))
    , latestWallMs_(std::move(latestWallMs))
    , source_(std::move(source))
    , allRead_(source_ == nullptr)
{
}

bool MergeState::absorb(const Change &change)
{
    if (!latest_ || change.stamp > *latest_)
        latest_ = change.stamp;
    // A device seen for the first time starts at 0 before the maximum is taken.
    std::int64_t &latestWall = latestWallMs_[change.stamp.device];
    latestWall = std::max(latestWall, change.stamp.wallMs);
    if (source_) {
        // The kept history is loaded before it is edited, so the change is applied on top of it
        // rather than on an empty history.
        held(change.object);
        touched_.insert(change.object);
    }
    History &history = objects_[change.object];
    const bool wasAlive = history.alive();
    switch (change.kind) {
    case Change::Kind::creation:
        raise(history.created, history.createdSequence, change);
        // Only the first known creation of an undeleted object counts; a later-stamped creation
        // returns false.
        return history.alive() != wasAlive;
    case Change::Kind::deletion: {
        const bool wasDeleted = history.deleted.has_value();
        raise(history.deleted, history.deletedSequence, change);
        // True on the first deletion only, whether or not a creation is known.
        return !wasDeleted;
    }
    case Change::Kind::property:
        break;
    }
    auto found = history.properties.find(change.property);
    if (found == history.properties.end()) {
        history.properties.emplace(change.property, Winner{change.stamp, change.value, change.sequence});
        // A first value changes the store only if the object exists.
        return history.alive();
    }
    // Ties with equal text lose, so a repeated change returns false.
    if (!beats(change, found->second))
        return false;
    const bool valueChanged = found->second.value != change.value;
    found->second = Winner{change.stamp, change.value, change.sequence};
    return valueChanged && history.alive();
}

const MergeState::History *MergeState::find(const ObjectKey &key) const
{
    return held(key);
}

const MergeState::History *MergeState::held(const ObjectKey &key) const
{
    auto found = objects_.find(key);
    if (found != objects_.end())
        return &found->second;
    if (allRead_ || notKept_.contains(key))
        return nullptr;
    std::optional<History> kept;
    // A failed read also leaves the key among those not kept, and the flag marks the whole state
    // as unusable.
    if (!source_->read(key, kept))
        unreadable_ = true;
    if (!kept) {
        notKept_.insert(key);
        return nullptr;
    }
    // std::map nodes do not move on insertion, so the returned pointer stays valid while the map
    // lives.
    return &objects_.emplace(key, std::move(*kept)).first->second;
}

const std::map<ObjectKey, MergeState::History> &MergeState::objects() const
{
    if (!allRead_) {
        // readAll fills only keys without a history, so histories already edited in memory keep
        // their edits.
        if (!source_->readAll(objects_))
            unreadable_ = true;
        allRead_ = true;
        // Once everything is read, a missing key simply means no history.
        notKept_.clear();
    }
    return objects_;
}

bool MergeState::alive(const ObjectKey &key) const
{
    const History *history = find(key);
    return history && history->alive();
}

QJsonValue MergeState::expected(const ObjectKey &key, const QString &property) const
{
    const History *history = find(key);
    if (!history)
        return QJsonValue::Null;
    auto found = history->properties.find(property);
    // Null covers an unknown object, an unset property and a stored null alike.
    return found == history->properties.end() ? QJsonValue(QJsonValue::Null) : found->second.value;
}
