/*
 * Describes the client entity. It adds one integer attribute after the shared blocks and has sets
 * of jobs, directly filed records and positions, but no link up. It implements the client's
 * accessors, creation, sort text and record collection on OLLevelEntity's helpers.
 */
#include "model/OLAuftraggeber.h"

#include "model/EntityLayout.h"
#include "model/ModelKeyDependencies.h"
#include "model/OLAuftrag.h"
#include "model/OLEintrag.h"
#include "model/OLPosition.h"

namespace {

using namespace EntityLayout;

// The own attribute takes the first index after the level block, so it extends the shared layout
// without shifting it.
enum Own : int { adressbuchId = levelEnd };

constexpr auto attributes = join(identityAttributes, billingAttributes, levelAttributes,
    std::to_array<AttributeDescription>({{"adressbuchId", AttributeType::Integer}}));
// followsLayout compares only up to levelEnd, so the extra attribute is checked by the assertion
// that follows.
static_assert(followsLayout(attributes, levelEnd));
static_assert(attributes[Own::adressbuchId].name == "adressbuchId");

namespace Rel {
enum : int { auftraege, eintraege, positionen };
}

constexpr auto relationships = std::to_array<RelationshipDescription>({
    {"auftraege", OLAuftrag::entityName, "auftraggeber", true},
    {"eintraege", OLEintrag::entityName, "auftraggeber", true},
    {"positionen", OLPosition::entityName, "auftraggeber", true},
});

constexpr EntityDescription entityDescription{OLAuftraggeber::entityName, attributes, relationships};

} // namespace

const EntityDescription &OLAuftraggeber::description()
{
    return entityDescription;
}

OLAuftraggeber::OLAuftraggeber()
    : OLLevelEntity(entityDescription)
{
}

std::int32_t OLAuftraggeber::adressbuchId() const
{
    return integer(Own::adressbuchId);
}

void OLAuftraggeber::setAdressbuchId(std::int32_t value)
{
    setInteger(Own::adressbuchId, value);
}

ObjectSet<OLAuftrag> OLAuftraggeber::auftraege() const
{
    return relatedSet<OLAuftrag>(Rel::auftraege);
}

ObjectSet<OLEintrag> OLAuftraggeber::eintraege() const
{
    return relatedSet<OLEintrag>(Rel::eintraege);
}

ObjectSet<OLPosition> OLAuftraggeber::positionen() const
{
    return relatedSet<OLPosition>(Rel::positionen);
}

Result<OLAuftraggeber *> OLAuftraggeber::erstellen(ObjectContext &context)
{
    return create<OLAuftraggeber>(context, "DEFAULTNAME_AUFTRAGGEBER");
}

Result<OLAuftraggeber *> OLAuftraggeber::duplizieren(ObjectContext &context) const
{
    return duplicate<OLAuftraggeber>(context);
}

QString OLAuftraggeber::sectionOrderString() const
{
    const QString ownName = name();
    if (ownName.isEmpty())
        return {};
    // A character outside the basic plane is two code units; never split it.
    const qsizetype firstLength = ownName.at(0).isHighSurrogate() && ownName.size() > 1 ? 2 : 1;
    return ownName.left(firstLength).toUpper();
}

std::vector<OLEintrag *> OLAuftraggeber::alleEintraege() const
{
    std::vector<OLEintrag *> records;
    // Goes job by job, in the order the set yields them, so the records of one job stay together.
    for (OLAuftrag *job : auftraege())
        for (OLEintrag *record : job->eintraege())
            records.push_back(record);
    return records;
}

QString OLAuftraggeber::replaceSSInName(const QString &name)
{
    // Works on a copy, so the caller's text is left as it is. Each occurrence of that one
    // character becomes the two letters "ss", which makes the text longer.
    QString replaced = name;
    return replaced.replace(QChar(0x00DF), QStringLiteral("ss"));
}

Value OLAuftraggeber::value(std::string_view key) const
{
    if (key == "sectionOrderString")
        return sectionOrderString();
    return OLLevelEntity::value(key);
}

std::vector<OLBillableEntity *> OLAuftraggeber::cascadeChildren() const
{
    std::vector<OLBillableEntity *> children(auftraege().begin(), auftraege().end());
    children.insert(children.end(), eintraege().begin(), eintraege().end());
    return children;
}

OLLevelEntity::Hierarchy OLAuftraggeber::hierarchy() const
{
    // -1 marks the missing link up, because the client is the top level.
    return {-1, Rel::auftraege};
}

const KeyDependencies &OLAuftraggeber::keyDependencies() const
{
    return ModelKeyDependencies::auftraggeber();
}
