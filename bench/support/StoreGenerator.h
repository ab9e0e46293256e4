#pragma once

#include "util/Result.h"
#include "util/Timestamp.h"

#include <QString>

#include <cstdint>

// A store that looks like years of a freelancer's work, the same for the same seed: 20 clients with
// 5 jobs of 4 tasks each, about 4 records a day, rates and rounding rules on some levels.
namespace StoreGenerator {

inline constexpr int clients = 20;
inline constexpr int jobsPerClient = 5;
inline constexpr int tasksPerJob = 4;
inline constexpr int recordsPerDay = 4;

// The first day of the records, local midnight in UTC terms (2010-01-04, a Monday).
inline constexpr Timestamp firstDay = Timestamp::fromSecondsSinceEpoch(1262563200);

// The name of client `index` (0-based), as the generator gives it.
QString clientName(int index);

// Writes a new store with `records` records to the file (which must not exist).
Status generate(const QString &filePath, int records, std::uint32_t seed = 20240601);

} // namespace StoreGenerator
