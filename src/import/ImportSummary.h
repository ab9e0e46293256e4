#pragma once

#include "import/ImportPlan.h"

#include <QStringList>

// What an import would do, as lines for the person who decides: the clients, jobs and tasks to
// create, the records to create and those imported before, hours and revenue per client, and each
// refused line with its number, reason and text. The command line prints them; the application
// shows them above its table.
namespace ImportSummary {

QStringList lines(const ImportFile &file, const ImportPlan &plan);

// A level of the plan by its path of names ("Acme/Website/Design").
QString pathOf(const ImportPlan &plan, const std::vector<ImportPlan::NewLevel> &levels, std::size_t index);

} // namespace ImportSummary
