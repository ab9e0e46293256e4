#pragma once

#include "store/EntityDescription.h"

#include <algorithm>
#include <array>
#include <cstddef>

// The attribute blocks the entities share. Every entity begins with the identity block; records and
// the three levels of the hierarchy (client, job, task) continue with the billing block; the levels
// add their own block after it. Because the blocks sit at the same positions in every description,
// the shared accessors read attributes by a fixed index instead of searching by name.
namespace EntityLayout {

enum Attribute : int {
    // every entity
    uniqueIdentifier,
    changedDate,
    identityEnd,

    // records, tasks, jobs and clients
    notiz = identityEnd,
    stundensatz,
    zuschlag,
    zuschlagTyp,
    abzug,
    abzugTyp,
    archiviert,
    billingEnd,

    // tasks, jobs and clients
    name = billingEnd,
    budget,
    budgetTyp,
    rundungsInterval,
    rundungsModus,
    levelEnd,
};

inline constexpr auto identityAttributes = std::to_array<AttributeDescription>({
    {"uniqueIdentifier", AttributeType::Text},
    {"changedDate", AttributeType::Timestamp},
});

inline constexpr auto billingAttributes = std::to_array<AttributeDescription>({
    {"notiz", AttributeType::Text},
    {"stundensatz", AttributeType::Decimal},
    {"zuschlag", AttributeType::Decimal},
    {"zuschlagTyp", AttributeType::Integer},
    {"abzug", AttributeType::Decimal},
    {"abzugTyp", AttributeType::Integer},
    {"archiviert", AttributeType::Boolean},
});

inline constexpr auto levelAttributes = std::to_array<AttributeDescription>({
    {"name", AttributeType::Text},
    {"budget", AttributeType::Decimal},
    {"budgetTyp", AttributeType::Integer},
    {"rundungsInterval", AttributeType::Integer},
    {"rundungsModus", AttributeType::Integer},
});

template <std::size_t... N> constexpr auto join(const std::array<AttributeDescription, N> &...blocks)
{
    std::array<AttributeDescription, (N + ...)> all{};
    auto out = all.begin();
    ((out = std::copy(blocks.begin(), blocks.end(), out)), ...);
    return all;
}

// True when the attributes sit where the shared accessors expect them.
template <std::size_t N>
constexpr bool followsLayout(const std::array<AttributeDescription, N> &attributes, int blockEnd)
{
    const auto shared = join(identityAttributes, billingAttributes, levelAttributes);
    if (blockEnd > int(N) || blockEnd > int(shared.size()))
        return false;
    for (int i = 0; i < blockEnd; ++i)
        if (attributes[std::size_t(i)].name != shared[std::size_t(i)].name
            || attributes[std::size_t(i)].type != shared[std::size_t(i)].type)
            return false;
    return true;
}

} // namespace EntityLayout
