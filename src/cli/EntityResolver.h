#pragma once

#include "util/Result.h"

#include <QString>

class ManagedObject;
class ObjectContext;
class OLAufgabe;
class OLAuftrag;
class OLAuftraggeber;
class OLEintrag;

// Finds the object a user names: by its uniqueIdentifier (any letter case) or by name, a client as
// "client", a job as "client/job", a task as "client/job/task". An empty part stands for a missing
// parent (a job without client is "/job"). A name that fits several objects is refused with the
// candidates, so that nothing is ever changed on a guess.
class EntityResolver {
public:
    explicit EntityResolver(const ObjectContext &context);

    Result<OLAuftraggeber *> client(const QString &reference) const;
    Result<OLAuftrag *> job(const QString &reference) const;
    Result<OLAufgabe *> task(const QString &reference) const;
    // Records have no name: by identifier only.
    Result<OLEintrag *> record(const QString &identifier) const;
    // A client, job, task or record by identifier, else a client, job or task by its name path.
    Result<ManagedObject *> any(const QString &reference) const;

    // The name path of a client, job or task ("Acme/Website/Design").
    static QString path(const ManagedObject &object);

private:
    Result<ManagedObject *> find(std::string_view entityName, const QString &reference) const;
    Result<ManagedObject *> find(
        std::string_view entityName, const QString &reference, const Error &whenNone) const;

    const ObjectContext &context_;
};
