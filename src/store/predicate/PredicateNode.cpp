#include "store/predicate/PredicateNode.h"

#include "store/predicate/ValueComparison.h"

#include <algorithm>

namespace {

template <bool isConjunction> class JunctionNode final : public PredicateNode {
public:
    explicit JunctionNode(std::vector<PredicateNodePointer> operands)
        : PredicateNode(totalCost(operands))
        , operands_(std::move(operands))
    {
    }

    bool evaluate(const ManagedObject &object) const override
    {
        for (const PredicateNodePointer &operand : operands_) {
            if (operand->evaluate(object) != isConjunction)
                return !isConjunction;
        }
        return isConjunction;
    }

    const std::vector<PredicateNodePointer> &operands() const { return operands_; }

private:
    static int totalCost(const std::vector<PredicateNodePointer> &operands)
    {
        int cost = 0;
        for (const PredicateNodePointer &operand : operands)
            cost += operand->cost();
        return cost;
    }

    std::vector<PredicateNodePointer> operands_;
};

template <bool isConjunction> PredicateNodePointer makeJunction(std::vector<PredicateNodePointer> operands)
{
    std::vector<PredicateNodePointer> merged;
    for (PredicateNodePointer &operand : operands) {
        if (const auto *same = dynamic_cast<const JunctionNode<isConjunction> *>(operand.get()))
            merged.insert(merged.end(), same->operands().begin(), same->operands().end());
        else
            merged.push_back(std::move(operand));
    }
    std::stable_sort(merged.begin(), merged.end(),
        [](const PredicateNodePointer &a, const PredicateNodePointer &b) { return a->cost() < b->cost(); });
    return std::make_shared<JunctionNode<isConjunction>>(std::move(merged));
}

} // namespace

PredicateNodePointer makeConjunction(std::vector<PredicateNodePointer> operands)
{
    return makeJunction<true>(std::move(operands));
}

PredicateNodePointer makeDisjunction(std::vector<PredicateNodePointer> operands)
{
    return makeJunction<false>(std::move(operands));
}

namespace {

// Folding and searching a text costs about as much as following a couple of links.
constexpr int foldingCost = 20;
// Between tests that read as much, a range test (<, >=, ...) goes first: it usually rejects more
// objects than an equality test of a flag does.
constexpr int equalityCost = 1;

bool isEquality(ComparisonOperator op)
{
    return op == ComparisonOperator::Equal || op == ComparisonOperator::NotEqual;
}

ComparisonOperator turnedAround(ComparisonOperator op)
{
    switch (op) {
    case ComparisonOperator::Less:
        return ComparisonOperator::Greater;
    case ComparisonOperator::LessOrEqual:
        return ComparisonOperator::GreaterOrEqual;
    case ComparisonOperator::Greater:
        return ComparisonOperator::Less;
    case ComparisonOperator::GreaterOrEqual:
        return ComparisonOperator::LessOrEqual;
    case ComparisonOperator::Equal:
    case ComparisonOperator::NotEqual:
        break;
    }
    return op;
}

bool satisfies(ComparisonOperator op, std::partial_ordering order)
{
    switch (op) {
    case ComparisonOperator::Equal:
        return order == 0;
    case ComparisonOperator::NotEqual:
        return order != 0;
    case ComparisonOperator::Less:
        return order < 0;
    case ComparisonOperator::LessOrEqual:
        return order <= 0;
    case ComparisonOperator::Greater:
        return order > 0;
    case ComparisonOperator::GreaterOrEqual:
        return order >= 0;
    }
    return false;
}

bool holds(ComparisonOperator op, const Value &left, const Value &right)
{
    if (isEquality(op))
        return predicateValuesEqual(left, right) == (op == ComparisonOperator::Equal);
    return satisfies(op, predicateValueOrder(left, right));
}

} // namespace

ComparisonNode::ComparisonNode(Operand left, ComparisonOperator op, Operand right)
    : PredicateNode(left.cost() + right.cost() + (isEquality(op) ? equalityCost : 0))
    , left_(std::move(left))
    , right_(std::move(right))
    , operator_(op)
{
    if (left_.isConstant() && !right_.isConstant()) {
        std::swap(left_, right_);
        operator_ = turnedAround(operator_);
    }
    if (right_.isConstant()) {
        if (const Timestamp *time = std::get_if<Timestamp>(&right_.constantValue()))
            constantTimestamp_ = *time;
    }
}

bool ComparisonNode::evaluate(const ManagedObject &object) const
{
    const Value left = left_.valueFor(object);
    if (constantTimestamp_) {
        // The tests of every period, compared in place; anything but a timestamp is unequal and
        // unordered to one.
        const Timestamp *time = std::get_if<Timestamp>(&left);
        if (!time)
            return operator_ == ComparisonOperator::NotEqual;
        return satisfies(operator_, *time <=> *constantTimestamp_);
    }
    if (right_.isConstant())
        return holds(operator_, left, right_.constantValue());
    return holds(operator_, left, right_.valueFor(object));
}

ContainsNode::ContainsNode(Operand haystack, Operand needle, FoldOptions options)
    : PredicateNode(haystack.cost() + needle.cost() + foldingCost)
    , haystack_(std::move(haystack))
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
    const Value haystack = haystack_.valueFor(object);
    const QString *haystackText = std::get_if<QString>(&haystack);
    if (!haystackText)
        return false;
    if (needle_.isConstant())
        return constantNeedle_ && constantNeedle_->isFoundIn(*haystackText);
    const Value needle = needle_.valueFor(object);
    const QString *needleText = std::get_if<QString>(&needle);
    return needleText && FoldedSubstring(*needleText, options_).isFoundIn(*haystackText);
}
