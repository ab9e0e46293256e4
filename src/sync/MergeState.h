#pragma once

#include "sync/Change.h"

#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

// Everything known of every object from the changes taken in: per property the value with the
// greatest stamp, and whether the object was created or deleted. Taking in a change is a maximum
// per property, so the result does not depend on order or repetition. A deletion is final: a
// deleted object stays deleted whatever edits of it arrive, before or after the deletion. An object
// exists once its creation is known: edits of an object whose creation has not arrived (or whose
// deletion a baseline no longer carries) wait for it.
class MergeState {
public:
    // Each winner keeps the sequence of the file that first carried it, which a baseline passes on.
    struct Winner {
        Stamp stamp;
        QJsonValue value;
        std::int64_t sequence = 0;
    };
    struct History {
        std::optional<Stamp> created;
        std::optional<Stamp> deleted;
        std::int64_t createdSequence = 0;
        std::int64_t deletedSequence = 0;
        std::map<QString, Winner> properties;

        bool alive() const { return !deleted && created; }
    };

    // Where histories not held in memory are kept (the merged state beside the store): a history is
    // read when it is first asked for, and all of them when every object is.
    class Source {
    public:
        virtual ~Source() = default;
        // The history kept for the object into `into` (nothing when none is kept); false when the
        // source cannot be read.
        virtual bool read(const ObjectKey &key, std::optional<History> &into) = 0;
        // Every history kept, added to `into` where it holds none of its own; false as above.
        virtual bool readAll(std::map<ObjectKey, History> &into) = 0;
    };

    MergeState() = default;
    // The state a source keeps, with what it kept of the clocks; histories are read when needed.
    MergeState(std::shared_ptr<Source> source, std::optional<Stamp> latest,
        std::map<QString, std::int64_t> latestWallMs);

    // True when the change altered what the store should hold.
    bool absorb(const Change &change);

    const History *find(const ObjectKey &key) const;
    bool alive(const ObjectKey &key) const;
    // The winning value of the property, null when no change set it.
    QJsonValue expected(const ObjectKey &key, const QString &property) const;

    // Every object's history (with a source, all it keeps are read first).
    const std::map<ObjectKey, History> &objects() const;
    // The greatest stamp taken in, so that local stamps follow it.
    const std::optional<Stamp> &latest() const { return latest_; }
    // Per device, the latest wall time of the changes it made that were taken in.
    const std::map<QString, std::int64_t> &latestWallMs() const { return latestWallMs_; }

    Source *source() const { return source_.get(); }
    // The objects whose history changes taken in since the source was read have touched.
    const std::set<ObjectKey> &touched() const { return touched_; }
    // Whether the source failed to give a history: this state is then incomplete and must not be
    // applied or kept.
    bool unreadable() const { return unreadable_; }

private:
    // The object's history, read from the source if it keeps one and it is not held yet.
    const History *held(const ObjectKey &key) const;

    mutable std::map<ObjectKey, History> objects_;
    std::optional<Stamp> latest_;
    std::map<QString, std::int64_t> latestWallMs_;
    std::shared_ptr<Source> source_;
    // Keys the source was asked for and keeps nothing of; whether every history it keeps is held.
    mutable std::set<ObjectKey> notKept_;
    mutable bool allRead_ = true;
    mutable bool unreadable_ = false;
    std::set<ObjectKey> touched_;
};
