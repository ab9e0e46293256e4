// start, stop and toggle: the time-record operations of the model.
#include "cli/CliFailure.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLEintrag.h"
#include "model/OLMCoreDataFacade.h"

namespace {

const QString jobOption = QStringLiteral("--job");
const QString taskOption = QStringLiteral("--task");

QString line(const ManagedObject *object)
{
    return object->uniqueIdentifier() + QLatin1Char('\n');
}

Command start()
{
    return {{QStringLiteral("start")}, {}, "CLI_HELP_START",
        {{jobOption, QStringLiteral("REF"), "CLI_OPTION_RECORD_JOB"},
            {taskOption, QStringLiteral("REF"), "CLI_OPTION_RECORD_TASK"}},
        0, 0, [](Invocation &invocation) -> Status {
            const std::optional<QString> jobReference = invocation.arguments.value(jobOption);
            const std::optional<QString> taskReference = invocation.arguments.value(taskOption);
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &resolver) -> Result<QString> {
                    OLAuftrag *job = nullptr;
                    OLAufgabe *task = nullptr;
                    if (jobReference) {
                        Result<OLAuftrag *> found = resolver.job(*jobReference);
                        if (!found)
                            return found.error();
                        job = found.value();
                    }
                    if (taskReference) {
                        Result<OLAufgabe *> found = resolver.task(*taskReference);
                        if (!found)
                            return found.error();
                        task = found.value();
                        if (job && task->auftrag() != job)
                            return CliFailure::failed(CliFailure::text("CLI_ERROR_TASK_NOT_IN_JOB",
                                {EntityResolver::path(*task), EntityResolver::path(*job)}));
                        // A task alone books on its job, as a new record for a task does in the lists.
                        job = task->auftrag();
                    }
                    return line(OLEintrag::erstelleNeuenEintragFuerAuftrag(job, task, context));
                });
        }};
}

Command stop()
{
    return {{QStringLiteral("stop")}, QStringLiteral("[ID]"), "CLI_HELP_STOP", {}, 0, 1,
        [](Invocation &invocation) -> Status {
            const bool one = !invocation.arguments.operands().isEmpty();
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &resolver) -> Result<QString> {
                    if (one) {
                        Result<OLEintrag *> record = resolver.record(CommandSupport::operand(invocation, 0));
                        if (!record)
                            return record.error();
                        if (record.value()->stopZeit())
                            return CliFailure::failed(CliFailure::text(
                                "CLI_ERROR_NOT_RUNNING", {record.value()->uniqueIdentifier()}));
                        record.value()->beendeZeitmessung();
                        return line(record.value());
                    }
                    QString stopped;
                    if (const auto running = OLMCoreDataFacade::alleLaufendenEintraege(context))
                        for (const OLEintrag *record : *running)
                            stopped += line(record);
                    OLEintrag::beendeAlleLaufendenEintraegeInManagedObjectContext(context);
                    return stopped;
                });
        }};
}

Command toggle()
{
    return {{QStringLiteral("toggle")}, QStringLiteral("ID"), "CLI_HELP_TOGGLE", {}, 1, 1,
        [](Invocation &invocation) -> Status {
            return CommandSupport::writing(
                invocation, [&](ObjectContext &, const EntityResolver &resolver) -> Result<QString> {
                    Result<OLEintrag *> record = resolver.record(CommandSupport::operand(invocation, 0));
                    if (!record)
                        return record.error();
                    return line(OLEintrag::startStopEintrag(record.value(), false));
                });
        }};
}

} // namespace

namespace Commands {

std::vector<Command> timing()
{
    return {start(), stop(), toggle(), url()};
}

} // namespace Commands
