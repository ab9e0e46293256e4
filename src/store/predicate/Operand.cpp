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
    Value value = object.valueForKey(segments_.front());
    for (std::size_t i = 1; i < segments_.size(); ++i) {
        ManagedObject *const *link = std::get_if<ManagedObject *>(&value);
        if (!link || !*link)
            return std::monostate{};
        const ManagedObject *next = *link;
        value = next->valueForKey(segments_[i]);
    }
    return value;
}
