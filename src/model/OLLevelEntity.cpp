/*
 * Implements the stored attributes, the rounding rule and the lifecycle operations shared by
 * hierarchy levels. Subclasses supply the hierarchy links as relationship indexes, and creation,
 * duplication and deletion use them to attach a level to its parent and to copy the levels below.
 * Each operation makes its changes in memory and saves once. Duplication and deletion also log a
 * failed save.
 */
#include "model/OLLevelEntity.h"

#include "model/BillingKeys.h"
#include "model/EntityLayout.h"
#include "util/Localization.h"

#include <QDebug>

using namespace EntityLayout;

QString OLLevelEntity::name() const
{
    return text(Attribute::name);
}

void OLLevelEntity::setName(std::optional<QString> value)
{
    setText(Attribute::name, std::move(value));
}

std::optional<Decimal> OLLevelEntity::budget() const
{
    return decimal(Attribute::budget);
}

void OLLevelEntity::setBudget(std::optional<Decimal> value)
{
    setDecimal(Attribute::budget, value);
}

std::int32_t OLLevelEntity::budgetTyp() const
{
    return integer(Attribute::budgetTyp);
}

void OLLevelEntity::setBudgetTyp(std::int32_t value)
{
    setInteger(Attribute::budgetTyp, value);
}

std::int32_t OLLevelEntity::rundungsInterval() const
{
    return integer(Attribute::rundungsInterval);
}

void OLLevelEntity::setRundungsInterval(std::int32_t value)
{
    setInteger(Attribute::rundungsInterval, value);
}

std::int32_t OLLevelEntity::rundungsModus() const
{
    return integer(Attribute::rundungsModus);
}

void OLLevelEntity::setRundungsModus(std::int32_t value)
{
    setInteger(Attribute::rundungsModus, value);
}

std::optional<OLLevelEntity::Rundung> OLLevelEntity::eigeneRundung() const
{
    // Both codes must be stored, because an absent code reads as 0 and could not otherwise be told
    // from a stored 0. Mode 2 with interval 0 gives no rule; mode 1 with interval 3 gives {1, 3}.
    if (isAbsent(primitiveValue(Attribute::rundungsModus))
        || isAbsent(primitiveValue(Attribute::rundungsInterval)))
        return std::nullopt;
    const Rundung rundung{rundungsModus(), rundungsInterval()};
    if (rundung.modus < 1 || rundung.interval <= 0)
        return std::nullopt;
    return rundung;
}

Value OLLevelEntity::value(std::string_view key) const
{
    // Billing keys derived for levels take precedence over the inherited lookup.
    if (std::optional<Value> derived = BillingKeys::level(*this, key))
        return *derived;
    return OLBillableEntity::value(key);
}

Status OLLevelEntity::loeschen(ObjectContext &context)
{
    // A deleted object is freed by the save that writes its deletion.
    const std::string_view entity = entityName();
    context.deleteObject(this);
    // Uses the entity name copied before the deletion, since the save may free this object.
    return saveLoggingFailure(context, entity, "loeschen");
}

Result<OLLevelEntity *> OLLevelEntity::createLevel(
    ObjectContext &context, std::string_view entity, std::string_view defaultNameKey, ManagedObject *parent)
{
    auto *level = static_cast<OLLevelEntity *>(context.insertNewObject(entity));
    level->setName(Localization::text(defaultNameKey));
    // The parent is linked only when the level type has a parent relationship (index not -1) and a
    // parent was given; otherwise the level is saved without a parent link.
    if (const int link = level->hierarchy().parent; link >= 0 && parent)
        level->setToOne(link, parent);
    return ifSaved(context.save(), level);
}

Result<OLLevelEntity *> OLLevelEntity::duplicateLevel(ObjectContext &context) const
{
    const int parent = hierarchy().parent;
    // The copy goes under the source's own parent, or under none when the level type has no parent
    // relationship; the whole copied tree is saved once.
    OLLevelEntity *copy = insertCopy(context, parent >= 0 ? toOne(parent) : nullptr);
    return ifSaved(saveLoggingFailure(context, entityName(), "duplizieren"), copy);
}

OLLevelEntity *OLLevelEntity::insertCopy(ObjectContext &context, ManagedObject *parent) const
{
    auto *copy = static_cast<OLLevelEntity *>(context.insertNewObject(entityName()));
    const std::optional<QString> sourceName = optionalText(Attribute::name);
    // A name of "Projekt" becomes "Projekt Kopie"; an absent name stays absent rather than
    // becoming " Kopie".
    copy->setName(sourceName ? std::optional(*sourceName + QStringLiteral(" Kopie")) : std::nullopt);
    for (int index : {Attribute::notiz, Attribute::stundensatz, Attribute::zuschlag, Attribute::zuschlagTyp,
             Attribute::abzug, Attribute::abzugTyp, Attribute::budget, Attribute::budgetTyp,
             Attribute::rundungsInterval, Attribute::rundungsModus})
        copy->copyAttributeFrom(*this, index);
    const Hierarchy links = hierarchy();
    if (links.parent >= 0)
        copy->setToOne(links.parent, parent);
    // Each child is copied recursively with the new copy as its parent, so the copied tree mirrors
    // the source tree.
    if (links.children >= 0)
        for (ManagedObject *child : toMany(links.children))
            static_cast<const OLLevelEntity *>(child)->insertCopy(context, copy);
    return copy;
}

Status OLLevelEntity::saveLoggingFailure(
    ObjectContext &context, std::string_view entity, std::string_view operation)
{
    Status saved = context.save();
    if (!saved)
        qWarning().noquote() << QStringLiteral("Fehler beim Sichern der Daten in [%1 %2]")
                                    .arg(QString::fromUtf8(entity), QString::fromUtf8(operation));
    return saved;
}
