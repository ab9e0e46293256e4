#pragma once

#include "model/OLBillableEntity.h"

#include <cstdint>
#include <optional>
#include <string_view>

// A level of the hierarchy that records are booked under: client, job or task. Each carries a name,
// a budget and a time-rounding rule on top of what records have.
class OLLevelEntity : public OLBillableEntity {
public:
    using OLBillableEntity::OLBillableEntity;

    // Absent reads as the empty text.
    QString name() const;
    void setName(std::optional<QString> name);
    std::optional<Decimal> budget() const;
    void setBudget(std::optional<Decimal> budget);
    std::int32_t budgetTyp() const;
    void setBudgetTyp(std::int32_t budgetTyp);
    std::int32_t rundungsInterval() const;
    void setRundungsInterval(std::int32_t rundungsInterval);
    std::int32_t rundungsModus() const;
    void setRundungsModus(std::int32_t rundungsModus);

    struct Rundung {
        std::int32_t modus;
        std::int32_t interval;
        bool operator==(const Rundung &) const = default;
    };
    // The level's own rounding rule when it is one that applies: both codes stored, a mode of at
    // least 1 and an increment index above 0.
    std::optional<Rundung> eigeneRundung() const;

protected:
    // Gives a copy the source's name followed by " Kopie" (no name when the source has none) and
    // the source's note, amounts, budget and rounding codes exactly as stored.
    void copyLevelAttributesFrom(const OLLevelEntity &source);

    // Names a new object with the localised text of the key and saves.
    void setDefaultNameAndSave(std::string_view defaultNameKey, ObjectContext &context);
};
