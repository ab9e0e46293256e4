#pragma once

#include "store/ManagedObject.h"
#include "store/Value.h"

#include <QStringView>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One side of a comparison: a key path of the tested object, the object itself, or a value fixed when
// the predicate was parsed (a literal or a bound argument).
class Operand {
public:
    // "auftrag.auftraggeber.name": split once here, followed link by link at every evaluation.
    static Operand keyPath(QStringView path);
    static Operand self();
    static Operand constant(Value value);

    bool isConstant() const { return kind_ == Kind::Constant; }
    const Value &constantValue() const { return constant_; }
    // What reading the value costs: one step for each segment of a key path, as each may touch
    // memory that no other test touched.
    int cost() const { return 10 * int(segments_.size()); }

    // The operand's value for the object; a missing link on a key path gives absent. A single key,
    // the most common operand, is read here without further dispatch.
    Value valueFor(const ManagedObject &object) const
    {
        if (kind_ == Kind::KeyPath && segments_.size() == 1)
            return object.valueForKey(segments_.front());
        return valueForAnyKind(object);
    }

    // The key read on the tested object itself; nothing for a constant or the object.
    std::optional<std::string_view> firstKey() const
    {
        if (kind_ != Kind::KeyPath)
            return std::nullopt;
        return segments_.front();
    }

    // A key path of more than one key: its value is read from the object its first key links to.
    bool startsWithLink() const { return kind_ == Kind::KeyPath && segments_.size() > 1; }
    // The object the first key links to; nullptr when it links nowhere.
    const ManagedObject *linkedObject(const ManagedObject &object) const;
    // The rest of the key path, read from the linked object.
    Value valueFromLinked(const ManagedObject &linked) const;

private:
    enum class Kind { KeyPath, Self, Constant };

    // Constants, the object itself and key paths through links.
    Value valueForAnyKind(const ManagedObject &object) const;

    explicit Operand(Kind kind)
        : kind_(kind)
    {
    }

    Kind kind_;
    std::vector<std::string> segments_;
    Value constant_;
};
