/*
 * Describes the position entity to the store: three number attributes of its own come after the
 * shared identity attributes, and four to-many relationships link it to jobs, clients and records.
 * The accessors read by index into these tables, so each enum must keep the order of its array.
 */
#include "model/OLPosition.h"

#include "model/EntityLayout.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"

namespace {

using namespace EntityLayout;

// The own indices continue from identityEnd, so laengengrad is the first slot after the identity
// attributes and the array below must list the three in the same order.
enum Own : int { laengengrad = identityEnd, breitengrad, genauigkeit };

constexpr auto attributes = join(identityAttributes,
    std::to_array<AttributeDescription>({
        {"laengengrad", AttributeType::Double},
        {"breitengrad", AttributeType::Double},
        {"genauigkeit", AttributeType::Double},
    }));
// These are compile-time checks: the layout is tested against identityEnd, and the last own index
// is tied to its name, so adding or reordering an attribute without the enum stops the build.
static_assert(followsLayout(attributes, identityEnd));
static_assert(attributes[Own::genauigkeit].name == "genauigkeit");

namespace Rel {
// Indices into the relationships array below, in its order.
enum : int { auftraege, auftraggeber, beginnPositionsEintraege, endPositionsEintraege };
}

// Each entry gives the relationship's name, its destination entity and the name of the inverse
// there; the two record relationships pair with a record's beginPosition and endPosition.
constexpr auto relationships = std::to_array<RelationshipDescription>({
    {"auftraege", OLAuftrag::entityName, "positionen", true},
    {"auftraggeber", OLAuftraggeber::entityName, "positionen", true},
    {"beginnPositionsEintraege", OLEintrag::entityName, "beginnPosition", true},
    {"endPositionsEintraege", OLEintrag::entityName, "endPosition", true},
});

constexpr EntityDescription entityDescription{OLPosition::entityName, attributes, relationships};

} // namespace

const EntityDescription &OLPosition::description()
{
    return entityDescription;
}

OLPosition::OLPosition()
    : OLEntity(entityDescription)
{
}

// Each coordinate getter returns none when the attribute has no value, not zero.
std::optional<double> OLPosition::laengengrad() const
{
    return number(Own::laengengrad);
}

std::optional<double> OLPosition::breitengrad() const
{
    return number(Own::breitengrad);
}

std::optional<double> OLPosition::genauigkeit() const
{
    return number(Own::genauigkeit);
}

ObjectSet<OLAuftrag> OLPosition::auftraege() const
{
    return relatedSet<OLAuftrag>(Rel::auftraege);
}

ObjectSet<OLAuftraggeber> OLPosition::auftraggeber() const
{
    return relatedSet<OLAuftraggeber>(Rel::auftraggeber);
}

ObjectSet<OLEintrag> OLPosition::beginnPositionsEintraege() const
{
    return relatedSet<OLEintrag>(Rel::beginnPositionsEintraege);
}

ObjectSet<OLEintrag> OLPosition::endPositionsEintraege() const
{
    return relatedSet<OLEintrag>(Rel::endPositionsEintraege);
}
