#pragma once

#include <QColor>
#include <QString>

#include <span>
#include <vector>

class OLLevelEntity;
class OLMStyleUtil;

// The slices of the charts view's pie: one per client, job or task with its booked hours, its
// share of the whole, its label and legend texts and its colour.
namespace ChartSlices {

// What the pie divides: the clients, the jobs of a client, or the tasks of a job.
enum class Level { clients, jobs, tasks };

struct Slice {
    QString name;
    double hours = 0;
    // Of the hours of all slices; 0 when either is 0.
    double share = 0;
    // "2.50 h"; empty on a thin slice among many, which would have no room for it.
    QString label;
    // "Acme (42.0 %)"
    QString legend;
    QColor colour;
};

// More slices than this make the pie unreadable: the view shows a warning instead.
inline constexpr std::size_t mostSlices = 15;
// From this many slices on, a slice of 2.5 % of the hours or less carries no label.
inline constexpr std::size_t slicesWithThinOnes = 10;
inline constexpr double thinShare = 0.025;

// The entities' totals come from one walk over their records.
std::vector<Slice> of(Level level, std::span<OLLevelEntity *const> entities, const OLMStyleUtil &style);

// Slice i's colour: the seven shades of five hues, the hues in an order of the level's own (so that
// the levels look apart), again from the first after 35.
QColor colour(Level level, std::size_t index, const OLMStyleUtil &style);

} // namespace ChartSlices
