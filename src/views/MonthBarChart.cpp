/*
 * Draws a month's hours as one stacked bar per day and offers the same figures as the accessible
 * description. setBars replaces the MonthBars, rebuilds the description from each day's nonzero
 * hours and asks for a repaint. paintEvent then draws the hour grid, the bars, the rotated dates
 * and the legend, all from bars_. Both paths use nameOf, so the description and the legend name an
 * unnamed task the same way.
 */
#include "views/MonthBarChart.h"

#include "presentation/MonthGrid.h"
#include "util/DateTexts.h"
#include "util/Localization.h"

#include <QPainter>

namespace {

// Room left of the plot for the hours, below it for the dates at 45 degrees.
constexpr double leftInset = 35;
constexpr double bottomInset = 70;
// The part of a day's place that the bar fills. With 20-pixel places a bar is 16 wide, leaving 4
// between neighbours.
constexpr double barShare = 0.8;
constexpr int hoursBetweenGridLines = 4;
constexpr int namesPerLegendRow = 6;
constexpr int swatch = 10;
constexpr double legendRowGap = 2.5;

} // namespace

MonthBarChart::MonthBarChart(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(Localization::text("CALENDAR_CHART"));
    setMinimumHeight(200);
}

QString MonthBarChart::nameOf(std::size_t task) const
{
    // task must be below taskNames().size(). An empty name reads as the localized no-task text.
    const QString &name = bars_.taskNames()[qsizetype(task)];
    return name.isEmpty() ? Localization::text("CALENDAR_CHART_NO_TASK") : name;
}

void MonthBarChart::setBars(MonthBars bars)
{
    bars_ = std::move(bars);
    QStringList days;
    // Builds text like "date: A 1.50 h, B 2.00 h" for each day and joins the days with "; ". A day
    // with no hours still appears, as its date and a colon with nothing after.
    for (std::size_t day = 0; day < bars_.days().size(); ++day) {
        QStringList parts;
        for (std::size_t task = 0; task < std::size_t(bars_.taskNames().size()); ++task)
            if (bars_.hours(day, task) > 0)
                parts.append(QStringLiteral("%1 %2 h").arg(
                    nameOf(task), QString::asprintf("%0.2f", bars_.hours(day, task))));
        days.append(formattedShortDateString(MonthGrid::startOf(bars_.days()[day])) + QStringLiteral(": ")
            + parts.join(QStringLiteral(", ")));
    }
    setAccessibleDescription(days.join(QStringLiteral("; ")));
    update();
}

void MonthBarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    const QFontMetricsF metrics(font());
    // Each legend row takes a line of text plus 2.5 pixels. The plot's height is what is left
    // after the legend and the date area.
    const double legendHeight = bars_.legendRows() * (metrics.height() + legendRowGap);
    // The top sits half a line down, so the number beside the highest grid line is not cut off.
    // The plot also keeps 4 pixels free on the right.
    const QRectF plot(leftInset, metrics.height() / 2, width() - leftInset - 4,
        height() - legendHeight - bottomInset - metrics.height() / 2);
    // When the widget is too small for a plot, nothing is drawn, not even the legend.
    if (plot.height() <= 0 || plot.width() <= 0)
        return;
    // 0 hours maps to the plot's bottom and hoursShown to its top. With a 240-high plot and 24
    // hours shown, 6 hours lands 60 pixels above the bottom.
    const auto yOf
        = [&plot](double hours) { return plot.bottom() - plot.height() * hours / MonthBars::hoursShown; };

    // The hours: grid lines and their numbers.
    for (int hours = 0; hours <= int(MonthBars::hoursShown); hours += hoursBetweenGridLines) {
        const double y = yOf(hours);
        QColor grid = palette().color(QPalette::Mid);
        grid.setAlphaF(0.5);
        painter.setPen(QPen(grid, 0.75));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(text);
        painter.drawText(QRectF(0, y - metrics.height() / 2, leftInset - 6, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(hours));
    }

    // Bar i stands at i + 1 of days + 2 places, so the first and last keep a place's room aside.
    const std::size_t days = bars_.days().size();
    // For example, a 300-wide plot with 28 days gives places of 10. Day 0 centres at left+10 and
    // day 27 at left+280.
    const double place = plot.width() / double(days + 2);
    for (std::size_t day = 0; day < days; ++day) {
        const double middle = plot.left() + place * double(day + 1);
        for (std::size_t task = 0; task < std::size_t(bars_.taskNames().size()); ++task) {
            if (bars_.hours(day, task) <= 0)
                continue;
            // Base and tip are clipped at hoursShown, so hours above it are cut off at the top
            // line instead of drawn outside the plot.
            const double top = yOf(std::min(bars_.tip(day, task), MonthBars::hoursShown));
            const double bottom = yOf(std::min(bars_.base(day, task), MonthBars::hoursShown));
            painter.fillRect(QRectF(middle - place * barShare / 2, top, place * barShare, bottom - top),
                bars_.colours()[task]);
        }
        // Save and restore keep the translation and rotation from carrying over to the next date
        // or to the legend.
        painter.save();
        painter.setPen(text);
        painter.translate(middle, plot.bottom() + 4);
        painter.rotate(45);
        painter.drawText(QPointF(0, metrics.ascent() / 2),
            formattedShortDateString(MonthGrid::startOf(bars_.days()[day])));
        painter.restore();
    }

    // The legend, six names to a row, from the bottom left.
    const double legendTop = height() - legendHeight;
    const double columnWidth = width() / double(namesPerLegendRow);
    for (std::size_t task = 0; task < std::size_t(bars_.taskNames().size()); ++task) {
        // Task 7 goes in column 1 of row 1, since each row holds six names.
        const double x = double(task % namesPerLegendRow) * columnWidth;
        const double y = legendTop + double(task / namesPerLegendRow) * (metrics.height() + legendRowGap);
        painter.fillRect(
            QRectF(x + 2, y + (metrics.height() - swatch) / 2, swatch, swatch), bars_.colours()[task]);
        painter.setPen(text);
        painter.drawText(QRectF(x + swatch + 6, y, columnWidth - swatch - 8, metrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(nameOf(task), Qt::ElideRight, columnWidth - swatch - 8));
    }
}
