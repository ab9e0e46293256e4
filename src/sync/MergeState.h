#pragma once

#include "sync/Change.h"

#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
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

    // True when the change altered what the store should hold.
    bool absorb(const Change &change);

    const History *find(const ObjectKey &key) const;
    bool alive(const ObjectKey &key) const;
    // The winning value of the property, null when no change set it.
    QJsonValue expected(const ObjectKey &key, const QString &property) const;

    const std::map<ObjectKey, History> &objects() const { return objects_; }
    // The greatest stamp taken in, so that local stamps follow it.
    const std::optional<Stamp> &latest() const { return latest_; }
    // Per device, the latest wall time of the changes it made that were taken in.
    const std::map<QString, std::int64_t> &latestWallMs() const { return latestWallMs_; }

    // A merged state as a file kept it (MergeStateFile).
    static MergeState restored(std::map<ObjectKey, History> objects, std::optional<Stamp> latest,
        std::map<QString, std::int64_t> latestWallMs)
    {
        MergeState state;
        state.objects_ = std::move(objects);
        state.latest_ = std::move(latest);
        state.latestWallMs_ = std::move(latestWallMs);
        return state;
    }

private:
    std::map<ObjectKey, History> objects_;
    std::optional<Stamp> latest_;
    std::map<QString, std::int64_t> latestWallMs_;
};
