/*
 * Builds operands of three kinds and reads their values from an object. A key path is split into
 * segments once, when it is built. At evaluation the first segment is read on the tested object,
 * and each further segment is followed only while the value so far is a to-one relationship; a
 * missing link gives absent.
 */
#include "store/predicate/Operand.h"

#include <QList>

Operand Operand::keyPath(QStringView path)
{
    Operand operand(Kind::KeyPath);
    for (QStringView segment : path.split(u'.'))
        operand.segments_.push_back(segment.toString().toStdString());
    return operand;
}

Operand Operand::self()
{
    return Operand(Kind::Self);
}

Operand Operand::constant(Value value)
{
    Operand operand(Kind::Constant);
    operand.constant_ = std::move(value);
    return operand;
}

Value Operand::valueForAnyKind(const ManagedObject &object) const
{
    switch (kind_) {
    case Kind::Constant:
        return constant_;
    case Kind::Self:
        return const_cast<ManagedObject *>(&object);
    case Kind::KeyPath:
        break;
    }
    const ManagedObject *linked = linkedObject(object);
    // A first key that holds no object gives absent, not an error.
    return linked ? valueFromLinked(*linked) : Value(std::monostate{});
}

const ManagedObject *Operand::linkedObject(const ManagedObject &object) const
{
    const Value link = object.valueForKey(segments_.front());
    ManagedObject *const *target = std::get_if<ManagedObject *>(&link);
    return target ? *target : nullptr;
}

Value Operand::valueFromLinked(const ManagedObject &linked) const
{
    // Precondition: the path has at least two segments (startsWithLink()), and the first one was
    // already followed to reach `linked`.
    Value value = linked.valueForKey(segments_[1]);
    for (std::size_t i = 2; i < segments_.size(); ++i) {
        ManagedObject *const *link = std::get_if<ManagedObject *>(&value);
        if (!link || !*link)
            return std::monostate{};
        const ManagedObject *next = *link;
        value = next->valueForKey(segments_[i]);
    }
    return value;
}
