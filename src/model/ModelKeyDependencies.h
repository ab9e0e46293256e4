#pragma once

#include "util/KeyObservable.h"

// The dependency table of each entity class: which derived keys an observer hears about when a key
// of the same object changes. One table per class, built once.
namespace ModelKeyDependencies {

const KeyDependencies &auftraggeber();
const KeyDependencies &auftrag();
const KeyDependencies &aufgabe();
const KeyDependencies &eintrag();

} // namespace ModelKeyDependencies
