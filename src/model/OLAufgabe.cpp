/*
 * Describes the task entity: the shared attribute blocks, one link up to its job and a set of
 * records below it. On top of that table it builds the task's accessors, creation, moving and
 * display texts, using OLLevelEntity's index-based helpers.
 */
#include "model/OLAufgabe.h"

#include "model/EntityLayout.h"
#include "model/ModelKeyDependencies.h"
#include "model/OLAuftrag.h"
#include "model/OLEintrag.h"

namespace {

using namespace EntityLayout;

constexpr auto attributes = join(identityAttributes, billingAttributes, levelAttributes);
static_assert(followsLayout(attributes, levelEnd));

namespace Rel {
// These indices must match the order of the relationships below: auftrag is entry 0 and eintraege
// is entry 1.
enum : int { auftrag, eintraege };
}

// The last field is false for the single link to the job and true for the set of records.
constexpr auto relationships = std::to_array<RelationshipDescription>({
    {"auftrag", OLAuftrag::entityName, "aufgaben", false},
    {"eintraege", OLEintrag::entityName, "aufgabe", true},
});

constexpr EntityDescription entityDescription{OLAufgabe::entityName, attributes, relationships};

} // namespace

const EntityDescription &OLAufgabe::description()
{
    return entityDescription;
}

OLAufgabe::OLAufgabe()
    : OLLevelEntity(entityDescription)
{
}

OLAuftrag *OLAufgabe::auftrag() const
{
    return related<OLAuftrag>(Rel::auftrag);
}

void OLAufgabe::setAuftrag(OLAuftrag *job)
{
    setToOne(Rel::auftrag, job);
}

ObjectSet<OLEintrag> OLAufgabe::eintraege() const
{
    return relatedSet<OLEintrag>(Rel::eintraege);
}

Result<OLAufgabe *> OLAufgabe::erstellen(ObjectContext &context, OLAuftrag *job)
{
    return create<OLAufgabe>(context, "DEFAULTNAME_AUFGABE", job);
}

Result<OLAufgabe *> OLAufgabe::duplizieren(ObjectContext &context) const
{
    return duplicate<OLAufgabe>(context);
}

Status OLAufgabe::setGewaehlterAuftrag(OLAuftrag *job)
{
    // The task moves first, so that its records keep it when they follow.
    setAuftrag(job);
    // The context is saved once, after every record has been handed the job, and the status of
    // that save is returned.
    for (OLEintrag *record : eintraege().toVector())
        record->bookOnJob(job);
    return saveContext();
}

QString OLAufgabe::sectionOrderString() const
{
    const OLAuftrag *job = auftrag();
    // The length counts UTF-16 code units, so a job named "A" gives the empty text and one named
    // "AB" gives "AB".
    if (!job || job->name().size() < 2)
        return {};
    return job->name();
}

QStringList OLAufgabe::erstelleArray() const
{
    const OLAuftrag *job = auftrag();
    return {uniqueIdentifier(), name(), job ? job->name() : QString(), notiz()};
}

Value OLAufgabe::value(std::string_view key) const
{
    if (key == "sectionOrderString")
        return sectionOrderString();
    return OLLevelEntity::value(key);
}

std::vector<OLBillableEntity *> OLAufgabe::cascadeChildren() const
{
    return std::vector<OLBillableEntity *>(eintraege().begin(), eintraege().end());
}

OLLevelEntity::Hierarchy OLAufgabe::hierarchy() const
{
    // The link up is the job; -1 marks that a task has no level below it.
    return {Rel::auftrag, -1};
}

const KeyDependencies &OLAufgabe::keyDependencies() const
{
    return ModelKeyDependencies::aufgabe();
}
