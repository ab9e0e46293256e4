#pragma once

#include <optional>

// The columns of the record table that every report layout draws, in points from the left edge of
// the page. Without the revenue column the three right-most columns move right, so that the hours
// take the right-most cell, the one the summary blocks put their hours in too.
namespace PdfTableGrid {

struct Cell {
    double x;
    double width;
};

struct Columns {
    Cell date;
    Cell start;
    Cell stop;
    Cell fourth; // left-aligned and wrapping; the only cell whose height decides a row's
    Cell deduction;
    Cell surcharge;
    Cell hours;
    std::optional<Cell> revenue;
};

// The fourth column, the one whose texts wrap: the same in every layout, with revenue or without.
inline constexpr Cell fourthColumn{198.425, 191.339};

inline constexpr double dateWidth = 63.780;
// The task layout's date column is a little wider.
inline constexpr double wideDateWidth = 67.323;

// Every cell's text starts this far below the rule above its row.
inline constexpr double cellTop = 2;
inline constexpr double ruleWidth = 0.5;

inline Columns columns(bool withRevenue, double dateColumnWidth)
{
    Columns grid{
        .date = {48.189, dateColumnWidth},
        .start = {109.843, 42.520},
        .stop = {148.819, 42.520},
        .fourth = fourthColumn,
        .deduction = {382.677, 46.063},
        .surcharge = {432.284, 46.063},
        .hours = {474.803, 42.520},
        .revenue = Cell{510.236, 49.606},
    };
    if (!withRevenue) {
        grid.deduction.x = 432.284;
        grid.surcharge.x = 474.803;
        grid.hours = {510.236, 49.606};
        grid.revenue.reset();
    }
    return grid;
}

} // namespace PdfTableGrid
