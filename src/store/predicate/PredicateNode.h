#pragma once

#include "store/predicate/LinkedAnswers.h"
#include "store/predicate/Operand.h"
#include "store/predicate/TextFolding.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class ManagedObject;

// The parsed form of a predicate: a tree evaluated directly against each object. Every node knows
// roughly what it costs (each link followed may touch memory no other test touched; folding a text
// costs more than comparing a value), so that conjunctions and disjunctions can try cheap operands
// first. Evaluation has no side effects, so the order changes only the time a test takes.
// `answers`, when given, keeps the answers of tests that read only through a link for the rest of a
// scan over an unchanged graph; a single evaluation passes none.
class PredicateNode {
public:
    explicit PredicateNode(int cost)
        : cost_(cost)
    {
    }
    virtual ~PredicateNode() = default;
    virtual bool evaluate(const ManagedObject &object, LinkedAnswers *answers) const = 0;
    // Adds the keys that evaluating reads on the tested object itself (the first key of each path).
    virtual void addKeysRead(std::vector<std::string_view> &keys) const = 0;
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
    bool evaluate(const ManagedObject &object, LinkedAnswers *answers) const override
    {
        return !operand_->evaluate(object, answers);
    }
    void addKeysRead(std::vector<std::string_view> &keys) const override { operand_->addKeysRead(keys); }

private:
    PredicateNodePointer operand_;
};

enum class ComparisonOperator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// A constant side is kept on the right (the operator turned around when it was written on the left),
// so that the common "key op value" reads one key and compares with the value in place.
class ComparisonNode final : public PredicateNode {
public:
    ComparisonNode(Operand left, ComparisonOperator op, Operand right);
    bool evaluate(const ManagedObject &object, LinkedAnswers *answers) const override;
    void addKeysRead(std::vector<std::string_view> &keys) const override;
    // The answer for the left side's value, the right side being a constant.
    bool holdsFor(const Value &left) const;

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
    bool evaluate(const ManagedObject &object, LinkedAnswers *answers) const override;
    void addKeysRead(std::vector<std::string_view> &keys) const override;
    // The answer for the haystack's value, the needle being a constant.
    bool holdsFor(const Value &haystack) const;

private:
    Operand haystack_;
    Operand needle_;
    FoldOptions options_;
    std::optional<FoldedSubstring> constantNeedle_;
};
