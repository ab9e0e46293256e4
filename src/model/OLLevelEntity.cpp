#include "model/OLLevelEntity.h"

#include "model/BillingKeys.h"
#include "model/EntityLayout.h"
#include "util/Localization.h"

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
    if (std::optional<Value> derived = BillingKeys::level(*this, key))
        return *derived;
    return OLBillableEntity::value(key);
}

void OLLevelEntity::copyLevelAttributesFrom(const OLLevelEntity &source)
{
    const std::optional<QString> sourceName = source.optionalText(Attribute::name);
    setName(sourceName ? std::optional(*sourceName + QStringLiteral(" Kopie")) : std::nullopt);
    for (int index : {Attribute::notiz, Attribute::stundensatz, Attribute::zuschlag, Attribute::zuschlagTyp,
             Attribute::abzug, Attribute::abzugTyp, Attribute::budget, Attribute::budgetTyp,
             Attribute::rundungsInterval, Attribute::rundungsModus})
        copyAttributeFrom(source, index);
}

void OLLevelEntity::setDefaultNameAndSave(std::string_view defaultNameKey, ObjectContext &context)
{
    setName(Localization::text(defaultNameKey));
    saveIgnoringFailure(context);
}
