/*
 * Renders an ImportPlan and the file's refused lines as text lines in a fixed order: counts of the
 * new clients, jobs and tasks with their first names, records to create, skipped rows, ended
 * records when there are any, hours and revenue per client when there are any, then the refused
 * lines. New levels are shown by path. pathOf builds it by walking each planned parent up to the
 * first existing level, or to none.
 */
#include "import/ImportSummary.h"

#include "import/ImportReader.h"
#include "model/OLLevelEntity.h"
#include "util/DecimalFormatting.h"
#include "util/Localization.h"

namespace {

// Beyond this many names a count says the rest.
constexpr std::size_t namesShown = 20;

QString nameOf(
    const ImportPlan &plan, const ImportPlan::Level &level, const std::vector<ImportPlan::NewLevel> &planned)
{
    // An existing level gives its own name only, so a planned task under an existing job reads
    // "Website/Design", without the job's client; a planned parent is expanded again through
    // pathOf.
    if (level.existing)
        return static_cast<const OLLevelEntity *>(level.existing)->name();
    if (level.planned >= 0)
        return ImportSummary::pathOf(plan, planned, std::size_t(level.planned));
    return {};
}

QString countLine(std::string_view key, std::size_t count, const QStringList &names = {})
{
    QString line = Localization::text(key) + QStringLiteral(": ") + QString::number(count);
    if (!names.isEmpty())
        line += QStringLiteral(" (") + names.join(QStringLiteral(", "))
            + (count > std::size_t(names.size()) ? QStringLiteral(", …") : QString()) + QLatin1Char(')');
    return line;
}

QStringList pathsOf(const ImportPlan &plan, const std::vector<ImportPlan::NewLevel> &levels)
{
    QStringList paths;
    for (std::size_t i = 0; i < levels.size() && i < namesShown; ++i)
        paths << ImportSummary::pathOf(plan, levels, i);
    return paths;
}

QString hours(double seconds)
{
    // Seconds become hours before formatting: 5400 seconds show as 1.5 in the currency number
    // format.
    return decimalNumberToCurrencyStringWithoutSymbol(Decimal::fromDouble(seconds) / Decimal::fromInt(3600));
}

} // namespace

namespace ImportSummary {

QString pathOf(const ImportPlan &plan, const std::vector<ImportPlan::NewLevel> &levels, std::size_t index)
{
    const ImportPlan::NewLevel &level = levels[index];
    QString parent;
    // The list is told apart by its address, so callers must pass the plan's own vectors; a list
    // that is neither jobs nor tasks gets no parent part, as clients have none.
    if (&levels == &plan.jobs)
        parent = nameOf(plan, level.parent, plan.clients);
    else if (&levels == &plan.tasks)
        parent = nameOf(plan, level.parent, plan.jobs);
    return parent.isEmpty() ? level.name : parent + QLatin1Char('/') + level.name;
}

QStringList lines(const ImportFile &file, const ImportPlan &plan)
{
    QStringList lines;
    lines << countLine("RECORD_IMPORT_SUMMARY_CLIENTS", plan.clients.size(), pathsOf(plan, plan.clients))
          << countLine("RECORD_IMPORT_SUMMARY_JOBS", plan.jobs.size(), pathsOf(plan, plan.jobs))
          << countLine("RECORD_IMPORT_SUMMARY_TASKS", plan.tasks.size(), pathsOf(plan, plan.tasks))
          << countLine("RECORD_IMPORT_SUMMARY_RECORDS", plan.records.size())
          << countLine("RECORD_IMPORT_SUMMARY_SKIPPED", std::size_t(plan.alreadyImported));
    if (!plan.endings.empty())
        lines << countLine("RECORD_IMPORT_SUMMARY_ENDED", plan.endings.size());
    if (!plan.totals.empty()) {
        lines << Localization::text("RECORD_IMPORT_SUMMARY_PER_CLIENT") + QLatin1Char(':');
        for (const ImportPlan::ClientTotal &total : plan.totals)
            lines << QStringLiteral("  ")
                    + Localization::text("RECORD_IMPORT_SUMMARY_CLIENT_LINE")
                          .arg(total.client.isEmpty() ? Localization::text("RECORD_IMPORT_SUMMARY_NO_CLIENT")
                                                      : total.client,
                              QString::number(total.records), hours(total.seconds),
                              decimalNumberToCurrencyStringWithoutSymbol(total.revenue));
    }
    lines << countLine("RECORD_IMPORT_SUMMARY_REFUSED", file.refused.size());
    // simplified() collapses the line's whitespace, so a line holding quoted line breaks prints on
    // one line.
    for (const RefusedLine &refused : file.refused)
        lines << QStringLiteral("  ")
                + Localization::text("RECORD_IMPORT_SUMMARY_LINE")
                      .arg(QString::number(refused.line), ImportReader::reasonText(refused.reason),
                          refused.text.simplified());
    return lines;
}

} // namespace ImportSummary
