// url: a command URL of the application's scheme, carried out as the application carries it out.
#include "cli/CliFailure.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "model/OLMCoreDataFacade.h"
#include "shared/CommandUrl.h"

namespace {

using UrlCommand = CommandUrl::Command;

Result<QString> carryOut(UrlCommand command, const CommandUrl::Parsed &url, ObjectContext &context)
{
    switch (command) {
    case UrlCommand::startChronell:
        return CommandSupport::identifierLine(OLEintrag::erstelleNeuenEintragMitDelegate(nullptr, context));
    case UrlCommand::addNewClient:
        return CommandSupport::identifierLine(OLAuftraggeber::erstellen(context));
    case UrlCommand::addNewJob:
        return CommandSupport::identifierLine(OLAuftrag::erstellen(context));
    case UrlCommand::addNewTask:
        return CommandSupport::identifierLine(OLAufgabe::erstellen(context));
    case UrlCommand::startStopRecord:
        break;
    }
    // An identifier that names no record as a whole changes nothing.
    const QString identifier = url.argument.value_or(QString());
    OLEintrag *record = OLMCoreDataFacade::eintragMitUUID(identifier, context);
    if (!record)
        return CliFailure::nothingChanged(CliFailure::text("CLI_NOTE_URL_NO_RECORD", {identifier}));
    return CommandSupport::identifierLine(OLEintrag::startStopPerBefehl(*record, context));
}

} // namespace

namespace Commands {

Command url()
{
    return {{QStringLiteral("url")}, QStringLiteral("URL"), "CLI_HELP_URL", {}, 1, 1,
        [](Invocation &invocation) -> Status {
            const QString text = CommandSupport::operand(invocation, 0);
            const std::optional<CommandUrl::Parsed> url = CommandUrl::parse(text);
            if (!url)
                return CliFailure::usage(
                    CliFailure::text("CLI_ERROR_NOT_A_COMMAND_URL", {text, CommandUrl::prefix()}));
            // The application ignores a command it does not know; so does the command line, and says so.
            const std::optional<UrlCommand> command = CommandUrl::command(*url);
            if (!command)
                return CliFailure::nothingChanged(CliFailure::text("CLI_NOTE_URL_WITHOUT_COMMAND", {text}));
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &) -> Result<QString> {
                    return carryOut(*command, *url, context);
                });
        }};
}

} // namespace Commands
