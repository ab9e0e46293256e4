#pragma once

#include "store/Value.h"

#include <optional>
#include <string_view>

class OLBillableEntity;
class OLLevelEntity;
class OLEintrag;

// The derived keys of effective values, durations, revenue and budgets by name, for predicates, sort
// keys and list views that read values by key. One table per class; nothing when the key is not one
// of that table, so the caller goes on with its other keys.
namespace BillingKeys {

std::optional<Value> billable(const OLBillableEntity &object, std::string_view key);
std::optional<Value> level(const OLLevelEntity &object, std::string_view key);
std::optional<Value> eintrag(const OLEintrag &record, std::string_view key);

} // namespace BillingKeys
