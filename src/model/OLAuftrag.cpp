/*
 * Describes the job entity: the shared attribute blocks, one link up to its client, and sets of
 * tasks, records and positions. It implements the job's accessors, creation, client change and
 * display texts through OLLevelEntity's index-based helpers. The indices in Rel and the order of
 * the relationships array must stay in step.
 */
#include "model/OLAuftrag.h"

#include "model/EntityLayout.h"
#include "model/ModelKeyDependencies.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "model/OLPosition.h"

namespace {

using namespace EntityLayout;

constexpr auto attributes = join(identityAttributes, billingAttributes, levelAttributes);
// Checks at compile time that the identity, billing and level blocks sit at the indices the shared
// accessors read.
static_assert(followsLayout(attributes, levelEnd));

namespace Rel {
enum : int { auftraggeber, aufgaben, eintraege, positionen };
}

// The entry order gives the Rel indices. The second and third fields name the target entity and
// the link that leads back from it.
constexpr auto relationships = std::to_array<RelationshipDescription>({
    {"auftraggeber", OLAuftraggeber::entityName, "auftraege", false},
    {"aufgaben", OLAufgabe::entityName, "auftrag", true},
    {"eintraege", OLEintrag::entityName, "auftrag", true},
    {"positionen", OLPosition::entityName, "auftraege", true},
});

constexpr EntityDescription entityDescription{OLAuftrag::entityName, attributes, relationships};

} // namespace

const EntityDescription &OLAuftrag::description()
{
    return entityDescription;
}

OLAuftrag::OLAuftrag()
    : OLLevelEntity(entityDescription)
{
}

OLAuftraggeber *OLAuftrag::auftraggeber() const
{
    return related<OLAuftraggeber>(Rel::auftraggeber);
}

void OLAuftrag::setAuftraggeber(OLAuftraggeber *client)
{
    setToOne(Rel::auftraggeber, client);
}

ObjectSet<OLAufgabe> OLAuftrag::aufgaben() const
{
    return relatedSet<OLAufgabe>(Rel::aufgaben);
}

ObjectSet<OLEintrag> OLAuftrag::eintraege() const
{
    return relatedSet<OLEintrag>(Rel::eintraege);
}

ObjectSet<OLPosition> OLAuftrag::positionen() const
{
    return relatedSet<OLPosition>(Rel::positionen);
}

Result<OLAuftrag *> OLAuftrag::erstellen(ObjectContext &context, OLAuftraggeber *client)
{
    return create<OLAuftrag>(context, "DEFAULTNAME_AUFTRAG", client);
}

Result<OLAuftrag *> OLAuftrag::duplizieren(ObjectContext &context) const
{
    return duplicate<OLAuftrag>(context);
}

Status OLAuftrag::setGewaehlterAuftraggeber(OLAuftraggeber *client)
{
    // Changes only the job's link to the client, then saves the context and returns the status of
    // that save.
    setAuftraggeber(client);
    return saveContext();
}

QString OLAuftrag::sectionOrderString() const
{
    const OLAuftraggeber *client = auftraggeber();
    // Without a client, the job sorts under the empty text.
    return client ? client->name() : QString();
}

QStringList OLAuftrag::erstelleArray() const
{
    const OLAuftraggeber *client = auftraggeber();
    // Without a client, the name falls back to the empty text, so the row still has four fields.
    return {uniqueIdentifier(), name(), client ? client->name() : QString(), notiz()};
}

Value OLAuftrag::value(std::string_view key) const
{
    if (key == "sectionOrderString")
        return sectionOrderString();
    return OLLevelEntity::value(key);
}

std::vector<OLBillableEntity *> OLAuftrag::cascadeChildren() const
{
    std::vector<OLBillableEntity *> children(aufgaben().begin(), aufgaben().end());
    children.insert(children.end(), eintraege().begin(), eintraege().end());
    return children;
}

OLLevelEntity::Hierarchy OLAuftrag::hierarchy() const
{
    // The job is the middle level: it links up to its client and down to its tasks.
    return {Rel::auftraggeber, Rel::aufgaben};
}

const KeyDependencies &OLAuftrag::keyDependencies() const
{
    return ModelKeyDependencies::auftrag();
}
