// url: a command URL of the application's scheme, carried out as the application carries it out.
#include "cli/CliFailure.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "model/OLMCoreDataFacade.h"

namespace {

const QString schemePrefix = QStringLiteral("orlwenapps-chronell://");

struct CommandUrl {
    QString command; // compared exactly, letter case included
    std::optional<QString> argument; // the query as it stands, not decoded
};

std::optional<CommandUrl> parse(const QString &text)
{
    if (!text.startsWith(schemePrefix))
        return std::nullopt;
    QString rest = text.mid(schemePrefix.size());
    if (const qsizetype fragment = rest.indexOf(QLatin1Char('#')); fragment >= 0)
        rest.truncate(fragment);
    CommandUrl url;
    const qsizetype query = rest.indexOf(QLatin1Char('?'));
    if (query >= 0) {
        url.argument = rest.mid(query + 1);
        rest.truncate(query);
    }
    url.command = rest.section(QLatin1Char('/'), 0, 0);
    return url;
}

Result<QString> carryOut(const CommandUrl &url, ObjectContext &context)
{
    if (url.command == QLatin1String("startChronell"))
        return CommandSupport::identifierLine(OLEintrag::erstelleNeuenEintragMitDelegate(nullptr, context));
    if (url.command == QLatin1String("addNewClient"))
        return CommandSupport::identifierLine(OLAuftraggeber::erstellen(context));
    if (url.command == QLatin1String("addNewJob"))
        return CommandSupport::identifierLine(OLAuftrag::erstellen(context));
    if (url.command == QLatin1String("addNewTask"))
        return CommandSupport::identifierLine(OLAufgabe::erstellen(context));
    // startStop-record: a finished record gets a new running one on its job and task, a running one
    // ends (a record of no length when it started within the present minute or later); an
    // identifier that finds no record changes nothing.
    const QString identifier = url.argument.value_or(QString());
    OLEintrag *record = OLMCoreDataFacade::eintragZuUUID(identifier, context);
    if (!record)
        return CliFailure::nothingChanged(CliFailure::text("CLI_NOTE_URL_NO_RECORD", {identifier}));
    return CommandSupport::identifierLine(OLEintrag::startStopEintrag(record, false));
}

bool isKnown(const QString &command)
{
    for (const char *known : {"startChronell", "addNewClient", "addNewJob", "addNewTask", "startStop-record"})
        if (command == QLatin1String(known))
            return true;
    return false;
}

} // namespace

namespace Commands {

Command url()
{
    return {{QStringLiteral("url")}, QStringLiteral("URL"), "CLI_HELP_URL", {}, 1, 1,
        [](Invocation &invocation) -> Status {
            const QString text = CommandSupport::operand(invocation, 0);
            const std::optional<CommandUrl> url = parse(text);
            if (!url)
                return CliFailure::usage(
                    CliFailure::text("CLI_ERROR_NOT_A_COMMAND_URL", {text, schemePrefix}));
            // The application ignores a command it does not know; so does the command line, and says so.
            if (!isKnown(url->command))
                return CliFailure::nothingChanged(CliFailure::text("CLI_NOTE_URL_WITHOUT_COMMAND", {text}));
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &) -> Result<QString> {
                    return carryOut(*url, context);
                });
        }};
}

} // namespace Commands
