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
enum : int { auftrag, eintraege };
}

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

OLAufgabe *OLAufgabe::erstellen(ObjectContext &context)
{
    auto *task = insert<OLAufgabe>(context);
    task->setDefaultNameAndSave("DEFAULTNAME_AUFGABE", context);
    return task;
}

OLAufgabe *OLAufgabe::duplizieren(ObjectContext &context)
{
    OLAufgabe *copy = erstellen(context);
    copy->copyLevelAttributesFrom(*this);
    copy->setAuftrag(auftrag());
    saveIgnoringFailure(context);
    return copy;
}

void OLAufgabe::loeschen(ObjectContext &context)
{
    static_cast<void>(deleteAndSave(this, context));
}

void OLAufgabe::setGewaehlterAuftrag(OLAuftrag *job)
{
    setAuftrag(job);
    for (OLEintrag *record : eintraege().toVector())
        record->setGewaehlterAuftrag(job);
    saveOwnContext();
}

QString OLAufgabe::sectionOrderString() const
{
    const OLAuftrag *job = auftrag();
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

const KeyDependencies &OLAufgabe::keyDependencies() const
{
    return ModelKeyDependencies::aufgabe();
}
