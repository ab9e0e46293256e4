// client, job and task: add and move; set, duplicate and delete are those of every object.
#include "cli/Commands.h"
#include "cli/ObjectCommands.h"

namespace {

using namespace ObjectCommands;

// Clients are the top level and take no parent option. Jobs and tasks do take one, so their add
// and move commands require it and look the parent up through the Noun of the parent kind.
template <class T> constexpr bool hasParent = !std::is_same_v<T, OLAuftraggeber>;

// The parent option comes from the Noun: "--client" with its help key for a job, "--job" for a
// task.
template <class T> OptionSpec parentSpec()
{
    return {Noun<T>::parentOption, QStringLiteral("REF"), Noun<T>::parentHelpKey};
}

// A new object of the kind, under the parent that the reference names.
template <class T>
Result<T *> created(ObjectContext &context, const EntityResolver &resolver, const QString &parentReference)
{
    // The parent is resolved before anything is created, so an unknown or ambiguous parent
    // reference returns its error and adds no object to the context. The link is made only when
    // creation succeeded; a failed creation's error passes through as it is.
    if constexpr (hasParent<T>) {
        auto parent = Noun<typename Noun<T>::Parent>::resolve(resolver, parentReference);
        if (!parent)
            return parent.error();
        Result<T *> object = T::erstellen(context);
        if (object)
            Noun<T>::link(*object.value(), parent.value());
        return object;
    } else {
        return T::erstellen(context);
    }
}

// The options are the level attributes, with the parent option put first for jobs and tasks. The
// command takes exactly one operand, which becomes the name.
template <class T> Command add()
{
    std::vector<OptionSpec> options = AttributeChanges::options(AttributeChanges::Kind::Level, false);
    if constexpr (hasParent<T>)
        options.insert(options.begin(), parentSpec<T>());
    return {words<T>("add"), QStringLiteral("NAME"), Noun<T>::summaries[Add], std::move(options), 1, 1,
        [](Invocation &invocation) -> Status {
            // The attribute arguments and the parent option are both checked before the store is
            // opened for writing, so a usage error never starts a write.
            Result<AttributeChanges> changes
                = AttributeChanges::fromArguments(invocation.arguments, AttributeChanges::Kind::Level);
            if (!changes)
                return changes.error();
            QString parentReference;
            if constexpr (hasParent<T>) {
                Result<QString> given = CommandSupport::required(invocation, Noun<T>::parentOption);
                if (!given)
                    return given.error();
                parentReference = given.value();
            }
            // Inside the write the steps are: create under the parent, name from the operand, then
            // apply the attribute changes. An error from any step becomes the result. On success
            // the identifier line of the new object is what gets printed.
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &resolver) -> Result<QString> {
                    Result<T *> object = created<T>(context, resolver, parentReference);
                    if (!object)
                        return object.error();
                    object.value()->setName(CommandSupport::operand(invocation, 0));
                    if (Status applied = changes->applyTo(*object.value()); !applied)
                        return applied.error();
                    return CommandSupport::identifierLine(object);
                });
        }};
}

// The command takes one operand and only the parent option. writingOn finds the object by its
// operand, the new parent is resolved inside the same write, and the model's move prints nothing
// on success.
template <class T> Command move()
{
    return {words<T>("move"), QString::fromLatin1(Noun<T>::operand), Noun<T>::summaries[Move],
        {parentSpec<T>()}, 1, 1, [](Invocation &invocation) -> Status {
            Result<QString> parentReference = CommandSupport::required(invocation, Noun<T>::parentOption);
            if (!parentReference)
                return parentReference.error();
            return writingOn<T>(invocation, [&](T &object, ObjectContext &, const EntityResolver &resolver) {
                auto parent = Noun<typename Noun<T>::Parent>::resolve(resolver, parentReference.value());
                if (!parent)
                    return Result<QString>(parent.error());
                return CommandSupport::nothingPrinted(Noun<T>::move(object, parent.value()));
            });
        }};
}

} // namespace

namespace Commands {

// Clients get no move command, since only jobs and tasks have a parent to change.
std::vector<Command> hierarchy()
{
    return {
        add<OLAuftraggeber>(),
        set<OLAuftraggeber>(),
        duplicate<OLAuftraggeber>(),
        remove<OLAuftraggeber>(),
        add<OLAuftrag>(),
        set<OLAuftrag>(),
        duplicate<OLAuftrag>(),
        move<OLAuftrag>(),
        remove<OLAuftrag>(),
        add<OLAufgabe>(),
        set<OLAufgabe>(),
        duplicate<OLAufgabe>(),
        move<OLAufgabe>(),
        remove<OLAufgabe>(),
    };
}

} // namespace Commands
