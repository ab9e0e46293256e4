#pragma once

#include "store/predicate/Operand.h"
#include "store/predicate/TextFolding.h"

#include <memory>
#include <optional>
#include <vector>

class ManagedObject;

// The parsed form of a predicate: a tree evaluated directly against each object. Every node knows
// roughly what it costs (each link followed may touch memory no other test touched; folding a text
// costs more than comparing a value), so that conjunctions and disjunctions can try cheap operands
// first. Evaluation has no side effects, so the order changes only the time a test takes.
class PredicateNode {
public:
    explicit PredicateNode(int cost)
        : cost_(cost)
    {
    }
    virtual ~PredicateNode() = default;
    virtual bool evaluate(const ManagedObject &object) const = 0;
    int cost() const { return cost_; }

private:
    int cost_;
};

using PredicateNodePointer = std::shared_ptr<const PredicateNode>;

// All operands hold; nested conjunctions are merged into one, cheapest operand first.
PredicateNodePointer makeConjunction(std::vector<PredicateNodePointer> operands);
// Any operand holds; nested disjunctions are merged into one, cheapest operand first.
PredicateNodePointer makeDisjunction(std::vector<PredicateNodePointer> operands);

class NotNode final : public PredicateNode {
public:
    explicit NotNode(PredicateNodePointer operand)
        : PredicateNode(operand->cost())
        , operand_(std::move(operand))
    {
    }
    bool evaluate(const ManagedObject &object) const override { return !operand_->evaluate(object); }

private:
    PredicateNodePointer operand_;
};

enum class ComparisonOperator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// A constant side is kept on the right (the operator turned around when it was written on the left),
// so that the common "key op value" reads one key and compares with the value in place.
class ComparisonNode final : public PredicateNode {
public:
    ComparisonNode(Operand left, ComparisonOperator op, Operand right);
    bool evaluate(const ManagedObject &object) const override;

private:
    Operand left_;
    Operand right_;
    ComparisonOperator operator_;
    std::optional<Timestamp> constantTimestamp_;
};

// "text contains needle", optionally insensitive to case and diacritics. A needle fixed at parsing is
// folded once there; anything that is not a text on either side contains nothing.
class ContainsNode final : public PredicateNode {
public:
    ContainsNode(Operand haystack, Operand needle, FoldOptions options);
    bool evaluate(const ManagedObject &object) const override;

private:
    Operand haystack_;
    Operand needle_;
    FoldOptions options_;
    std::optional<FoldedSubstring> constantNeedle_;
};
