/*
 * Builds the chart data in three passes over the records grouped by day. First, hours are summed
 * per day and per exact task name. Next, the union of names is sorted ignoring case and coloured
 * by position. Last, each day becomes a row of hours in that order, zero for tasks absent that
 * day.
 */
#include "presentation/MonthBars.h"

#include "model/OLAufgabe.h"
#include "model/OLEintrag.h"
#include "presentation/MonthGrid.h"
#include "presentation/OLMStyleUtil.h"
#include "store/ValueOrdering.h"

#include <algorithm>
#include <array>
#include <map>

QColor MonthBars::colour(std::size_t index, const OLMStyleUtil &style)
{
    using Hue = OLMStyleUtil::Hue;
    static constexpr std::array<Hue, 5> hues{Hue::red, Hue::yellow, Hue::green, Hue::cyan, Hue::blue};
    static constexpr std::array<int, 6> strengths{3, 5, 1, 4, 2, 6};
    // Example: index 7 gives entry 7, hue 7 % 5 = 2 (green) and strength strengths[1] = 5. Index
    // 30 wraps to entry 0, red at strength 3. A shade the set lacks draws grey.
    const std::size_t entry = index % (hues.size() * strengths.size());
    return style.shade(hues[entry % hues.size()], strengths[entry / hues.size()]).value_or(QColor(Qt::gray));
}

MonthBars MonthBars::of(std::span<OLEintrag *const> records, const OLMStyleUtil &style)
{
    std::map<QDate, std::map<QString, double>> byDay;
    for (const OLEintrag *record : records) {
        const std::optional<Timestamp> start = record->startZeit();
        if (!start)
            continue;
        const QString task = record->aufgabe() ? record->aufgabe()->name() : QString();
        byDay[MonthGrid::dayOf(*start)][task] += record->totalHours().toDouble();
    }
    MonthBars bars;
    for (const auto &[day, tasks] : byDay) {
        bars.days_.push_back(day);
        for (const auto &[task, hours] : tasks)
            if (!bars.taskNames_.contains(task))
                bars.taskNames_.append(task);
    }
    // Names differing only in case stay separate stacks; stable_sort keeps them in first-seen
    // order.
    std::stable_sort(bars.taskNames_.begin(), bars.taskNames_.end(),
        [](const QString &a, const QString &b) { return ValueOrdering::compareTextsIgnoringCase(a, b) < 0; });
    for (qsizetype task = 0; task < bars.taskNames_.size(); ++task)
        bars.colours_.push_back(colour(std::size_t(task), style));
    for (const auto &[day, tasks] : byDay) {
        std::vector<double> &row = bars.hours_.emplace_back(std::size_t(bars.taskNames_.size()), 0.0);
        for (const auto &[task, hours] : tasks)
            row[std::size_t(bars.taskNames_.indexOf(task))] = hours;
    }
    return bars;
}

double MonthBars::base(std::size_t day, std::size_t task) const
{
    double below = 0;
    for (std::size_t lower = 0; lower < task; ++lower)
        below += hours_[day][lower];
    return below;
}
