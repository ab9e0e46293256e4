/*
 * Provides typed reads and writes over an entity's stored primitive values, addressed by attribute
 * index. Each getter looks for exactly one alternative of the stored variant and yields absent, or
 * empty text, for any other. Only integer and flag convert between alternatives. The setters wrap
 * optional values through valueOf before storing them.
 */
#include "model/OLEntity.h"

#include "model/EntityLayout.h"

#include <variant>

namespace {

// Combines lambdas into one visitor so std::visit picks a branch per stored alternative.
template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};

} // namespace

std::optional<Timestamp> OLEntity::changedDate() const
{
    return timestamp(EntityLayout::changedDate);
}

QString OLEntity::text(int index) const
{
    // Absent text and text stored as another type both read as an empty string.
    return optionalText(index).value_or(QString());
}

std::optional<QString> OLEntity::optionalText(int index) const
{
    if (const QString *value = std::get_if<QString>(&primitiveValue(index)))
        return *value;
    return std::nullopt;
}

std::optional<Decimal> OLEntity::decimal(int index) const
{
    if (const Decimal *value = std::get_if<Decimal>(&primitiveValue(index)))
        return *value;
    return std::nullopt;
}

std::int32_t OLEntity::integer(int index) const
{
    // Codes are read as 32-bit integers whatever width the store kept them in.
    return std::visit(Overloaded{
                          [](std::int64_t v) { return std::int32_t(v); },
                          [](bool v) { return std::int32_t(v); },
                          [](double v) { return Decimal::fromDouble(v).toInt32(); },
                          [](const Decimal &v) { return v.toInt32(); },
                          [](const auto &) { return std::int32_t(0); },
                      },
        primitiveValue(index));
}

bool OLEntity::flag(int index) const
{
    // True for true or a nonzero int64; decimals, doubles and every other alternative read as
    // false.
    return std::visit(Overloaded{
                          [](bool v) { return v; },
                          [](std::int64_t v) { return v != 0; },
                          [](const auto &) { return false; },
                      },
        primitiveValue(index));
}

std::optional<Timestamp> OLEntity::timestamp(int index) const
{
    if (const Timestamp *value = std::get_if<Timestamp>(&primitiveValue(index)))
        return *value;
    return std::nullopt;
}

std::optional<double> OLEntity::number(int index) const
{
    if (const double *value = std::get_if<double>(&primitiveValue(index)))
        return *value;
    return std::nullopt;
}

void OLEntity::setText(int index, std::optional<QString> value)
{
    setPrimitiveValue(index, valueOf(std::move(value)));
}

void OLEntity::setDecimal(int index, std::optional<Decimal> value)
{
    setPrimitiveValue(index, valueOf(value));
}

void OLEntity::setInteger(int index, std::int32_t value)
{
    // Stored widened to int64, the alternative that integer and flag read back.
    setPrimitiveValue(index, std::int64_t(value));
}

void OLEntity::setFlag(int index, bool value)
{
    setPrimitiveValue(index, value);
}

void OLEntity::setTimestamp(int index, std::optional<Timestamp> value)
{
    setPrimitiveValue(index, valueOf(value));
}

void OLEntity::copyAttributeFrom(const OLEntity &source, int index)
{
    // Copies the stored value unchanged, absence included, with no conversion.
    setPrimitiveValue(index, source.primitiveValue(index));
}

Status OLEntity::saveContext() const
{
    // An object outside any context has nothing to save and reports success.
    if (ObjectContext *own = context())
        return own->save();
    return success();
}
