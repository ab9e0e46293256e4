#pragma once

#include "sync/Stamp.h"

#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// Which object a change is about: objects are told apart by entity and uniqueIdentifier.
struct ObjectKey {
    QString entity;
    QString uniqueIdentifier;

    friend bool operator==(const ObjectKey &, const ObjectKey &) = default;
    friend bool operator<(const ObjectKey &a, const ObjectKey &b)
    {
        return a.entity != b.entity ? a.entity < b.entity : a.uniqueIdentifier < b.uniqueIdentifier;
    }
};

// One recorded change: an object came into being, one of its properties took a value, or it was
// deleted. A property is a stored attribute or a to-one link; a link's value is the
// uniqueIdentifier of its target, null when empty.
struct Change {
    enum class Kind { creation, property, deletion };

    Kind kind = Kind::property;
    ObjectKey object;
    QString property; // only for Kind::property
    QJsonValue value; // only for Kind::property
    Stamp stamp;
    // The sequence of the file of stamp.device that first carried the change; a baseline passes it
    // on, so that a deletion can be told seen by every device.
    std::int64_t sequence = 0;
};

// What a baseline covers: per device, every file up to this sequence. Its changes hold everything
// those files said, so a reader that takes the baseline in needs none of them.
using Coverage = std::map<QString, std::int64_t>;

inline bool covers(const Coverage &coverage, const QString &device, std::int64_t sequence)
{
    auto found = coverage.find(device);
    return found != coverage.end() && sequence <= found->second;
}

// The last file of a baseline: it carries no changes, only which files of its device make up the
// baseline (from its first part up to the one before it) and what the baseline covers.
struct BaselineMark {
    std::int64_t firstPart = 0;
    Coverage covers;
};

// The changes of one change file: one device, one sequence number. A baseline's mark has no changes.
struct ChangeBatch {
    QString device;
    std::int64_t sequence = 0;
    std::vector<Change> changes;
    std::optional<BaselineMark> baseline;
};
