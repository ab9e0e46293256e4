/*
 * Builds the key dependency table of each of the four entity classes from its own rules plus the
 * shared billing rules. Each table lives in a function-local static, which is constructed on the
 * first call and shared from then on.
 */
#include "model/ModelKeyDependencies.h"

#include "model/BillingKeyDependencies.h"

namespace ModelKeyDependencies {
namespace {

using Rules = std::vector<KeyDependencies::Rule>;

// Appends the billing rules after the entity's own rules, so the own rules come first in the list
// the table is built from.
Rules withBilling(Rules rules, const Rules &billing)
{
    rules.insert(rules.end(), billing.begin(), billing.end());
    return rules;
}

// A record's links up the hierarchy are shown together, so a change of one refreshes the others.
Rules eintragRules()
{
    Rules rules = {
        {"auftraggeber", {"auftrag", "aufgabe"}},
        {"auftrag", {"auftraggeber", "aufgabe"}},
        {"aufgabe", {"auftraggeber", "auftrag"}},
    };
    return withBilling(std::move(rules), BillingKeyDependencies::eintrag());
}

Rules aufgabeRules()
{
    Rules rules = {
        {"auftrag", {"auftraggeber", "aufgabe"}},
    };
    return withBilling(std::move(rules), BillingKeyDependencies::aufgabe());
}

// Jobs and clients add no rules of their own, so their tables hold the billing rules alone.
Rules auftragRules()
{
    return BillingKeyDependencies::auftrag();
}

Rules auftraggeberRules()
{
    return BillingKeyDependencies::auftraggeber();
}

} // namespace

const KeyDependencies &auftraggeber()
{
    static const KeyDependencies table(auftraggeberRules());
    return table;
}

const KeyDependencies &auftrag()
{
    static const KeyDependencies table(auftragRules());
    return table;
}

const KeyDependencies &aufgabe()
{
    static const KeyDependencies table(aufgabeRules());
    return table;
}

const KeyDependencies &eintrag()
{
    static const KeyDependencies table(eintragRules());
    return table;
}

} // namespace ModelKeyDependencies
