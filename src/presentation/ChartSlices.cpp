/*
 * Turns clients, jobs or tasks into pie slices: each entity's total hours, its share of the sum,
 * its label and legend, and a colour from a 35-entry palette cycled by index. The colour of an
 * index picks a block of seven shades within an order of five hues of the level's own.
 */
#include "presentation/ChartSlices.h"

#include "model/OLLevelEntity.h"
#include "presentation/OLMStyleUtil.h"

#include <array>

namespace ChartSlices {

namespace {

using Hue = OLMStyleUtil::Hue;

constexpr int shadesPerHue = 7;
// Five hues of seven shades each, 35 colours before the cycle repeats.
constexpr std::size_t paletteSize = 5 * shadesPerHue;

std::array<Hue, 5> hueOrder(Level level)
{
    switch (level) {
    case Level::clients:
        return {Hue::green, Hue::blue, Hue::red, Hue::cyan, Hue::yellow};
    case Level::jobs:
        return {Hue::red, Hue::cyan, Hue::yellow, Hue::green, Hue::blue};
    case Level::tasks:
        break;
    }
    return {Hue::yellow, Hue::green, Hue::blue, Hue::red, Hue::cyan};
}

} // namespace

QColor colour(Level level, std::size_t index, const OLMStyleUtil &style)
{
    // For index 38 at the tasks level: entry 3, hue block 0 (yellow), shade 4. For index 9 at the
    // clients level: hue block 1 (blue), shade 3. Shades count from 1; a shade the style lacks
    // gives gray.
    const std::size_t entry = index % paletteSize;
    const Hue hue = hueOrder(level)[entry / shadesPerHue];
    return style.shade(hue, int(entry % shadesPerHue) + 1).value_or(QColor(Qt::gray));
}

std::vector<Slice> of(Level level, std::span<OLLevelEntity *const> entities, const OLMStyleUtil &style)
{
    // Held for the whole loop so that every entity's totalHours comes from one walk over the
    // records.
    const OLLevelEntity::TotalsSnapshot oneWalk;
    std::vector<Slice> slices;
    slices.reserve(entities.size());
    double total = 0;
    for (const OLLevelEntity *entity : entities) {
        const double hours = entity->totalHours().toDouble();
        total += hours;
        slices.push_back({entity->name(), hours, 0, {}, {}, colour(level, slices.size(), style)});
    }
    // With 10 slices a slice of 2.0 % gets no label; with 9 slices every slice keeps one.
    const bool crowded = slices.size() >= slicesWithThinOnes;
    for (Slice &slice : slices) {
        slice.share = slice.hours > 0 && total > 0 ? slice.hours / total : 0;
        if (!crowded || slice.share > thinShare)
            slice.label = QString::asprintf("%0.2f h", slice.hours);
        slice.legend
            = QStringLiteral("%1 (%2 %)").arg(slice.name, QString::asprintf("%0.1f", slice.share * 100));
    }
    return slices;
}

} // namespace ChartSlices
