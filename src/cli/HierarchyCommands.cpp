// client, job and task: add, set, duplicate, move, delete.
#include "cli/AttributeChanges.h"
#include "cli/CliFailure.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"

namespace {

using Kind = AttributeChanges::Kind;

const QString clientOption = QStringLiteral("--client");
const QString jobOption = QStringLiteral("--job");

QString line(const ManagedObject *object)
{
    return object->uniqueIdentifier() + QLatin1Char('\n');
}

std::vector<OptionSpec> withParent(
    std::vector<OptionSpec> options, const QString &parent, std::string_view helpKey)
{
    options.insert(options.begin(), OptionSpec{parent, QStringLiteral("REF"), helpKey});
    return options;
}

// The three levels differ in their class, their parent and the words that name them.
template <class T> struct Level;

// The help summaries of add, set, duplicate, move and delete.
enum Verb { Add, Set, Duplicate, Move, Delete };

template <> struct Level<OLAuftraggeber> {
    static constexpr const char *word = "client";
    static constexpr std::string_view summaries[] = {"CLI_HELP_CLIENT_ADD", "CLI_HELP_CLIENT_SET",
        "CLI_HELP_CLIENT_DUPLICATE", "", "CLI_HELP_CLIENT_DELETE"};
    static Result<OLAuftraggeber *> resolve(const EntityResolver &resolver, const QString &reference)
    {
        return resolver.client(reference);
    }
};

template <> struct Level<OLAuftrag> {
    static constexpr const char *word = "job";
    static constexpr std::string_view summaries[] = {"CLI_HELP_JOB_ADD", "CLI_HELP_JOB_SET",
        "CLI_HELP_JOB_DUPLICATE", "CLI_HELP_JOB_MOVE", "CLI_HELP_JOB_DELETE"};
    using Parent = OLAuftraggeber;
    static inline const QString &parentOption = clientOption;
    static constexpr std::string_view parentHelpKey = "CLI_OPTION_PARENT_CLIENT";
    static Result<OLAuftrag *> resolve(const EntityResolver &resolver, const QString &reference)
    {
        return resolver.job(reference);
    }
    static Result<OLAuftraggeber *> resolveParent(const EntityResolver &resolver, const QString &reference)
    {
        return resolver.client(reference);
    }
    static void link(OLAuftrag &job, OLAuftraggeber *client) { job.setAuftraggeber(client); }
    static void move(OLAuftrag &job, OLAuftraggeber *client) { job.setGewaehlterAuftraggeber(client); }
};

template <> struct Level<OLAufgabe> {
    static constexpr const char *word = "task";
    static constexpr std::string_view summaries[] = {"CLI_HELP_TASK_ADD", "CLI_HELP_TASK_SET",
        "CLI_HELP_TASK_DUPLICATE", "CLI_HELP_TASK_MOVE", "CLI_HELP_TASK_DELETE"};
    using Parent = OLAuftrag;
    static inline const QString &parentOption = jobOption;
    static constexpr std::string_view parentHelpKey = "CLI_OPTION_PARENT_JOB";
    static Result<OLAufgabe *> resolve(const EntityResolver &resolver, const QString &reference)
    {
        return resolver.task(reference);
    }
    static Result<OLAuftrag *> resolveParent(const EntityResolver &resolver, const QString &reference)
    {
        return resolver.job(reference);
    }
    static void link(OLAufgabe &task, OLAuftrag *job) { task.setAuftrag(job); }
    static void move(OLAufgabe &task, OLAuftrag *job) { task.setGewaehlterAuftrag(job); }
};

template <class T> QStringList words(const char *verb)
{
    return {QString::fromLatin1(Level<T>::word), QString::fromLatin1(verb)};
}

template <class T> constexpr bool hasParent = !std::is_same_v<T, OLAuftraggeber>;

template <class T> Command add()
{
    std::vector<OptionSpec> options = AttributeChanges::options(Kind::Level, false);
    if constexpr (hasParent<T>)
        options = withParent(std::move(options), Level<T>::parentOption, Level<T>::parentHelpKey);
    return {words<T>("add"), QStringLiteral("NAME"), Level<T>::summaries[Add], std::move(options), 1, 1,
        [](Invocation &invocation) -> Status {
            Result<AttributeChanges> changes
                = AttributeChanges::fromArguments(invocation.arguments, Kind::Level);
            if (!changes)
                return changes.error();
            QString parentReference;
            if constexpr (hasParent<T>) {
                Result<QString> given = CommandSupport::required(invocation, Level<T>::parentOption);
                if (!given)
                    return given.error();
                parentReference = given.value();
            }
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &resolver) -> Result<QString> {
                    T *object = nullptr;
                    if constexpr (hasParent<T>) {
                        auto parent = Level<T>::resolveParent(resolver, parentReference);
                        if (!parent)
                            return parent.error();
                        object = T::erstellen(context);
                        Level<T>::link(*object, parent.value());
                    } else {
                        object = T::erstellen(context);
                    }
                    object->setName(CommandSupport::operand(invocation, 0));
                    changes->applyTo(*object);
                    return line(object);
                });
        }};
}

template <class T> Command set()
{
    return {words<T>("set"), QStringLiteral("REF"), Level<T>::summaries[Set],
        AttributeChanges::options(Kind::Level, true), 1, 1, [](Invocation &invocation) -> Status {
            Result<AttributeChanges> changes
                = AttributeChanges::fromArguments(invocation.arguments, Kind::Level);
            if (!changes)
                return changes.error();
            if (changes->empty())
                return CliFailure::usage(CliFailure::text("CLI_ERROR_NOTHING_TO_CHANGE"));
            return CommandSupport::writing(
                invocation, [&](ObjectContext &, const EntityResolver &resolver) -> Result<QString> {
                    Result<T *> object = Level<T>::resolve(resolver, CommandSupport::operand(invocation, 0));
                    if (!object)
                        return object.error();
                    changes->applyTo(*object.value());
                    return QString();
                });
        }};
}

template <class T> Command duplicate()
{
    return {words<T>("duplicate"), QStringLiteral("REF"), Level<T>::summaries[Duplicate], {}, 1, 1,
        [](Invocation &invocation) -> Status {
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &resolver) -> Result<QString> {
                    Result<T *> object = Level<T>::resolve(resolver, CommandSupport::operand(invocation, 0));
                    if (!object)
                        return object.error();
                    return line(object.value()->duplizieren(context));
                });
        }};
}

template <class T> Command move()
{
    return {words<T>("move"), QStringLiteral("REF"), Level<T>::summaries[Move],
        withParent({}, Level<T>::parentOption, Level<T>::parentHelpKey), 1, 1,
        [](Invocation &invocation) -> Status {
            Result<QString> parentReference = CommandSupport::required(invocation, Level<T>::parentOption);
            if (!parentReference)
                return parentReference.error();
            return CommandSupport::writing(
                invocation, [&](ObjectContext &, const EntityResolver &resolver) -> Result<QString> {
                    Result<T *> object = Level<T>::resolve(resolver, CommandSupport::operand(invocation, 0));
                    if (!object)
                        return object.error();
                    auto parent = Level<T>::resolveParent(resolver, parentReference.value());
                    if (!parent)
                        return parent.error();
                    Level<T>::move(*object.value(), parent.value());
                    return QString();
                });
        }};
}

template <class T> Command remove()
{
    return {words<T>("delete"), QStringLiteral("REF"), Level<T>::summaries[Delete], {}, 1, 1,
        [](Invocation &invocation) -> Status {
            return CommandSupport::writing(
                invocation, [&](ObjectContext &context, const EntityResolver &resolver) -> Result<QString> {
                    Result<T *> object = Level<T>::resolve(resolver, CommandSupport::operand(invocation, 0));
                    if (!object)
                        return object.error();
                    object.value()->loeschen(context);
                    return QString();
                });
        }};
}

} // namespace

namespace Commands {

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
