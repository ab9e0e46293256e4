/*
 * Implements the shared billing accessors by reading and writing fixed attribute indices from
 * EntityLayout. It passes archiving and marking down through cascadeChildren. Key lookups are
 * answered first for the derived billing keys and the two in-memory flags, and any other key goes
 * to OLEntity.
 */
#include "model/OLBillableEntity.h"

#include "model/BillingKeys.h"
#include "model/EntityLayout.h"

using namespace EntityLayout;

QString OLBillableEntity::notiz() const
{
    // This fixed index works only because every entity with billing attributes puts the billing
    // block right after the identity block.
    return text(Attribute::notiz);
}

void OLBillableEntity::setNotiz(std::optional<QString> value)
{
    setText(Attribute::notiz, std::move(value));
}

std::optional<Decimal> OLBillableEntity::stundensatz() const
{
    return decimal(Attribute::stundensatz);
}

void OLBillableEntity::setStundensatz(std::optional<Decimal> value)
{
    setDecimal(Attribute::stundensatz, value);
}

std::optional<Decimal> OLBillableEntity::zuschlag() const
{
    return decimal(Attribute::zuschlag);
}

void OLBillableEntity::setZuschlag(std::optional<Decimal> value)
{
    setDecimal(Attribute::zuschlag, value);
}

std::int32_t OLBillableEntity::zuschlagTyp() const
{
    return integer(Attribute::zuschlagTyp);
}

void OLBillableEntity::setZuschlagTyp(std::int32_t value)
{
    setInteger(Attribute::zuschlagTyp, value);
}

std::optional<Decimal> OLBillableEntity::abzug() const
{
    return decimal(Attribute::abzug);
}

void OLBillableEntity::setAbzug(std::optional<Decimal> value)
{
    setDecimal(Attribute::abzug, value);
}

std::int32_t OLBillableEntity::abzugTyp() const
{
    return integer(Attribute::abzugTyp);
}

void OLBillableEntity::setAbzugTyp(std::int32_t value)
{
    setInteger(Attribute::abzugTyp, value);
}

bool OLBillableEntity::getArchiviert() const
{
    return flag(Attribute::archiviert);
}

void OLBillableEntity::setArchiviert(bool archiviert)
{
    setFlag(Attribute::archiviert, archiviert);
    // The flag is stored before any child is reached, and each child then cascades further down in
    // turn.
    for (OLBillableEntity *child : cascadeChildren())
        child->setArchiviert(archiviert);
}

void OLBillableEntity::setMarkiert(bool markiert)
{
    // Only a real change is announced, but the cascade runs in every case, so children that still
    // differ get the value. A record reached twice, once through its job and once through its
    // task, announces only once.
    if (markiert_ != markiert) {
        markiert_ = markiert;
        announceChange("markiert");
    }
    for (OLBillableEntity *child : cascadeChildren())
        child->setMarkiert(markiert);
}

Value OLBillableEntity::value(std::string_view key) const
{
    if (std::optional<Value> derived = BillingKeys::billable(*this, key))
        return *derived;
    if (key == "markiert")
        return markiert_;
    if (key == "angewaehlt")
        return angewaehlt_;
    return OLEntity::value(key);
}
