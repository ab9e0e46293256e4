// sync: keeps the store in step with the user's other computers through a sync place.
#include "cli/CliFailure.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/TerminalText.h"
#include "model/Entities.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "settings/SyncPlace.h"
#include "store/StoreLocation.h"
#include "sync/DeviceIdentity.h"
#include "sync/LibsecretStore.h"
#include "sync/SecretStore.h"
#include "sync/SyncEngine.h"
#include "sync/SyncErrors.h"
#include "sync/SyncTransports.h"

#include <QFile>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

const QString folderOption = QStringLiteral("--folder");
const QString webdavOption = QStringLiteral("--webdav");
const QString userOption = QStringLiteral("--user");
const QString passwordStdinOption = QStringLiteral("--password-stdin");

// The first line of standard input without its line end; nothing when there is none.
std::optional<QString> firstLineOfStandardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray line = in.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(line);
}

// The place the command line names, else the one remembered.
Result<SyncPlace> placeOf(const Invocation &invocation, const SyncPlace &remembered)
{
    const std::optional<QString> folder = invocation.arguments.value(folderOption);
    const std::optional<QString> server = invocation.arguments.value(webdavOption);
    const std::optional<QString> user = invocation.arguments.value(userOption);
    if (folder && (server || user))
        return CliFailure::usage(CliFailure::text("CLI_ERROR_SYNC_ONE_PLACE"));
    if (user && !server)
        return CliFailure::usage(CliFailure::text("CLI_ERROR_SYNC_USER_WITHOUT_SERVER"));
    Result<SyncPlace> place = folder ? SyncPlace::folder(*folder)
        : server                     ? SyncPlace::webdav(*server, user.value_or(QString()))
                                     : remembered;
    if (!place)
        return CliFailure::usage(place.error().message);
    if (!place->isSet())
        return CliFailure::usage(CliFailure::text("CLI_ERROR_SYNC_NO_PLACE"));
    return place;
}

void printReport(const SyncReport &report, const Invocation &invocation)
{
    invocation.out << CliFailure::text("CLI_SYNC_REPORT",
        {QString::number(report.changesReceived), QString::number(report.filesReceived),
            QString::number(report.changesSent)})
                   << '\n';
    for (const Error &skipped : report.skipped)
        invocation.err << TerminalText::escaped(skipped.message) << '\n';
    for (const Error &unsent : report.unsent)
        invocation.err << CliFailure::text("CLI_SYNC_UNSENT", {TerminalText::escaped(unsent.message)})
                       << '\n';
    for (const QString &notice : report.notices)
        invocation.err << TerminalText::escaped(notice) << '\n';
}

// A sync that left files it could not take went through, but a script must be able to tell.
Status filesLeftIn(const SyncReport &report)
{
    const auto quarantined = std::count_if(report.skipped.begin(), report.skipped.end(),
        [](const Error &skipped) { return skipped.code == SyncErrors::FarFuture; });
    if (report.skipped.empty())
        return success();
    return CliFailure::filesLeft(CliFailure::text("CLI_SYNC_FILES_LEFT",
        {QString::number(qsizetype(report.skipped.size()) - quarantined), QString::number(quarantined)}));
}

// Attaches the store to the place (which merges what the place holds) and merges once more, so
// that what this run sends has met everything there. A WebDAV server's password comes from
// `secrets`.
Result<SyncReport> syncOnce(ObjectContext &context, const SyncPlace &place, SecretStore &secrets)
{
    Result<std::unique_ptr<ChangeTransport>> transport = SyncTransports::forPlace(place, secrets);
    if (!transport)
        return transport.error();
    static const std::vector<const EntityDescription *> entities = chronellEntityDescriptions();
    SyncEngine::Settings settings{StoreLocation::databaseDirectory(), place.identity()};
    settings.endWhenSettled = true;
    SyncEngine engine(context, entities, *transport.value(), settings);
    return engine.attach();
}

Command syncOnceCommand()
{
    return {{QStringLiteral("sync")}, {}, "CLI_HELP_SYNC",
        {{folderOption, QStringLiteral("PATH"), "CLI_OPTION_SYNC_FOLDER"},
            {webdavOption, QStringLiteral("URL"), "CLI_OPTION_SYNC_WEBDAV"},
            {userOption, QStringLiteral("NAME"), "CLI_OPTION_SYNC_USER"},
            {passwordStdinOption, {}, "CLI_OPTION_SYNC_PASSWORD_STDIN"}},
        0, 0, [](Invocation &invocation) -> Status {
            OLBenutzerEinstellungen &settings = OLBenutzerEinstellungen::sharedInstance();
            Result<SyncPlace> place = placeOf(invocation, SyncPlace::storedIn(settings));
            if (!place)
                return place.error();
            // A password given on standard input serves this run alone (a machine without a
            // keyring, a script); otherwise it comes from the desktop's keyring.
            LibsecretStore keyring;
            MemorySecretStore given;
            SecretStore *secrets = &keyring;
            if (invocation.arguments.has(passwordStdinOption)) {
                if (place->kind != SyncPlace::Kind::webdav)
                    return CliFailure::usage(CliFailure::text("CLI_ERROR_SYNC_PASSWORD_WITHOUT_SERVER"));
                const std::optional<QString> password = firstLineOfStandardInput();
                if (!password)
                    return CliFailure::usage(CliFailure::text("CLI_ERROR_SYNC_NO_PASSWORD_GIVEN"));
                if (Status kept = given.keep(QUrl(place->address).toString(), place->user, *password); !kept)
                    return kept;
                secrets = &given;
            }
            Result<StoreSession> session = StoreSession::forWriting(StoreSession::EditNotes::none);
            if (!session)
                return session.error();
            // The engine notes the files it merged once they are in the store: its saves must be
            // real ones, not held for a commit at the end.
            session->context().setSavesDeferred(false);
            Result<SyncReport> report = syncOnce(session->context(), place.value(), *secrets);
            StoreSession::keepUntilExit(std::move(session).value());
            if (!report)
                return report.error();
            place->storeIn(settings);
            settings.setVerwendeiCloudSync(true);
            if (Status saved = settings.sichereBenutzerEinstellungen(); !saved)
                return saved;
            printReport(report.value(), invocation);
            return filesLeftIn(report.value());
        }};
}

Command statusCommand()
{
    return {{QStringLiteral("sync"), QStringLiteral("status")}, {}, "CLI_HELP_SYNC_STATUS", {}, 0, 0,
        [](Invocation &invocation) -> Status {
            const OLBenutzerEinstellungen &settings = OLBenutzerEinstellungen::sharedInstance();
            const SyncPlace place = SyncPlace::storedIn(settings);
            invocation.out << CliFailure::text(
                settings.verwendeiCloudSync() ? "CLI_SYNC_STATUS_ON" : "CLI_SYNC_STATUS_OFF")
                           << '\n'
                           << CliFailure::text(
                                  "CLI_SYNC_STATUS_PLACE", {TerminalText::escaped(place.describe())})
                           << '\n';
            // Read, never made: asking must not give this computer an identity.
            QFile device(StoreLocation::databaseDirectory() + u'/' + QLatin1String(DeviceIdentity::fileName));
            if (device.open(QIODevice::ReadOnly))
                invocation.out << CliFailure::text("CLI_SYNC_STATUS_DEVICE",
                    {TerminalText::escaped(QString::fromUtf8(device.readAll()).trimmed())})
                               << '\n';
            return success();
        }};
}

Command offCommand()
{
    return {{QStringLiteral("sync"), QStringLiteral("off")}, {}, "CLI_HELP_SYNC_OFF", {}, 0, 0,
        [](Invocation &) -> Status {
            OLBenutzerEinstellungen &settings = OLBenutzerEinstellungen::sharedInstance();
            if (!settings.verwendeiCloudSync())
                return CliFailure::nothingChanged(CliFailure::text("CLI_NOTE_SYNC_ALREADY_OFF"));
            settings.setVerwendeiCloudSync(false);
            return settings.sichereBenutzerEinstellungen();
        }};
}

} // namespace

namespace Commands {

std::vector<Command> synchronisation()
{
    return {syncOnceCommand(), statusCommand(), offCommand()};
}

} // namespace Commands
