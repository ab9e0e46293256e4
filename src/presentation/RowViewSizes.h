#pragma once

// The sizes of the icons in the rows of the four lists and in the bar, in device-independent
// pixels: the program's SVG icons are drawn at these sizes where the rows once used a symbol font
// at the same number of points.
namespace RowViewSizes {

// Clients, jobs and tasks rows.
inline constexpr int levelIcon = 18; // client, job, task
inline constexpr int notesIcon = 18;
inline constexpr int amountIcon = 20; // rate, surcharge, deduction
inline constexpr int budgetIcon = 16; // the five budget steps and the plain budget icon
inline constexpr int totalRevenueIcon = 20;
inline constexpr int totalDurationIcon = 18;

// Records rows.
inline constexpr int recordIcon = 18; // start, stop, duration, client, job, task, decimal hours, revenue
inline constexpr int recordRateIcon = 20;
inline constexpr int recordStopSegments = 20;
inline constexpr int recordStartStopButton = 30;

// The five budget icons of a row, named for the share of the budget left, and their fixed colours:
// green for 100 and 75 %, yellow for 50 %, red for 25 and 0 %.
enum class BudgetStep { percent100, percent75, percent50, percent25, percent0 };

} // namespace RowViewSizes
