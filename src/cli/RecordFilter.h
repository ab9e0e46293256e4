#pragma once

#include "cli/Arguments.h"
#include "store/predicate/Predicate.h"
#include "util/Result.h"
#include "util/Timestamp.h"

#include <QString>

#include <optional>
#include <vector>

class ObjectContext;
class OLEintrag;
struct SortDescriptor;

// The records a command works on, chosen as the records list chooses them: by the names of client,
// job and task (equal, ignoring case and accents), by a period (a free one, or the week, month or
// year shifted from the present one) and without archived records when asked. Without a period
// every record counts. The predicates are the records list's own builders.
class RecordFilter {
public:
    // The options of the filter, for the commands that take it.
    static std::vector<OptionSpec> options();
    static Result<RecordFilter> fromArguments(const Arguments &arguments);

    const std::optional<QString> &clientName() const { return clientName_; }
    const std::optional<QString> &jobName() const { return jobName_; }
    const std::optional<QString> &taskName() const { return taskName_; }
    std::optional<Timestamp> from() const { return from_; }
    std::optional<Timestamp> to() const { return to_; }
    bool hidesArchived() const { return hideArchived_; }

    std::optional<Predicate> predicate() const;
    std::vector<OLEintrag *> records(
        const ObjectContext &context, std::span<const SortDescriptor> sortKeys) const;

private:
    std::optional<QString> clientName_;
    std::optional<QString> jobName_;
    std::optional<QString> taskName_;
    std::optional<Timestamp> from_;
    std::optional<Timestamp> to_;
    bool hideArchived_ = false;
};
