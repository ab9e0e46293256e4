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

    bool evaluate(const ManagedObject &object, LinkedAnswers *answers) const override
    {
        for (const PredicateNodePointer &operand : operands_) {
            if (operand->evaluate(object, answers) != isConjunction)
                return !isConjunction;
        }
        return isConjunction;
    }

    void addKeysRead(std::vector<std::string_view> &keys) const override
    {
        for (const PredicateNodePointer &operand : operands_)
            operand->addKeysRead(keys);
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

void addKeysOf(std::vector<std::string_view> &keys, const Operand &one, const Operand &other)
{
    for (const Operand *operand : {&one, &other})
        if (std::optional<std::string_view> key = operand->firstKey())
            keys.push_back(*key);
}

// The answer of a test whose other side is constant, for `object`: read once per linked object when
// the tested key path starts with a link and a scan keeps the answers.
template <typename Test>
bool answerFor(const Test &test, const Operand &tested, const ManagedObject &object, LinkedAnswers *answers)
{
    if (!answers || !tested.startsWithLink())
        return test.holdsFor(tested.valueFor(object));
    const ManagedObject *linked = tested.linkedObject(object);
    if (!linked)
        return test.holdsFor(std::monostate{});
    if (std::optional<bool> known = answers->find(&test, linked))
        return *known;
    const bool answer = test.holdsFor(tested.valueFromLinked(*linked));
    answers->remember(&test, linked, answer);
    return answer;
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

bool ComparisonNode::evaluate(const ManagedObject &object, LinkedAnswers *answers) const
{
    if (right_.isConstant())
        return answerFor(*this, left_, object, answers);
    return holds(operator_, left_.valueFor(object), right_.valueFor(object));
}

bool ComparisonNode::holdsFor(const Value &left) const
{
    if (constantTimestamp_) {
        // The tests of every period, compared in place; anything but a timestamp is unequal and
        // unordered to one.
        const Timestamp *time = std::get_if<Timestamp>(&left);
        if (!time)
            return operator_ == ComparisonOperator::NotEqual;
        return satisfies(operator_, *time <=> *constantTimestamp_);
    }
    return holds(operator_, left, right_.constantValue());
}

void ComparisonNode::addKeysRead(std::vector<std::string_view> &keys) const
{
    addKeysOf(keys, left_, right_);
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

bool ContainsNode::evaluate(const ManagedObject &object, LinkedAnswers *answers) const
{
    if (needle_.isConstant())
        return answerFor(*this, haystack_, object, answers);
    const Value haystack = haystack_.valueFor(object);
    const QString *haystackText = std::get_if<QString>(&haystack);
    if (!haystackText)
        return false;
    const Value needle = needle_.valueFor(object);
    const QString *needleText = std::get_if<QString>(&needle);
    return needleText && FoldedSubstring(*needleText, options_).isFoundIn(*haystackText);
}

void ContainsNode::addKeysRead(std::vector<std::string_view> &keys) const
{
    addKeysOf(keys, haystack_, needle_);
}

bool ContainsNode::holdsFor(const Value &haystack) const
{
    const QString *haystackText = std::get_if<QString>(&haystack);
    return haystackText && constantNeedle_ && constantNeedle_->isFoundIn(*haystackText);
}
