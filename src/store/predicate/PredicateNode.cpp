/*
 * Implements the predicate tree: AND/OR junctions over child nodes, and operand tests that
 * compare, search or fold-compare a tested operand against another one. Each node's cost is fixed
 * when it is built, and junctions sort their operands by it, cheapest first, so short-circuiting
 * skips the dearer tests. Operand tests put a constant on the right and prepare what they can from
 * it once. When a scan passes LinkedAnswers, a test that reads through a link is answered once per
 * linked object. Hints pass through conjunctions only.
 */
#include "store/predicate/PredicateNode.h"

#include "store/predicate/ValueComparison.h"

#include <algorithm>

namespace {

// One template serves AND and OR: isConjunction is the operand result that lets evaluation go on
// to the next operand.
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
            // AND stops at the first false operand and OR at the first true one. If none stops it,
            // AND gives true and OR false, so an empty AND holds and an empty OR does not.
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

    // What every match of a conjunction needs is what each of its operands needs.
    void addLinkTests(std::vector<const PredicateNode *> &tests) const override
    {
        // A disjunction gives no hints: a match may satisfy only one operand, so no single
        // operand's link test holds for every match.
        if (isConjunction)
            for (const PredicateNodePointer &operand : operands_)
                operand->addLinkTests(tests);
    }

    void addTimeBounds(std::vector<Predicate::TimeBound> &bounds) const override
    {
        if (isConjunction)
            for (const PredicateNodePointer &operand : operands_)
                operand->addTimeBounds(bounds);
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

// Nested junctions of the same kind are flattened, so "(a AND b) AND c" sorts a, b and c together.
template <bool isConjunction> PredicateNodePointer makeJunction(std::vector<PredicateNodePointer> operands)
{
    std::vector<PredicateNodePointer> merged;
    for (PredicateNodePointer &operand : operands) {
        if (const auto *same = dynamic_cast<const JunctionNode<isConjunction> *>(operand.get()))
            merged.insert(merged.end(), same->operands().begin(), same->operands().end());
        else
            merged.push_back(std::move(operand));
    }
    // stable_sort keeps the written order among operands of equal cost.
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

// Turns the operator for swapped sides: "5 < x" becomes "x > 5". Equality reads the same both
// ways.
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

// An unordered result fails every operator except !=, since it is neither equal to, less than nor
// greater than zero.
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
    // == and != both go through predicateValuesEqual, so != is exactly the negation of ==.
    if (isEquality(op))
        return predicateValuesEqual(left, right) == (op == ComparisonOperator::Equal);
    return satisfies(op, predicateValueOrder(left, right));
}

// A constant written on the left goes to the right, the operator turned around.
ComparisonNode::Sides constantOnTheRight(Operand left, ComparisonOperator op, Operand right)
{
    // The sides are swapped only when exactly the left one is constant; two constants, or two
    // non-constants, stay as written.
    if (left.isConstant() && !right.isConstant())
        return {std::move(right), turnedAround(op), std::move(left)};
    return {std::move(left), op, std::move(right)};
}

// A constant text of a folded test, folded once for every object tested.
std::optional<FoldedText> foldedConstant(const Operand &operand, FoldOptions options)
{
    // A constant that is not a text yields no folded text, and the node's holdsFor() then fails
    // for every value.
    if (operand.isConstant()) {
        if (const QString *text = std::get_if<QString>(&operand.constantValue()))
            return FoldedText(*text, options);
    }
    return std::nullopt;
}

} // namespace

OperandTestNode::OperandTestNode(int cost, Operand &&tested, Operand &&other)
    : PredicateNode(cost)
    , tested_(std::move(tested))
    , other_(std::move(other))
{
}

bool OperandTestNode::evaluate(const ManagedObject &object, LinkedAnswers *answers) const
{
    // When both sides vary per object nothing is cached, and each side is read anew.
    if (!other_.isConstant())
        return holdsForBoth(tested_.valueFor(object), other_.valueFor(object));
    // Read once per linked object when the tested key path starts with a link and a scan keeps the
    // answers.
    if (!answers || !tested_.startsWithLink())
        return holdsFor(tested_.valueFor(object));
    const ManagedObject *linked = tested_.linkedObject(object);
    // A missing link is answered as for an absent value and is not stored, because the table marks
    // an empty slot with a null linked pointer.
    if (!linked)
        return holdsFor(std::monostate{});
    // The key is this node plus the linked object, so different tests through the same link keep
    // separate answers.
    if (std::optional<bool> known = answers->find(this, linked))
        return *known;
    const bool answer = holdsForLinked(*linked);
    answers->remember(this, linked, answer);
    return answer;
}

void OperandTestNode::addKeysRead(std::vector<std::string_view> &keys) const
{
    // Both sides count: "a == b" adds a and b, while a constant or self adds nothing. Duplicates
    // are removed later in Predicate::keysRead().
    for (const Operand *operand : {&tested_, &other_})
        if (std::optional<std::string_view> key = operand->firstKey())
            keys.push_back(*key);
}

// The test must fail for absent; otherwise an object with no link could match, and a search that
// starts from linked objects would miss it.
void OperandTestNode::addLinkTests(std::vector<const PredicateNode *> &tests) const
{
    // Every object this test holds for is linked to an object that holdsForLinked() accepts.
    if (other_.isConstant() && tested_.startsWithLink() && !holdsFor(std::monostate{}))
        tests.push_back(this);
}

std::string_view OperandTestNode::linkKey() const
{
    return tested_.firstKey().value_or(std::string_view());
}

bool OperandTestNode::holdsForLinked(const ManagedObject &linked) const
{
    return holdsFor(tested_.valueFromLinked(linked));
}

ComparisonNode::ComparisonNode(Operand left, ComparisonOperator op, Operand right)
    : ComparisonNode(constantOnTheRight(std::move(left), op, std::move(right)))
{
}

// Cost example: "startZeit >= %@" costs 10 + 0 = 10, and "erledigt == YES" costs 10 + 0 + 1 = 11,
// so in a conjunction the range test runs first.
ComparisonNode::ComparisonNode(Sides sides)
    : OperandTestNode(sides.left.cost() + sides.right.cost() + (isEquality(sides.op) ? equalityCost : 0),
        std::move(sides.left), std::move(sides.right))
    , operator_(sides.op)
{
    // The timestamp is kept unwrapped so that each holdsFor() compares it without going through
    // the general value comparison.
    if (other().isConstant()) {
        if (const Timestamp *time = std::get_if<Timestamp>(&other().constantValue()))
            constantTimestamp_ = *time;
    }
}

void ComparisonNode::addTimeBounds(std::vector<Predicate::TimeBound> &bounds) const
{
    const std::optional<std::string_view> key = tested().firstKey();
    // Bounds are given only for a timestamp constant tested against a key of the object itself. A
    // path through a link would bound the linked object, not this one.
    if (!constantTimestamp_ || !key || tested().startsWithLink())
        return;
    const Timestamp time = *constantTimestamp_;
    switch (operator_) {
    // "startZeit == t" gives two inclusive bounds at t, from t to t. A != test gives none.
    case ComparisonOperator::Equal:
        bounds.push_back({*key, true, true, time});
        bounds.push_back({*key, false, true, time});
        break;
    case ComparisonOperator::Greater:
    case ComparisonOperator::GreaterOrEqual:
        bounds.push_back({*key, true, operator_ == ComparisonOperator::GreaterOrEqual, time});
        break;
    case ComparisonOperator::Less:
    case ComparisonOperator::LessOrEqual:
        bounds.push_back({*key, false, operator_ == ComparisonOperator::LessOrEqual, time});
        break;
    case ComparisonOperator::NotEqual:
        break;
    }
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
    return holds(operator_, left, other().constantValue());
}

bool ComparisonNode::holdsForBoth(const Value &left, const Value &right) const
{
    return holds(operator_, left, right);
}

ContainsNode::ContainsNode(Operand haystack, Operand needle, FoldOptions options)
    : OperandTestNode(haystack.cost() + needle.cost() + foldingCost, std::move(haystack), std::move(needle))
    , options_(options)
    , constantNeedle_(foldedConstant(other(), options))
{
}

bool ContainsNode::holdsFor(const Value &haystack) const
{
    const QString *haystackText = std::get_if<QString>(&haystack);
    // The test holds only when the tested value is a text and the needle was a constant text; a
    // number contains nothing.
    return haystackText && constantNeedle_ && constantNeedle_->isFoundIn(*haystackText);
}

bool ContainsNode::holdsForBoth(const Value &haystack, const Value &needle) const
{
    const QString *haystackText = std::get_if<QString>(&haystack);
    const QString *needleText = std::get_if<QString>(&needle);
    // A needle that varies per object is folded anew for every object, unlike a constant, which is
    // folded once in the constructor.
    return haystackText && needleText && FoldedText(*needleText, options_).isFoundIn(*haystackText);
}

FoldedEqualityNode::FoldedEqualityNode(Operand left, Operand right, FoldOptions options)
    : FoldedEqualityNode(
        constantOnTheRight(std::move(left), ComparisonOperator::Equal, std::move(right)), options)
{
}

FoldedEqualityNode::FoldedEqualityNode(ComparisonNode::Sides sides, FoldOptions options)
    : OperandTestNode(
        sides.left.cost() + sides.right.cost() + foldingCost, std::move(sides.left), std::move(sides.right))
    , options_(options)
    , constantText_(foldedConstant(other(), options))
{
}

bool FoldedEqualityNode::holdsFor(const Value &tested) const
{
    const QString *text = std::get_if<QString>(&tested);
    // The tested value must be a text and the constant must have folded; absent or a number is
    // never equal.
    return text && constantText_ && constantText_->equals(*text);
}

bool FoldedEqualityNode::holdsForBoth(const Value &tested, const Value &other) const
{
    const QString *text = std::get_if<QString>(&tested);
    const QString *otherText = std::get_if<QString>(&other);
    return text && otherText && FoldedText(*otherText, options_).equals(*text);
}
