#pragma once

#include "import/ImportPlan.h"

class ObjectContext;

// Plans the import of a file into a context without changing it. Names meet the store's clients,
// jobs and tasks by the filters' equal-name rule (case and accents aside, whole names): a job under
// its client, a task under its job; a name the store lacks becomes a new level, once. A row whose
// source key a record holds already, or an earlier row of the file, is skipped.
namespace ImportPlanner {

// The plan points into the file's rows: the file must outlive it.
ImportPlan plan(const ObjectContext &context, const ImportFile &file);
ImportPlan plan(const ObjectContext &context, const ImportFile &&file) = delete;

} // namespace ImportPlanner
