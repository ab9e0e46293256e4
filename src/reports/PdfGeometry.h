#pragma once

#include <QColor>
#include <QRectF>

#include <array>

// The fixed geometry of every report page, in points from the top-left corner of an A4 portrait
// page. The report is designed in millimetres; these are the rounded points the drawing uses, so
// that every layout lands on exactly the same lines.
namespace PdfGeometry {

inline constexpr double pageWidth = 595.276;
inline constexpr double pageHeight = 841.89;

// Rules and shaded bands span the table from its left to its right edge.
inline constexpr double tableLeft = 56.693;
inline constexpr double tableRight = 566.929;

// Where the content of every page starts.
inline constexpr double firstContentY = 85.039;

// A summary block that would start below this line moves to the next page.
inline constexpr double summaryBreakY = 785.197;

// The hours cell of a summary block while revenue is shown beside it.
inline constexpr double summaryHoursX = 474.803;
inline constexpr double summaryHoursWidth = 42.520;
// The right-most cell: revenue, or the hours when revenue is hidden.
inline constexpr double rightColumnX = 510.236;
inline constexpr double rightColumnWidth = 49.606;

inline constexpr double pageNumberX = 290.551;
inline constexpr double pageNumberY = 793.701;
inline constexpr double pageNumberWidth = 92.126;
inline constexpr double pageNumberHeight = 28.346;

// Short marks at the left edge (fold and punch-hole guides).
inline constexpr std::array<double, 3> edgeMarkYs{294.803, 420.945, 603.780};
inline constexpr double edgeMarkLeft = 14.0;
inline constexpr double edgeMarkRight = 21.0;
inline constexpr double edgeMarkWidth = 0.1;

inline constexpr double summaryRuleWidth = 0.5;

// Rules are drawn in a middle gray, bands darken what lies under them, text is black.
inline QColor ruleColor()
{
    return QColor::fromRgbF(0.5, 0.5, 0.5);
}
inline QColor bandColor()
{
    return QColor::fromRgbF(0.0, 0.0, 0.0, 0.1);
}

} // namespace PdfGeometry
