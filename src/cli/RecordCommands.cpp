// record: add and move; set, duplicate and delete are those of every object.
#include "cli/Commands.h"
#include "cli/ObjectCommands.h"

namespace {

using namespace ObjectCommands;

// The booking options come first in the option list, followed by the record attribute options.
Command add()
{
    std::vector<OptionSpec> options = AttributeChanges::options(AttributeChanges::Kind::Record, false);
    options.insert(
        options.begin(), CommandSupport::bookingOptions().begin(), CommandSupport::bookingOptions().end());
    return {words<OLEintrag>("add"), {}, Noun<OLEintrag>::summaries[Add], std::move(options), 0, 0,
        [](Invocation &invocation) -> Status {
            // Only checks that the job option was given; its value is read again when
            // CommandSupport::booking resolves job and task inside the write.
            if (Result<QString> job = CommandSupport::required(invocation, jobOption); !job)
                return job.error();
            Result<AttributeChanges> changes
                = AttributeChanges::fromArguments(invocation.arguments, AttributeChanges::Kind::Record);
            if (!changes)
                return changes.error();
            // A new record needs a start time, so the options must set startZeit; every other
            // attribute stays optional.
            if (!changes->sets("startZeit"))
                return CliFailure::usage(
                    CliFailure::text("CLI_ERROR_OPTION_REQUIRED", {QStringLiteral("--start")}));
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &resolver) -> Result<QString> {
                    Result<CommandSupport::Booking> booking = CommandSupport::booking(invocation, resolver);
                    if (!booking)
                        return booking.error();
                    // The record is created for the resolved job and task first, and the parsed
                    // changes are applied afterwards, so a failing change returns its error after
                    // the record has been created.
                    Result<OLEintrag *> record
                        = OLEintrag::erstelleNeuenEintragFuerAuftrag(booking->job, booking->task, context);
                    if (!record)
                        return record.error();
                    if (Status applied = changes->applyTo(*record.value()); !applied)
                        return applied.error();
                    return CommandSupport::identifierLine(record);
                });
        }};
}

Command move()
{
    return {words<OLEintrag>("move"), QString::fromLatin1(Noun<OLEintrag>::operand),
        Noun<OLEintrag>::summaries[Move],
        {{jobOption, QStringLiteral("REF"), "CLI_OPTION_MOVE_JOB"},
            {taskOption, QStringLiteral("REF"), "CLI_OPTION_MOVE_TASK"}},
        1, 1, [](Invocation &invocation) -> Status {
            // Both references are read before the write and captured by reference in the action
            // below.
            const std::optional<QString> jobReference = invocation.arguments.value(jobOption);
            const std::optional<QString> taskReference = invocation.arguments.value(taskOption);
            // The two options are the only way to name the new parent; these checks make them
            // mutually exclusive and require one of them.
            if (jobReference && taskReference)
                return CliFailure::usage(
                    CliFailure::text("CLI_ERROR_OPTIONS_EXCLUDE", {jobOption, taskOption}));
            if (!jobReference && !taskReference)
                return CliFailure::usage(CliFailure::text("CLI_ERROR_ONE_OF", {jobOption, taskOption}));
            return writingOn<OLEintrag>(invocation,
                [&](OLEintrag &record, ObjectContext &, const EntityResolver &resolver) -> Result<QString> {
                    // Exactly one reference is set by now, so the else branch always has a task
                    // reference to dereference.
                    if (jobReference) {
                        Result<OLAuftrag *> job = resolver.job(*jobReference);
                        if (!job)
                            return job.error();
                        return CommandSupport::nothingPrinted(record.setGewaehlterAuftrag(job.value()));
                    } else {
                        Result<OLAufgabe *> task = resolver.task(*taskReference);
                        if (!task)
                            return task.error();
                        return CommandSupport::nothingPrinted(record.setGewaehlteAufgabe(task.value()));
                    }
                });
        }};
}

} // namespace

namespace Commands {

std::vector<Command> records()
{
    // The record commands come in this order: add, set, duplicate, move, delete.
    return {add(), set<OLEintrag>(), duplicate<OLEintrag>(), move(), remove<OLEintrag>()};
}

} // namespace Commands
