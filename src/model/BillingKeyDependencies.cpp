/*
 * Builds, per model class, the rules that say which derived keys to announce when a stored key of
 * the same object changes. add pairs each derived key with one shared list of keys. withParents
 * puts the parent relations before the object's own keys, so an inherited value is announced again
 * when the object moves to another parent. The four classes share the effective-value rules and
 * differ in their parents: records add start, stop, duration and revenue rules, and the levels add
 * totals and budgets.
 */
#include "model/BillingKeyDependencies.h"

#include <initializer_list>
#include <span>
#include <string_view>

namespace BillingKeyDependencies {
namespace {

using Rules = std::vector<KeyDependencies::Rule>;
using Keys = std::initializer_list<std::string_view>;

// Several derived keys that depend on the same keys.
void add(Rules &rules, Keys derivedKeys, const std::vector<std::string_view> &dependsOn)
{
    // Makes one rule per derived key, each naming the same list of keys it depends on.
    for (std::string_view derived : derivedKeys)
        rules.push_back({derived, dependsOn});
}

std::vector<std::string_view> withParents(std::span<const std::string_view> parents, Keys own)
{
    // Parents come first: a record's rate rule depends on auftraggeber, auftrag, aufgabe and
    // stundensatz.
    std::vector<std::string_view> keys(parents.begin(), parents.end());
    keys.insert(keys.end(), own.begin(), own.end());
    return keys;
}

// The parents through which an object of each class inherits.
constexpr std::string_view eintragParents[] = {"auftraggeber", "auftrag", "aufgabe"};
// A task inherits through its job and client, and a job through its client. A client passes an
// empty span, so its effective values depend only on its own keys.
constexpr std::string_view aufgabeParents[] = {"auftraggeber", "auftrag"};
constexpr std::string_view auftragParents[] = {"auftraggeber"};

// Effective values and the texts of the object's own amounts; the same on all four classes apart
// from the parents.
void addEffectiveValues(Rules &rules, std::span<const std::string_view> parents)
{
    // A change of the object's own stundensatz or of any parent relation announces all three rate
    // keys. The surcharge and deduction rules also list their type keys, since both the effective
    // amount and its type follow them.
    add(rules, {"effektiverStundensatz", "effektiverStundensatzString", "effektiverStundensatzMitWaehrung"},
        withParents(parents, {"stundensatz"}));
    add(rules,
        {"effektiverZuschlag", "effektiverZuschlagString", "effektiverZuschlagMitWaehrung",
            "effektiverZuschlagTyp"},
        withParents(parents, {"zuschlag", "zuschlagTyp"}));
    add(rules,
        {"effektiverAbzug", "effektiverAbzugString", "effektiverAbzugMitWaehrung", "effektiverAbzugTyp"},
        withParents(parents, {"abzug", "abzugTyp"}));
    // The texts of the object's own amounts follow only those amounts, never the parents.
    add(rules, {"stundensatzString", "stundensatzMitWaehrung"}, {"stundensatz"});
    add(rules, {"zuschlagString", "zuschlagMitWaehrung"}, {"zuschlag", "zuschlagTyp"});
    add(rules, {"abzugString", "abzugMitWaehrung"}, {"abzug", "abzugTyp"});
}

// Totals and budgets of tasks, jobs and clients.
void addLevelTotalsAndBudgets(Rules &rules)
{
    // Level totals follow eintraege, the records under the level, together with the level's own
    // amount and rounding keys; revenue adds stundensatz.
    add(rules, {"totalSeconds", "totalHours", "totalHoursString", "totalHoursStringForExport"},
        {"eintraege", "abzug", "abzugTyp", "zuschlag", "zuschlagTyp", "rundungsInterval", "rundungsModus",
            "effektivesRundungsInterval", "effektiverRundungsModus"});
    add(rules, {"totalRevenue", "totalRevenueString", "totalRevenueWithCurrency"},
        {"eintraege", "abzug", "abzugTyp", "zuschlag", "zuschlagTyp", "rundungsInterval", "rundungsModus",
            "effektivesRundungsInterval", "effektiverRundungsModus", "stundensatz"});
    add(rules,
        {"budgetString", "isBudgetDefined", "isBudgetOver05Percent", "isBudgetBelow05Percent",
            "isBudgetBelow25Percent", "isBudgetBelow50Percent", "isBudgetBelow75Percent",
            "isBudgetBelow95Percent"},
        {"budget", "budgetTyp"});
}

} // namespace

std::vector<KeyDependencies::Rule> eintrag()
{
    Rules rules;
    addEffectiveValues(rules, eintragParents);
    // The rounded start lists the parent relations because the rounding in force may be inherited.
    // The rounded stop also lists the surcharge and deduction keys.
    add(rules, {"gerundeteStartZeit", "beginShortDateString"},
        {"startZeit", "auftraggeber", "auftrag", "aufgabe", "rundungsInterval", "rundungsModus",
            "effektivesRundungsInterval", "effektiverRundungsModus"});
    add(rules, {"gerundeteStopZeit", "endShortDateString"},
        {"stopZeit", "auftraggeber", "auftrag", "aufgabe", "abzug", "abzugTyp", "zuschlag", "zuschlagTyp",
            "rundungsInterval", "rundungsModus", "effektivesRundungsInterval", "effektiverRundungsModus"});
    add(rules,
        {"totalSeconds", "totalHours", "totalHoursString", "totalHoursStringForExport",
            "totalHoursDecimalStringForExport", "totalHoursDecimalStringWithSymbol"},
        {"startZeit", "stopZeit", "abzug", "abzugTyp", "zuschlag", "zuschlagTyp", "rundungsInterval",
            "rundungsModus", "effektivesRundungsInterval", "effektiverRundungsModus"});
    // Revenue depends on the duration keys, the rate, and the parents through which the rate in
    // force can come.
    add(rules, {"totalRevenue", "totalRevenueString", "totalRevenueWithCurrency"},
        {"startZeit", "stopZeit", "stundensatz", "auftraggeber", "auftrag", "aufgabe", "abzug", "abzugTyp",
            "zuschlag", "zuschlagTyp", "rundungsInterval", "rundungsModus", "effektivesRundungsInterval",
            "effektiverRundungsModus"});
    return rules;
}

std::vector<KeyDependencies::Rule> aufgabe()
{
    Rules rules;
    addEffectiveValues(rules, aufgabeParents);
    addLevelTotalsAndBudgets(rules);
    return rules;
}

std::vector<KeyDependencies::Rule> auftrag()
{
    Rules rules;
    addEffectiveValues(rules, auftragParents);
    addLevelTotalsAndBudgets(rules);
    return rules;
}

std::vector<KeyDependencies::Rule> auftraggeber()
{
    Rules rules;
    // The empty braces give an empty span of parents.
    addEffectiveValues(rules, {});
    addLevelTotalsAndBudgets(rules);
    return rules;
}

} // namespace BillingKeyDependencies
