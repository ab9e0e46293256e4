/*
 * Holds the column lists of the four list kinds as constant arrays and returns a view of the one
 * that matches an entity name. The level columns are defined once and reused, so clients, jobs and
 * tasks all end with the same rate, budget, duration and revenue columns. Records put duration
 * third and add a decimal hours column.
 */
#include "model/ListColumns.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"

#include <array>

namespace ListColumns {
namespace {

// The money and duration texts of the levels, after their names.
constexpr ListColumn rate{"CSV_EXPORT_SPALTE_STUNDENSATZ", "effektiverStundensatzString"};
constexpr ListColumn budget{"CLI_COLUMN_BUDGET", "budgetString"};
constexpr ListColumn duration{"CSV_EXPORT_SPALTE_DAUER", "totalHoursString"};
constexpr ListColumn revenue{"CSV_EXPORT_SPALTE_UMSATZ", "totalRevenueString"};

constexpr auto clientColumns = std::to_array<ListColumn>({
    {"CSV_EXPORT_SPALTE_AUFTRAGGEBER", "name"},
    rate,
    budget,
    duration,
    revenue,
});

constexpr auto jobColumns = std::to_array<ListColumn>({
    {"CSV_EXPORT_SPALTE_AUFTRAGGEBER", "auftraggeber.name"},
    {"CSV_EXPORT_SPALTE_AUFTRAG", "name"},
    rate,
    budget,
    duration,
    revenue,
});

// Each level shows its own name by "name" and the levels above it through key paths along the
// links, so a task reaches its client through its job.
constexpr auto taskColumns = std::to_array<ListColumn>({
    {"CSV_EXPORT_SPALTE_AUFTRAGGEBER", "auftrag.auftraggeber.name"},
    {"CSV_EXPORT_SPALTE_AUFTRAG", "auftrag.name"},
    {"CSV_EXPORT_SPALTE_AUFGABE", "name"},
    rate,
    budget,
    duration,
    revenue,
});

constexpr auto recordColumns = std::to_array<ListColumn>({
    {"CSV_EXPORT_SPALTE_STARTZEIT", "gerundeteStartZeit"},
    {"CSV_EXPORT_SPALTE_STOPZEIT", "gerundeteStopZeit"},
    duration,
    {"CSV_EXPORT_SPALTE_AUFTRAGGEBER", "auftrag.auftraggeber.name"},
    {"CSV_EXPORT_SPALTE_AUFTRAG", "auftrag.name"},
    {"CSV_EXPORT_SPALTE_AUFGABE", "aufgabe.name"},
    rate,
    {"CLI_COLUMN_HOURS", "totalHoursDecimalStringForExport"},
    revenue,
});

} // namespace

// The arrays have static storage, so the returned span stays valid for the whole run. An empty or
// unknown name gets the record columns.
std::span<const ListColumn> of(std::string_view entityName)
{
    if (entityName == OLAuftraggeber::entityName)
        return clientColumns;
    if (entityName == OLAuftrag::entityName)
        return jobColumns;
    if (entityName == OLAufgabe::entityName)
        return taskColumns;
    return recordColumns;
}

} // namespace ListColumns
