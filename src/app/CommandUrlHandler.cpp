/*
 * Turns command URLs into actions on the main window. receive() queues requests until setWindow()
 * supplies the window. After that, each request brings the window forward, commits what is being
 * typed, parses the URL, and either runs a view command or starts or stops the record it names.
 */
#include "app/CommandUrlHandler.h"

#include "app/ShellWindow.h"
#include "model/OLEintrag.h"
#include "model/OLMCoreDataFacade.h"
#include "shared/CommandUrl.h"

#include <QDebug>

#include <utility>

CommandUrlHandler::CommandUrlHandler(ObjectContext &context)
    : context_(context)
{
}

void CommandUrlHandler::setWindow(ShellWindow &window)
{
    window_ = &window;
    // The queue is emptied before the loop, so the member is clear again before any waiting
    // request runs.
    const QList<std::optional<QString>> waiting = std::exchange(waiting_, {});
    for (const std::optional<QString> &url : waiting)
        carryOut(url);
}

void CommandUrlHandler::receive(const std::optional<QString> &url)
{
    if (window_)
        carryOut(url);
    else
        waiting_.append(url);
}

void CommandUrlHandler::carryOut(const std::optional<QString> &url)
{
    window_->bringToFront();
    // What is being typed goes to its object before the command changes anything, taken or refused.
    static_cast<void>(window_->commitEditing());
    // A plain activation, or a URL that does not parse to a known command, stops once the window
    // is forward.
    const std::optional<CommandUrl::Parsed> parsed = url ? CommandUrl::parse(*url) : std::nullopt;
    const std::optional<CommandUrl::Command> command = parsed ? CommandUrl::command(*parsed) : std::nullopt;
    if (!command)
        return;
    ViewCommands &views = window_->viewCommands();
    switch (*command) {
    case CommandUrl::Command::startChronell:
        return views.startChronell();
    case CommandUrl::Command::addNewClient:
        return views.addNewClient();
    case CommandUrl::Command::addNewJob:
        return views.addNewJob();
    case CommandUrl::Command::addNewTask:
        return views.addNewTask();
    case CommandUrl::Command::startStopRecord:
        return startOrStop(parsed->argument);
    }
}

// A failed save needs no word here: the context reports every failure to the window's notice.
void CommandUrlHandler::startOrStop(const std::optional<QString> &identifier)
{
    // When no record carries the identifier, the command changes nothing.
    OLEintrag *record = OLMCoreDataFacade::eintragMitUUID(identifier.value_or(QString()), context_);
    if (!record)
        return;
    if (const Result<OLEintrag *> changed = OLEintrag::startStopPerBefehl(*record, context_); !changed)
        qWarning().noquote() << changed.error().message << changed.error().details;
}
