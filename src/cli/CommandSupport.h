#pragma once

#include "cli/Command.h"
#include "cli/EntityResolver.h"
#include "cli/StoreSession.h"
#include "util/Result.h"

#include <QString>
#include <QTextStream>

#include <vector>

class ManagedObject;
class OLAufgabe;
class OLAuftrag;

// The frame of every command that touches the store: open it as the command needs it, run the
// command's body, and for a writing command save everything at once only if the body succeeded.
namespace CommandSupport {

template <class Body> Status reading(Body body)
{
    Result<StoreSession> session = StoreSession::forReading();
    if (!session)
        return session.error();
    Status done = body(session->context(), EntityResolver(session->context()));
    StoreSession::keepUntilExit(std::move(session).value());
    return done;
}

// The body returns what the command prints (identifiers), which is printed only once it is saved.
template <class Body> Status writing(const Invocation &invocation, Body body)
{
    Result<StoreSession> session = StoreSession::forWriting();
    if (!session)
        return session.error();
    Result<QString> printed = body(session->context(), EntityResolver(session->context()));
    if (!printed)
        return printed.error();
    if (Status saved = session->commit(); !saved)
        return saved;
    StoreSession::keepUntilExit(std::move(session).value());
    invocation.out << printed.value();
    return success();
}

// The operand of a command, by position.
inline const QString &operand(const Invocation &invocation, qsizetype index)
{
    return invocation.arguments.operands()[index];
}

// The option's value, which the command requires.
Result<QString> required(const Invocation &invocation, const QString &option);

// --json, which every reading command takes.
const OptionSpec &jsonOption();

// The identifier a command prints for an object it made or changed, on a line of its own.
QString identifierLine(const ManagedObject *object);
// The same for the object of a model operation, or the failure of the operation's save.
template <class T> Result<QString> identifierLine(const Result<T *> &object)
{
    if (!object)
        return object.error();
    return identifierLine(object.value());
}
// Nothing to print after a model operation, or the failure of its save.
Result<QString> nothingPrinted(const Status &done);

// The job and task a new record is booked on, from --job and --task. A task must belong to the job
// given with it; a task alone books on its own job.
struct Booking {
    OLAuftrag *job = nullptr;
    OLAufgabe *task = nullptr;
};
const std::vector<OptionSpec> &bookingOptions();
Result<Booking> booking(const Invocation &invocation, const EntityResolver &resolver);

} // namespace CommandSupport
