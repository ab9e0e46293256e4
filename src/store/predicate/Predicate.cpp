/*
 * Wraps a parsed node tree together with its format text and its arguments. Evaluation and the
 * search hints (keys read, link tests, time bounds) go to the tree, whose nodes append them to
 * vectors. A conjunction builds a new tree over both roots and shares the old nodes. PredicateScan
 * evaluates the same tree but passes a LinkedAnswers table, so answers read through a link are
 * kept from one object to the next.
 */
#include "store/predicate/Predicate.h"

#include "store/predicate/PredicateNode.h"
#include "store/predicate/PredicateParser.h"

#include <algorithm>

Predicate::Predicate(std::shared_ptr<const PredicateNode> root, QString format, std::vector<Value> arguments,
    bool topLevelDisjunction)
    : root_(std::move(root))
    , format_(std::move(format))
    , arguments_(std::move(arguments))
    , topLevelDisjunction_(topLevelDisjunction)
{
}

Result<Predicate> Predicate::parse(const QString &format, std::vector<Value> arguments)
{
    Result<ParsedPredicate> parsed = parsePredicateFormat(format, arguments);
    if (!parsed)
        return parsed.error();
    return Predicate(std::move(parsed->root), format, std::move(arguments), parsed->topLevelDisjunction);
}

Predicate Predicate::andPredicate(const Predicate &left, const Predicate &right)
{
    std::vector<Value> arguments = left.arguments_;
    arguments.insert(arguments.end(), right.arguments_.begin(), right.arguments_.end());
    // The combined arguments keep the same order as the %@ placeholders in the joined text, left
    // first.
    return Predicate(makeConjunction({left.root_, right.root_}),
        left.formatForConjunction() + QStringLiteral(" AND ") + right.formatForConjunction(),
        std::move(arguments), false);
}

bool Predicate::evaluate(const ManagedObject &object) const
{
    // No answers table is passed, so every test reads through its links anew on each call.
    return root_->evaluate(object, nullptr);
}

std::vector<std::string_view> Predicate::keysRead() const
{
    std::vector<std::string_view> keys;
    root_->addKeysRead(keys);
    // Several tests may read the same key; sorting and then removing neighbouring duplicates
    // leaves each key once.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

Predicate::LinkTest::LinkTest(const PredicateNode &node)
    : node_(&node)
{
}

std::string_view Predicate::LinkTest::key() const
{
    return node_->linkKey();
}

bool Predicate::LinkTest::accepts(const ManagedObject &linked) const
{
    return node_->holdsForLinked(linked);
}

std::vector<Predicate::LinkTest> Predicate::linkTests() const
{
    std::vector<const PredicateNode *> nodes;
    root_->addLinkTests(nodes);
    std::vector<LinkTest> tests;
    for (const PredicateNode *node : nodes)
        tests.emplace_back(*node);
    return tests;
}

std::vector<Predicate::TimeBound> Predicate::timeBounds() const
{
    std::vector<TimeBound> bounds;
    root_->addTimeBounds(bounds);
    return bounds;
}

bool PredicateScan::matches(const ManagedObject &object)
{
    return root_->evaluate(object, &answers_);
}

QString Predicate::formatForConjunction() const
{
    // For "a OR b" on the left of an AND, the parentheses keep it from reading as "a OR (b AND
    // ...)".
    return topLevelDisjunction_ ? QStringLiteral("(%1)").arg(format_) : format_;
}
