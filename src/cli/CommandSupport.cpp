#include "cli/CommandSupport.h"

#include "cli/CliFailure.h"
#include "cli/TerminalText.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"

namespace CommandSupport {

Result<QString> required(const Invocation &invocation, const QString &option)
{
    if (std::optional<QString> value = invocation.arguments.value(option))
        return *value;
    return CliFailure::usage(CliFailure::text("CLI_ERROR_OPTION_REQUIRED", {option}));
}

const OptionSpec &jsonOption()
{
    static const OptionSpec json{QStringLiteral("--json"), {}, "CLI_OPTION_JSON"};
    return json;
}

QString identifierLine(const ManagedObject *object)
{
    // Identifiers are ours, but a restored backup brings its own.
    return object ? TerminalText::escaped(object->uniqueIdentifier()) + QLatin1Char('\n') : QString();
}

Result<QString> nothingPrinted(const Status &done)
{
    if (!done)
        return done.error();
    return QString();
}

const std::vector<OptionSpec> &bookingOptions()
{
    static const std::vector<OptionSpec> options{
        {QStringLiteral("--job"), QStringLiteral("REF"), "CLI_OPTION_RECORD_JOB"},
        {QStringLiteral("--task"), QStringLiteral("REF"), "CLI_OPTION_RECORD_TASK"},
    };
    return options;
}

Result<Booking> booking(const Invocation &invocation, const EntityResolver &resolver)
{
    Booking booking;
    if (const std::optional<QString> reference = invocation.arguments.value(QStringLiteral("--job"))) {
        Result<OLAuftrag *> job = resolver.job(*reference);
        if (!job)
            return job.error();
        booking.job = job.value();
    }
    if (const std::optional<QString> reference = invocation.arguments.value(QStringLiteral("--task"))) {
        Result<OLAufgabe *> task = resolver.task(*reference);
        if (!task)
            return task.error();
        booking.task = task.value();
        // The model books a record on any task it is given; a task of another job would give a
        // record that its job's lists show under a task they do not have.
        if (booking.job && booking.task->auftrag() != booking.job)
            return CliFailure::failed(CliFailure::text("CLI_ERROR_TASK_NOT_IN_JOB",
                {EntityResolver::path(*booking.task), EntityResolver::path(*booking.job)}));
        booking.job = booking.task->auftrag();
    }
    return booking;
}

} // namespace CommandSupport
