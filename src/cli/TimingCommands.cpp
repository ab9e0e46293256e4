// start, stop and toggle: the time-record operations of the model.
#include "cli/Commands.h"
#include "cli/ObjectCommands.h"
#include "model/OLMCoreDataFacade.h"

namespace {

using namespace ObjectCommands;

// Inside a writing session it resolves the booking from the options and creates a new record for
// its job and task, printing the new record's identifier line; a booking that cannot be resolved
// returns before anything is created.
Command start()
{
    return {{QStringLiteral("start")}, {}, "CLI_HELP_START", CommandSupport::bookingOptions(), 0, 0,
        [](Invocation &invocation) -> Status {
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &resolver) -> Result<QString> {
                    Result<CommandSupport::Booking> booking = CommandSupport::booking(invocation, resolver);
                    if (!booking)
                        return booking.error();
                    return CommandSupport::identifierLine(
                        OLEintrag::erstelleNeuenEintragFuerAuftrag(booking->job, booking->task, context));
                });
        }};
}

Command stop()
{
    return {{QStringLiteral("stop")}, QStringLiteral("[ID]"), "CLI_HELP_STOP", {}, 0, 1,
        [](Invocation &invocation) -> Status {
            // With an ID, only that record is stopped; a record whose stop time is already set
            // reports nothing changed and is left as it is.
            if (!invocation.arguments.operands().isEmpty())
                return writingOn<OLEintrag>(invocation,
                    [](OLEintrag &record, ObjectContext &, const EntityResolver &) -> Result<QString> {
                        if (record.stopZeit())
                            return CliFailure::nothingChanged(
                                CliFailure::text("CLI_ERROR_NOT_RUNNING", {record.uniqueIdentifier()}));
                        if (Status ended = record.beendeZeitmessung(); !ended)
                            return ended.error();
                        return CommandSupport::identifierLine(&record);
                    });
            // Without an ID, the running records' identifier lines are collected before the
            // stop-all call, so the output names every record that call ends. When none is
            // running, it reports nothing changed and skips the call.
            return CommandSupport::writing(
                invocation, [](ObjectContext &context, const EntityResolver &) -> Result<QString> {
                    QString stopped;
                    if (const auto running = OLMCoreDataFacade::alleLaufendenEintraege(context))
                        for (const OLEintrag *record : *running)
                            stopped += CommandSupport::identifierLine(record);
                    if (stopped.isEmpty())
                        return CliFailure::nothingChanged(CliFailure::text("CLI_NOTE_NOTHING_RUNNING"));
                    if (Status ended = OLEintrag::beendeAlleLaufendenEintraegeInManagedObjectContext(context);
                        !ended)
                        return ended.error();
                    return stopped;
                });
        }};
}

Command toggle()
{
    // Exactly one ID; it prints the identifier line of the record that startStopEintrag returns
    // for it.
    return {{QStringLiteral("toggle")}, QStringLiteral("ID"), "CLI_HELP_TOGGLE", {}, 1, 1,
        [](Invocation &invocation) -> Status {
            return writingOn<OLEintrag>(
                invocation, [](OLEintrag &record, ObjectContext &, const EntityResolver &) {
                    return CommandSupport::identifierLine(OLEintrag::startStopEintrag(&record, false));
                });
        }};
}

} // namespace

namespace Commands {

std::vector<Command> timing()
{
    // The url command is registered alongside these, since it can also start or stop records.
    return {start(), stop(), toggle(), url()};
}

} // namespace Commands
