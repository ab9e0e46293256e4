#pragma once

#include "store/predicate/Operand.h"
#include "store/predicate/TextFolding.h"

#include <memory>
#include <optional>
#include <vector>

class ManagedObject;

// The parsed form of a predicate: a tree evaluated directly against each object.
class PredicateNode {
public:
    virtual ~PredicateNode() = default;
    virtual bool evaluate(const ManagedObject &object) const = 0;
};

using PredicateNodePointer = std::shared_ptr<const PredicateNode>;

class AndNode final : public PredicateNode {
public:
    explicit AndNode(std::vector<PredicateNodePointer> operands)
        : operands_(std::move(operands))
    {
    }
    bool evaluate(const ManagedObject &object) const override;

private:
    std::vector<PredicateNodePointer> operands_;
};

class OrNode final : public PredicateNode {
public:
    explicit OrNode(std::vector<PredicateNodePointer> operands)
        : operands_(std::move(operands))
    {
    }
    bool evaluate(const ManagedObject &object) const override;

private:
    std::vector<PredicateNodePointer> operands_;
};

class NotNode final : public PredicateNode {
public:
    explicit NotNode(PredicateNodePointer operand)
        : operand_(std::move(operand))
    {
    }
    bool evaluate(const ManagedObject &object) const override { return !operand_->evaluate(object); }

private:
    PredicateNodePointer operand_;
};

enum class ComparisonOperator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

class ComparisonNode final : public PredicateNode {
public:
    ComparisonNode(Operand left, ComparisonOperator op, Operand right)
        : left_(std::move(left))
        , right_(std::move(right))
        , operator_(op)
    {
    }
    bool evaluate(const ManagedObject &object) const override;

private:
    Operand left_;
    Operand right_;
    ComparisonOperator operator_;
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
