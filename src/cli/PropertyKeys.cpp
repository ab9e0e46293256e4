/*
 * Holds one fixed key list per entity kind, built at compile time from shared macro fragments, so
 * clients, jobs and tasks list their stored attributes, billing values and derived budget values
 * in the same order. of maps an entity name to its list. The lists are constexpr arrays of string
 * views with static storage, so the returned span stays valid for the whole program.
 */
#include "cli/PropertyKeys.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"

#include <array>

namespace PropertyKeys {
namespace {

// Attributes every client, job and task stores, after its links.
#define LEVEL_STORED                                                                                         \
    "name", "notiz", "stundensatz", "zuschlag", "zuschlagTyp", "abzug", "abzugTyp", "budget", "budgetTyp",   \
        "rundungsModus", "rundungsInterval", "archiviert"

// Effective values, their texts, durations and revenue: every record, task, job and client.
#define BILLING                                                                                              \
    "effektiverStundensatz", "effektiverZuschlag", "effektiverZuschlagTyp", "effektiverAbzug",               \
        "effektiverAbzugTyp", "effektivesRundungsInterval", "effektiverRundungsModus", "isZeitZuschlag",     \
        "isGeldZuschlag", "isZeitAbzug", "isGeldAbzug", "stundensatzString", "stundensatzMitWaehrung",       \
        "zuschlagString", "zuschlagMitWaehrung", "abzugString", "abzugMitWaehrung",                          \
        "effektiverStundensatzString", "effektiverStundensatzMitWaehrung", "effektiverZuschlagString",       \
        "effektiverZuschlagMitWaehrung", "effektiverAbzugString", "effektiverAbzugMitWaehrung",              \
        "totalSeconds", "totalHours", "totalHoursRoundedDecimal", "totalHoursString",                        \
        "totalHoursStringForExport", "totalHoursDecimalStringForExport",                                     \
        "totalHoursDecimalStringWithSymbol", "totalRevenue", "totalRevenueDecimal", "totalRevenueString",    \
        "totalRevenueWithCurrency", "totalRevenueDecimalString"

// Filtered totals and the budget of a client, job or task.
#define LEVEL_DERIVED                                                                                        \
    "totalSecondsFiltered", "totalHoursFiltered", "isZeitBudget", "isGeldBudget", "isBudgetDefined",         \
        "budgetSeconds", "restBudgetInProzent", "isBudgetOver05Percent", "isBudgetOver25Percent",            \
        "isBudgetBelow05Percent", "isBudgetBelow25Percent", "isBudgetBelow50Percent",                        \
        "isBudgetBelow75Percent", "isBudgetBelow95Percent", "budgetString", "budgetIntegerString",           \
        "budgetStringMitWaehrung", "budgetStundenString"

// A client has no parent, so its list goes straight from identifier and change date to its stored
// attributes, then its address book link.
constexpr auto client = std::to_array<std::string_view>({
    "uniqueIdentifier",
    "changedDate",
    LEVEL_STORED,
    "adressbuchId",
    "sectionOrderString",
    BILLING,
    LEVEL_DERIVED,
});

// A job names its client twice: as the relationship itself and as the client's name through a
// dotted key path.
constexpr auto job = std::to_array<std::string_view>({
    "uniqueIdentifier",
    "changedDate",
    "auftraggeber",
    "auftraggeber.name",
    LEVEL_STORED,
    "sectionOrderString",
    BILLING,
    LEVEL_DERIVED,
});

// A task reaches its client through its job, so its client keys are paths two links long.
constexpr auto task = std::to_array<std::string_view>({
    "uniqueIdentifier",
    "changedDate",
    "auftrag",
    "auftrag.name",
    "auftrag.auftraggeber",
    "auftrag.auftraggeber.name",
    LEVEL_STORED,
    "sectionOrderString",
    BILLING,
    LEVEL_DERIVED,
});

// A record lists its own stored fields instead of LEVEL_STORED and gets BILLING but not
// LEVEL_DERIVED, so it has no filtered totals or budget keys.
constexpr auto record = std::to_array<std::string_view>({
    "uniqueIdentifier",
    "changedDate",
    "auftrag",
    "auftrag.name",
    "aufgabe",
    "aufgabe.name",
    "auftrag.auftraggeber",
    "auftrag.auftraggeber.name",
    "auftraggeber",
    "startZeit",
    "stopZeit",
    "importQuelle",
    "notiz",
    "stundensatz",
    "zuschlag",
    "zuschlagTyp",
    "abzug",
    "abzugTyp",
    "archiviert",
    "gerundeteStartZeit",
    "gerundeteStopZeit",
    "beginShortDateString",
    "endShortDateString",
    BILLING,
});

#undef LEVEL_STORED
#undef BILLING
#undef LEVEL_DERIVED

} // namespace

// Entity names are compared in this order; an unknown name gives an empty span, so a loop over its
// keys prints nothing.
std::span<const std::string_view> of(std::string_view entityName)
{
    if (entityName == OLAuftraggeber::entityName)
        return client;
    if (entityName == OLAuftrag::entityName)
        return job;
    if (entityName == OLAufgabe::entityName)
        return task;
    if (entityName == OLEintrag::entityName)
        return record;
    return {};
}

} // namespace PropertyKeys
