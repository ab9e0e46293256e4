// record: add, set, duplicate, move, delete.
#include "cli/AttributeChanges.h"
#include "cli/CliFailure.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLEintrag.h"

namespace {

using Kind = AttributeChanges::Kind;

const QString jobOption = QStringLiteral("--job");
const QString taskOption = QStringLiteral("--task");

QStringList words(const char *verb)
{
    return {QStringLiteral("record"), QString::fromLatin1(verb)};
}

QString line(const ManagedObject *object)
{
    return object->uniqueIdentifier() + QLatin1Char('\n');
}

Command add()
{
    std::vector<OptionSpec> options = AttributeChanges::options(Kind::Record, false);
    options.insert(options.begin(),
        {{jobOption, QStringLiteral("REF"), "CLI_OPTION_RECORD_JOB"},
            {taskOption, QStringLiteral("REF"), "CLI_OPTION_RECORD_TASK"}});
    return {words("add"), {}, "CLI_HELP_RECORD_ADD", std::move(options), 0, 0,
        [](Invocation &invocation) -> Status {
            Result<QString> jobReference = CommandSupport::required(invocation, jobOption);
            if (!jobReference)
                return jobReference.error();
            Result<AttributeChanges> changes
                = AttributeChanges::fromArguments(invocation.arguments, Kind::Record);
            if (!changes)
                return changes.error();
            if (!changes->sets("startZeit"))
                return CliFailure::usage(
                    CliFailure::text("CLI_ERROR_OPTION_REQUIRED", {QStringLiteral("--start")}));
            const std::optional<QString> taskReference = invocation.arguments.value(taskOption);
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &resolver) -> Result<QString> {
                    Result<OLAuftrag *> job = resolver.job(jobReference.value());
                    if (!job)
                        return job.error();
                    OLAufgabe *task = nullptr;
                    if (taskReference) {
                        Result<OLAufgabe *> found = resolver.task(*taskReference);
                        if (!found)
                            return found.error();
                        // The model books a record on any task it is given; a task of another job
                        // would give a record that its own job's lists do not show under the task.
                        if (found.value()->auftrag() != job.value())
                            return CliFailure::failed(CliFailure::text("CLI_ERROR_TASK_NOT_IN_JOB",
                                {EntityResolver::path(*found.value()), EntityResolver::path(*job.value())}));
                        task = found.value();
                    }
                    OLEintrag *record
                        = OLEintrag::erstelleNeuenEintragFuerAuftrag(job.value(), task, context);
                    changes->applyTo(*record);
                    return line(record);
                });
        }};
}

Command set()
{
    return {words("set"), QStringLiteral("ID"), "CLI_HELP_RECORD_SET",
        AttributeChanges::options(Kind::Record, false), 1, 1, [](Invocation &invocation) -> Status {
            Result<AttributeChanges> changes
                = AttributeChanges::fromArguments(invocation.arguments, Kind::Record);
            if (!changes)
                return changes.error();
            if (changes->empty())
                return CliFailure::usage(CliFailure::text("CLI_ERROR_NOTHING_TO_CHANGE"));
            return CommandSupport::writing(
                invocation, [&](ObjectContext &, const EntityResolver &resolver) -> Result<QString> {
                    Result<OLEintrag *> record = resolver.record(CommandSupport::operand(invocation, 0));
                    if (!record)
                        return record.error();
                    changes->applyTo(*record.value());
                    return QString();
                });
        }};
}

Command duplicate()
{
    return {words("duplicate"), QStringLiteral("ID"), "CLI_HELP_RECORD_DUPLICATE", {}, 1, 1,
        [](Invocation &invocation) -> Status {
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &resolver) -> Result<QString> {
                    Result<OLEintrag *> record = resolver.record(CommandSupport::operand(invocation, 0));
                    if (!record)
                        return record.error();
                    return line(OLEintrag::dupliziereEintrag(record.value(), false, context));
                });
        }};
}

Command move()
{
    return {words("move"), QStringLiteral("ID"), "CLI_HELP_RECORD_MOVE",
        {{jobOption, QStringLiteral("REF"), "CLI_OPTION_MOVE_JOB"},
            {taskOption, QStringLiteral("REF"), "CLI_OPTION_MOVE_TASK"}},
        1, 1, [](Invocation &invocation) -> Status {
            const std::optional<QString> jobReference = invocation.arguments.value(jobOption);
            const std::optional<QString> taskReference = invocation.arguments.value(taskOption);
            if (jobReference && taskReference)
                return CliFailure::usage(
                    CliFailure::text("CLI_ERROR_OPTIONS_EXCLUDE", {jobOption, taskOption}));
            if (!jobReference && !taskReference)
                return CliFailure::usage(CliFailure::text("CLI_ERROR_ONE_OF", {jobOption, taskOption}));
            return CommandSupport::writing(
                invocation, [&](ObjectContext &, const EntityResolver &resolver) -> Result<QString> {
                    Result<OLEintrag *> record = resolver.record(CommandSupport::operand(invocation, 0));
                    if (!record)
                        return record.error();
                    if (jobReference) {
                        Result<OLAuftrag *> job = resolver.job(*jobReference);
                        if (!job)
                            return job.error();
                        record.value()->setGewaehlterAuftrag(job.value());
                    } else {
                        Result<OLAufgabe *> task = resolver.task(*taskReference);
                        if (!task)
                            return task.error();
                        record.value()->setGewaehlteAufgabe(task.value());
                    }
                    return QString();
                });
        }};
}

Command remove()
{
    return {words("delete"), QStringLiteral("ID"), "CLI_HELP_RECORD_DELETE", {}, 1, 1,
        [](Invocation &invocation) -> Status {
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &resolver) -> Result<QString> {
                    Result<OLEintrag *> record = resolver.record(CommandSupport::operand(invocation, 0));
                    if (!record)
                        return record.error();
                    // As the records list deletes: out of the context, saved with the command.
                    context.deleteObject(record.value());
                    return QString();
                });
        }};
}

} // namespace

namespace Commands {

std::vector<Command> records()
{
    return {add(), set(), duplicate(), move(), remove()};
}

} // namespace Commands
