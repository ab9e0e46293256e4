/*
 * Finds clients, jobs, tasks and records from the user's references, which are either a unique
 * identifier or a slash-separated path of names. An identifier is tried first, matched without
 * regard to case; failing that, a path is compared level by level with each candidate and its
 * parents. One match is returned, and none or several become failures that name the kind and list
 * the candidates. The any method guesses the kind from the number of path parts when no identifier
 * matches.
 */
#include "cli/EntityResolver.h"

#include "cli/CliFailure.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "store/ObjectContext.h"

#include <array>
#include <vector>

namespace {

// The order in which any looks up an identifier: clients first, records last.
constexpr std::array<std::string_view, 4> kinds
    = {OLAuftraggeber::entityName, OLAuftrag::entityName, OLAufgabe::entityName, OLEintrag::entityName};

// The parent whose name stands before an object's own name in its path.
const OLLevelEntity *parentOf(const ManagedObject &object)
{
    // Only jobs and tasks have a parent in a path; clients and records have none.
    if (object.entityName() == OLAuftrag::entityName)
        return static_cast<const OLAuftrag &>(object).auftraggeber();
    if (object.entityName() == OLAufgabe::entityName)
        return static_cast<const OLAufgabe &>(object).auftrag();
    return nullptr;
}

// The number of names in a full path of that kind; 0 for records, which are found only by
// identifier.
int depthOf(std::string_view entityName)
{
    if (entityName == OLAuftraggeber::entityName)
        return 1;
    if (entityName == OLAuftrag::entityName)
        return 2;
    return entityName == OLAufgabe::entityName ? 3 : 0;
}

// Whether the object and its parents bear the names of the path, the object's name last.
bool hasPath(const ManagedObject &object, const QStringList &names)
{
    const ManagedObject *level = &object;
    // Walks the names from last to first: "Acme/Web" matches a job named Web whose client is Acme,
    // and "/Web" matches a job named Web that has no client, because the missing leading parts are
    // all empty.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        if (!level) {
            for (qsizetype missing = 0; missing <= i; ++missing)
                if (!names[missing].isEmpty())
                    return false;
            return true;
        }
        if (static_cast<const OLLevelEntity *>(level)->name() != names[i])
            return false;
        level = parentOf(*level);
    }
    // A parent left over after the names are used up means the path was too short for the object.
    return level == nullptr;
}

ManagedObject *byIdentifier(
    const ObjectContext &context, std::string_view entityName, const QString &identifier)
{
    // Compares each object that fetch returns for the kind and returns the first whose identifier
    // is equal to the reference, whatever its case.
    for (ManagedObject *object : context.fetch(entityName))
        if (object->uniqueIdentifier().compare(identifier, Qt::CaseInsensitive) == 0)
            return object;
    return nullptr;
}

QString kindWord(std::string_view entityName, bool plural)
{
    if (entityName == OLAuftraggeber::entityName)
        return CliFailure::text(plural ? "CLI_KIND_CLIENTS" : "CLI_KIND_CLIENT");
    if (entityName == OLAuftrag::entityName)
        return CliFailure::text(plural ? "CLI_KIND_JOBS" : "CLI_KIND_JOB");
    if (entityName == OLAufgabe::entityName)
        return CliFailure::text(plural ? "CLI_KIND_TASKS" : "CLI_KIND_TASK");
    return CliFailure::text(plural ? "CLI_KIND_RECORDS" : "CLI_KIND_RECORD");
}

template <class T> Result<T *> typed(Result<ManagedObject *> found)
{
    if (!found)
        return found.error();
    return static_cast<T *>(found.value());
}

} // namespace

EntityResolver::EntityResolver(const ObjectContext &context)
    : context_(context)
{
}

QString EntityResolver::path(const ManagedObject &object)
{
    QStringList names;
    // Collects the names from the object up through its parents, so they end up in path order with
    // the object last.
    for (const ManagedObject *level = &object; level; level = parentOf(*level))
        names.prepend(static_cast<const OLLevelEntity *>(level)->name());
    // A missing parent shows as the empty part it is named by.
    const int missing = depthOf(object.entityName()) - int(names.size());
    for (int i = 0; i < missing; ++i)
        names.prepend(QString());
    return names.join(QLatin1Char('/'));
}

Result<ManagedObject *> EntityResolver::find(std::string_view entityName, const QString &reference) const
{
    const std::string_view key
        = entityName == OLEintrag::entityName ? "CLI_ERROR_NO_RECORD" : "CLI_ERROR_NOT_FOUND";
    return find(entityName, reference,
        CliFailure::failed(CliFailure::text(key, {kindWord(entityName, false), reference})));
}

Result<ManagedObject *> EntityResolver::find(
    std::string_view entityName, const QString &reference, const Error &whenNone) const
{
    // An identifier match wins outright, even when a path would also match other objects.
    if (ManagedObject *object = byIdentifier(context_, entityName, reference))
        return object;
    std::vector<ManagedObject *> matches;
    // Records have no names, so a reference to a record is only ever an identifier.
    if (entityName != OLEintrag::entityName) {
        const QStringList names = reference.split(QLatin1Char('/'));
        // A path with the wrong number of parts for the kind matches nothing: "Web" is never taken
        // as a job.
        if (names.size() == depthOf(entityName))
            for (ManagedObject *object : context_.fetch(entityName))
                if (hasPath(*object, names))
                    matches.push_back(object);
    }
    if (matches.size() == 1)
        return matches.front();
    if (matches.empty())
        return whenNone;
    // Each candidate shows its path and identifier, so the user can retry with the identifier.
    QStringList candidates;
    for (const ManagedObject *object : matches)
        candidates << path(*object) + QStringLiteral(" (") + object->uniqueIdentifier() + QLatin1Char(')');
    return CliFailure::failed(CliFailure::text("CLI_ERROR_AMBIGUOUS",
        {reference, QString::number(matches.size()), kindWord(entityName, true),
            candidates.join(QStringLiteral(", "))}));
}

Result<OLAuftraggeber *> EntityResolver::client(const QString &reference) const
{
    return typed<OLAuftraggeber>(find(OLAuftraggeber::entityName, reference));
}

Result<OLAuftrag *> EntityResolver::job(const QString &reference) const
{
    return typed<OLAuftrag>(find(OLAuftrag::entityName, reference));
}

Result<OLAufgabe *> EntityResolver::task(const QString &reference) const
{
    return typed<OLAufgabe>(find(OLAufgabe::entityName, reference));
}

Result<OLEintrag *> EntityResolver::record(const QString &identifier) const
{
    return typed<OLEintrag>(find(OLEintrag::entityName, identifier));
}

Result<ManagedObject *> EntityResolver::any(const QString &reference) const
{
    for (std::string_view entityName : kinds)
        if (ManagedObject *object = byIdentifier(context_, entityName, reference))
            return object;
    // The number of parts chooses the kind: one part is a client, two a job, three a task;
    // "Acme/Web" is looked up only among jobs.
    const qsizetype parts = reference.count(QLatin1Char('/')) + 1;
    const std::string_view entityName = parts == 1 ? OLAuftraggeber::entityName
        : parts == 2                               ? OLAuftrag::entityName
                                                   : OLAufgabe::entityName;
    // The reference may have meant a record or any kind: a miss does not call it a client.
    const Error nothing = CliFailure::failed(CliFailure::text("CLI_ERROR_NOTHING_NAMED", {reference}));
    // Four or more parts can name no kind, so the search is skipped.
    if (parts > 3)
        return nothing;
    return find(entityName, reference, nothing);
}
