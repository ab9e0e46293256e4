#pragma once

#include "util/Timestamp.h"

// "Now" for the whole system. Tests fix it so that no expected text depends on the real present.
namespace Clock {

Timestamp now();

// Fixes the present moment for this process until reset() (tests, benchmarks).
void fix(Timestamp moment);
void reset();

} // namespace Clock
