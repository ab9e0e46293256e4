#include "store/predicate/PredicateNode.h"

#include "store/predicate/ValueComparison.h"

#include <algorithm>

bool AndNode::evaluate(const ManagedObject &object) const
{
    return std::all_of(operands_.begin(), operands_.end(),
        [&](const PredicateNodePointer &operand) { return operand->evaluate(object); });
}

bool OrNode::evaluate(const ManagedObject &object) const
{
    return std::any_of(operands_.begin(), operands_.end(),
        [&](const PredicateNodePointer &operand) { return operand->evaluate(object); });
}

bool ComparisonNode::evaluate(const ManagedObject &object) const
{
    Value leftScratch;
    Value rightScratch;
    const Value &left = left_.resolve(object, leftScratch);
    const Value &right = right_.resolve(object, rightScratch);
    switch (operator_) {
    case ComparisonOperator::Equal:
        return predicateValuesEqual(left, right);
    case ComparisonOperator::NotEqual:
        return !predicateValuesEqual(left, right);
    case ComparisonOperator::Less:
        return predicateValueOrder(left, right) < 0;
    case ComparisonOperator::LessOrEqual:
        return predicateValueOrder(left, right) <= 0;
    case ComparisonOperator::Greater:
        return predicateValueOrder(left, right) > 0;
    case ComparisonOperator::GreaterOrEqual:
        return predicateValueOrder(left, right) >= 0;
    }
    return false;
}

ContainsNode::ContainsNode(Operand haystack, Operand needle, FoldOptions options)
    : haystack_(std::move(haystack))
    , needle_(std::move(needle))
    , options_(options)
{
    if (needle_.isConstant()) {
        if (const QString *text = std::get_if<QString>(&needle_.constantValue()))
            constantNeedle_.emplace(*text, options_);
    }
}

bool ContainsNode::evaluate(const ManagedObject &object) const
{
    Value haystackScratch;
    const QString *haystack = std::get_if<QString>(&haystack_.resolve(object, haystackScratch));
    if (!haystack)
        return false;
    if (needle_.isConstant())
        return constantNeedle_ && constantNeedle_->isFoundIn(*haystack);
    Value needleScratch;
    const QString *needle = std::get_if<QString>(&needle_.resolve(object, needleScratch));
    return needle && FoldedSubstring(*needle, options_).isFoundIn(*haystack);
}
