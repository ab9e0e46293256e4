#pragma once

#include "import/ImportRow.h"

#include <QString>

#include <optional>
#include <vector>

// The detailed-report CSV exports of Toggl Track and Clockify, by the column titles their
// documentation gives:
//   Toggl Track: User, Email, Client, Project, Task, Description, Billable, Start date, Start time,
//     End date, End time, Duration, Tags, Amount (USD); a rate column ("Rate", "Billable rate") where
//     the export has one.
//   Clockify: Project, Client, Description, Task, User, Group, Email, Tags, Billable, Start Date,
//     Start Time, End Date, End Time, Duration (h), Duration (decimal), Billable Rate (USD),
//     Billable Amount (USD).
// Read: client, project (the job), task, description (the note), billable, start, and end or else
// start plus duration, and the rate. Dates as "2024-03-15", "03/15/2024" or "15.03.2024", times on
// the 24-hour or the 12-hour clock, both on the user's wall clock. A line marked not billable gets
// the rate 0. The files give no key of a line: the keys are made from the values.
namespace HostedCsvReader {

// Toggl Track or Clockify by the header's titles; nothing for another header.
std::optional<ImportKind> kindOf(const std::vector<QString> &header);

// Reads a file of the kind (toggl or clockify).
ImportFile read(const QString &text, ImportKind kind);

} // namespace HostedCsvReader
