#pragma once

#include "sync/Stamp.h"

#include <QJsonValue>
#include <QString>

#include <cstdint>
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
};

// The changes of one change file: one device, one sequence number.
struct ChangeBatch {
    QString device;
    std::int64_t sequence = 0;
    std::vector<Change> changes;
};
