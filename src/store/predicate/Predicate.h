#pragma once

#include "store/Value.h"
#include "store/predicate/LinkedAnswers.h"
#include "util/Result.h"

#include <QString>

#include <memory>
#include <string_view>
#include <vector>

class ManagedObject;
class PredicateNode;

// A test of one object, read once from the store's predicate format ("(startZeit >= %@) AND
// (notiz contains[cd] %@)") with its arguments bound as values, then evaluated against many objects.
// Arguments never become part of the text, so a name with quotes, "%@" or "AND" in it is just a name.
// A cheap value type: copies share the parsed tree.
class Predicate {
public:
    // Fails with a message naming the text and the place when the text cannot be read, or when the
    // number of arguments differs from the number of %@ in it.
    static Result<Predicate> parse(const QString &format, std::vector<Value> arguments = {});

    // Both must hold. The format text is the two texts joined by " AND " (a side with an OR outside
    // its parentheses is put in parentheses), the arguments are the left's followed by the right's.
    static Predicate andPredicate(const Predicate &left, const Predicate &right);

    bool evaluate(const ManagedObject &object) const;

    // The keys that evaluating reads on the tested object itself (for "auftrag.name", "auftrag"),
    // each once; valid while the predicate lives.
    std::vector<std::string_view> keysRead() const;

    // A test that every match passes through a link: the match's `key` links to an object that the
    // test accepts ("auftrag.auftraggeber.name contains[cd] %@" accepts the jobs of such a client).
    // Valid while the predicate lives.
    class LinkTest {
    public:
        explicit LinkTest(const PredicateNode &node);
        std::string_view key() const;
        bool accepts(const ManagedObject &linked) const;

    private:
        const PredicateNode *node_;
    };
    // The link tests of the predicate as a whole and of its conjunctions: a search may start from
    // the objects a test accepts and follow their links back.
    std::vector<LinkTest> linkTests() const;

    // A bound that the timestamp under `key` of every match keeps ("startZeit >= %@": from that
    // time on, inclusive); "==" gives one bound each way.
    struct TimeBound {
        std::string_view key;
        bool lower;
        bool inclusive;
        Timestamp time;
    };
    // The bounds of the predicate as a whole and of its conjunctions.
    std::vector<TimeBound> timeBounds() const;

    const QString &predicateFormat() const { return format_; }
    const std::vector<Value> &arguments() const { return arguments_; }

private:
    friend class PredicateScan;

    Predicate(std::shared_ptr<const PredicateNode> root, QString format, std::vector<Value> arguments,
        bool topLevelDisjunction);

    QString formatForConjunction() const;

    std::shared_ptr<const PredicateNode> root_;
    QString format_;
    std::vector<Value> arguments_;
    bool topLevelDisjunction_;
};

// One predicate tested against many objects of a graph that does not change while the scan lasts
// (a fetch, a filtered list): tests that read only through a link are answered once per linked
// object. Answers to the same questions as Predicate::evaluate, only sooner.
class PredicateScan {
public:
    explicit PredicateScan(const Predicate &predicate)
        : root_(predicate.root_)
    {
    }

    bool matches(const ManagedObject &object);

private:
    std::shared_ptr<const PredicateNode> root_;
    LinkedAnswers answers_;
};
