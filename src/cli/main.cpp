#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "util/Clock.h"
#include "util/WorkingCalendar.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include <memory>

namespace {

// TEST HOOK, not a feature: CHRONELL_FIXED_NOW="YYYY-MM-DD HH:MM:SS" (local time) fixes the present
// moment for this process, so that tests of start, stop and the week, month and year periods can
// expect exact times. Nothing else reads "now" from the environment.
void fixNowForTests()
{
    const QString fixed = qEnvironmentVariable("CHRONELL_FIXED_NOW");
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(fixed);
    if (!match.hasMatch())
        return;
    LocalDateTime local;
    local.year = match.captured(1).toInt();
    local.month = match.captured(2).toInt();
    local.day = match.captured(3).toInt();
    local.hour = match.captured(4).toInt();
    local.minute = match.captured(5).toInt();
    local.second = match.captured(6).toInt();
    Clock::fix(WorkingCalendar::timestampFrom(local));
}

} // namespace

int main(int argc, char **argv)
{
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine(QStringLiteral(CHRONELL_VERSION), Commands::all());

    // Only a command that draws pays for the graphical side of Qt, and it needs no display.
    std::unique_ptr<QCoreApplication> app;
    if (commandLine.needsGui(words)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // What the platform says about its surroundings while starting (a missing runtime folder)
        // is no business of the command's output.
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(previous);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("chronell-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CHRONELL_VERSION));
    fixNowForTests();

    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly))
        return 1;
    return commandLine.run(words, out, err);
}
