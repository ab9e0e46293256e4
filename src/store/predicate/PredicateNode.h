#pragma once

#include "store/predicate/LinkedAnswers.h"
#include "store/predicate/Operand.h"
#include "store/predicate/Predicate.h"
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
    // Adds the tests that hold only for objects linked somewhere through their first key: the leaf
    // tests through a link that an absent link fails, and those of conjunctions.
    virtual void addLinkTests(std::vector<const PredicateNode *> &tests) const { (void)tests; }
    // For a link test: its first key, and whether it holds for objects linked to `linked`.
    virtual std::string_view linkKey() const { return {}; }
    virtual bool holdsForLinked(const ManagedObject &linked) const
    {
        (void)linked;
        return false;
    }
    // Adds the bounds on a timestamp key that every object the node holds for keeps.
    virtual void addTimeBounds(std::vector<Predicate::TimeBound> &bounds) const { (void)bounds; }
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

// A test of one value of the object (`tested`) against another (`other`: usually a constant). With a
// constant other side the answer follows from the tested value alone, which lets a scan answer a
// test through a link once per linked object, and a search start from the linked objects.
class OperandTestNode : public PredicateNode {
public:
    bool evaluate(const ManagedObject &object, LinkedAnswers *answers) const override;
    void addKeysRead(std::vector<std::string_view> &keys) const override;
    void addLinkTests(std::vector<const PredicateNode *> &tests) const override;
    std::string_view linkKey() const override;
    bool holdsForLinked(const ManagedObject &linked) const override;

protected:
    OperandTestNode(int cost, Operand &&tested, Operand &&other);

    // The answer for the tested value, the other side being a constant.
    virtual bool holdsFor(const Value &tested) const = 0;
    // The answer for two values read from the object.
    virtual bool holdsForBoth(const Value &tested, const Value &other) const = 0;

    const Operand &tested() const { return tested_; }
    const Operand &other() const { return other_; }

private:
    Operand tested_;
    Operand other_;
};

enum class ComparisonOperator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// A constant side is kept on the right (the operator turned around when it was written on the left),
// so that the common "key op value" reads one key and compares with the value in place.
class ComparisonNode final : public OperandTestNode {
public:
    ComparisonNode(Operand left, ComparisonOperator op, Operand right);

    struct Sides {
        Operand left;
        ComparisonOperator op;
        Operand right;
    };

    void addTimeBounds(std::vector<Predicate::TimeBound> &bounds) const override;

private:
    explicit ComparisonNode(Sides sides);

    bool holdsFor(const Value &left) const override;
    bool holdsForBoth(const Value &left, const Value &right) const override;

    ComparisonOperator operator_;
    std::optional<Timestamp> constantTimestamp_;
};

// "text contains needle", optionally insensitive to case and diacritics. A needle fixed at parsing is
// folded once there; anything that is not a text on either side contains nothing.
class ContainsNode final : public OperandTestNode {
public:
    ContainsNode(Operand haystack, Operand needle, FoldOptions options);

private:
    bool holdsFor(const Value &haystack) const override;
    bool holdsForBoth(const Value &haystack, const Value &needle) const override;

    FoldOptions options_;
    std::optional<FoldedText> constantNeedle_;
};

// "text ==[cd] text": equal once both sides are folded as the modifiers say, so that a name chosen
// in a list matches that name and no longer one ("Acme", not "Acme Corp"). A constant side is kept
// on the right and folded once at parsing; anything that is not a text on either side is unequal.
class FoldedEqualityNode final : public OperandTestNode {
public:
    FoldedEqualityNode(Operand left, Operand right, FoldOptions options);

private:
    FoldedEqualityNode(ComparisonNode::Sides sides, FoldOptions options);

    bool holdsFor(const Value &tested) const override;
    bool holdsForBoth(const Value &tested, const Value &other) const override;

    FoldOptions options_;
    std::optional<FoldedText> constantText_;
};
