/*
 * Answers reads of derived billing values by key name. Three tables map a key's text to a function
 * that calls the member of that name and wraps its result in a Value. lookUp finds the row and
 * calls it, and returns nothing for a key its table lacks, so the caller can go on to its other
 * keys. Each table is a function-local static, built once on first use.
 */
#include "model/BillingKeys.h"

#include "model/OLEintrag.h"
#include "model/OLLevelEntity.h"

#include <unordered_map>

namespace BillingKeys {
namespace {

// An absent optional becomes an empty Value and a present one its number. Overload resolution
// picks the wrapper from each member's return type, so one macro serves all the rows.
Value toValue(const std::optional<Decimal> &number)
{
    return number ? Value(*number) : Value();
}

// The 32-bit code is widened to std::int64_t before it is wrapped.
Value toValue(const std::optional<std::int32_t> &code)
{
    return code ? Value(std::int64_t(*code)) : Value();
}

Value toValue(const Decimal &number)
{
    return number;
}

Value toValue(const QString &text)
{
    return text;
}

Value toValue(bool flag)
{
    return flag;
}

Value toValue(double number)
{
    return number;
}

// A plain function pointer is enough, because the macro's lambdas capture nothing and so convert
// to it.
template <class T> using Getter = Value (*)(const T &);
template <class T> using Table = std::unordered_map<std::string_view, Getter<T>>;

// Nothing comes back only for an unknown key. A found getter's empty Value is still returned
// inside the optional, so an unknown key and a missing value stay distinct.
template <class T> std::optional<Value> lookUp(const Table<T> &table, const T &object, std::string_view key)
{
    const auto row = table.find(key);
    if (row == table.end())
        return std::nullopt;
    return row->second(object);
}

// Each row reads the member of the same name.
#define BILLING_KEY(Class, member)                                                                           \
    {                                                                                                        \
#member, [](const Class &o) { return toValue(o.member()); }                                          \
    }

// Holds keys for any object passed as an OLBillableEntity: rates, amounts and their texts,
// durations and revenue.
const Table<OLBillableEntity> &billableTable()
{
    // Built on the first call and kept afterwards; C++ runs this initialisation once even when
    // several threads arrive at the same time.
    static const Table<OLBillableEntity> table = {
        BILLING_KEY(OLBillableEntity, effektiverStundensatz),
        BILLING_KEY(OLBillableEntity, effektiverZuschlag),
        BILLING_KEY(OLBillableEntity, effektiverAbzug),
        BILLING_KEY(OLBillableEntity, effektiverZuschlagTyp),
        BILLING_KEY(OLBillableEntity, effektiverAbzugTyp),
        BILLING_KEY(OLBillableEntity, effektivesRundungsInterval),
        BILLING_KEY(OLBillableEntity, effektiverRundungsModus),
        BILLING_KEY(OLBillableEntity, isZeitZuschlag),
        BILLING_KEY(OLBillableEntity, isGeldZuschlag),
        BILLING_KEY(OLBillableEntity, isZeitAbzug),
        BILLING_KEY(OLBillableEntity, isGeldAbzug),
        BILLING_KEY(OLBillableEntity, stundensatzString),
        BILLING_KEY(OLBillableEntity, stundensatzMitWaehrung),
        BILLING_KEY(OLBillableEntity, zuschlagString),
        BILLING_KEY(OLBillableEntity, zuschlagMitWaehrung),
        BILLING_KEY(OLBillableEntity, abzugString),
        BILLING_KEY(OLBillableEntity, abzugMitWaehrung),
        BILLING_KEY(OLBillableEntity, effektiverStundensatzString),
        BILLING_KEY(OLBillableEntity, effektiverStundensatzMitWaehrung),
        BILLING_KEY(OLBillableEntity, effektiverZuschlagString),
        BILLING_KEY(OLBillableEntity, effektiverZuschlagMitWaehrung),
        BILLING_KEY(OLBillableEntity, effektiverAbzugString),
        BILLING_KEY(OLBillableEntity, effektiverAbzugMitWaehrung),
        BILLING_KEY(OLBillableEntity, totalSeconds),
        BILLING_KEY(OLBillableEntity, totalHours),
        BILLING_KEY(OLBillableEntity, totalHoursRoundedDecimal),
        BILLING_KEY(OLBillableEntity, totalHoursString),
        BILLING_KEY(OLBillableEntity, totalHoursStringForExport),
        BILLING_KEY(OLBillableEntity, totalHoursDecimalStringForExport),
        BILLING_KEY(OLBillableEntity, totalHoursDecimalStringWithSymbol),
        BILLING_KEY(OLBillableEntity, totalRevenue),
        BILLING_KEY(OLBillableEntity, totalRevenueDecimal),
        BILLING_KEY(OLBillableEntity, totalRevenueString),
        BILLING_KEY(OLBillableEntity, totalRevenueWithCurrency),
        BILLING_KEY(OLBillableEntity, totalRevenueDecimalString),
    };
    return table;
}

const Table<OLLevelEntity> &levelTable()
{
    // Holds the budget and filtered-total keys, read through OLLevelEntity.
    static const Table<OLLevelEntity> table = {
        BILLING_KEY(OLLevelEntity, totalSecondsFiltered),
        BILLING_KEY(OLLevelEntity, totalHoursFiltered),
        BILLING_KEY(OLLevelEntity, isZeitBudget),
        BILLING_KEY(OLLevelEntity, isGeldBudget),
        BILLING_KEY(OLLevelEntity, isBudgetDefined),
        BILLING_KEY(OLLevelEntity, budgetSeconds),
        BILLING_KEY(OLLevelEntity, restBudgetInProzent),
        BILLING_KEY(OLLevelEntity, isBudgetOver05Percent),
        BILLING_KEY(OLLevelEntity, isBudgetOver25Percent),
        BILLING_KEY(OLLevelEntity, isBudgetBelow05Percent),
        BILLING_KEY(OLLevelEntity, isBudgetBelow25Percent),
        BILLING_KEY(OLLevelEntity, isBudgetBelow50Percent),
        BILLING_KEY(OLLevelEntity, isBudgetBelow75Percent),
        BILLING_KEY(OLLevelEntity, isBudgetBelow95Percent),
        BILLING_KEY(OLLevelEntity, budgetString),
        BILLING_KEY(OLLevelEntity, budgetIntegerString),
        BILLING_KEY(OLLevelEntity, budgetStringMitWaehrung),
        BILLING_KEY(OLLevelEntity, budgetStundenString),
    };
    return table;
}

const Table<OLEintrag> &eintragTable()
{
    // Holds only the two date texts, read through OLEintrag.
    static const Table<OLEintrag> table = {
        BILLING_KEY(OLEintrag, beginShortDateString),
        BILLING_KEY(OLEintrag, endShortDateString),
    };
    return table;
}

#undef BILLING_KEY

} // namespace

// Each function searches its own table alone, so a key from another table gives nothing here.
std::optional<Value> billable(const OLBillableEntity &object, std::string_view key)
{
    return lookUp(billableTable(), object, key);
}

std::optional<Value> level(const OLLevelEntity &object, std::string_view key)
{
    return lookUp(levelTable(), object, key);
}

std::optional<Value> eintrag(const OLEintrag &record, std::string_view key)
{
    return lookUp(eintragTable(), record, key);
}

} // namespace BillingKeys
