#pragma once

#include "util/KeyObservable.h"

#include <vector>

// The derived keys of effective values, durations, revenue and budgets that a change of a key of the
// same object announces, per class; ModelKeyDependencies adds them to each class's table.
namespace BillingKeyDependencies {

std::vector<KeyDependencies::Rule> eintrag();
std::vector<KeyDependencies::Rule> aufgabe();
std::vector<KeyDependencies::Rule> auftrag();
std::vector<KeyDependencies::Rule> auftraggeber();

} // namespace BillingKeyDependencies
