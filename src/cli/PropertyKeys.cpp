#include "cli/PropertyKeys.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"

#include <array>

namespace PropertyKeys {
namespace {

// Attributes every client, job and task stores, after its links.
#define LEVEL_STORED                                                                                         \
    "name", "notiz", "stundensatz", "zuschlag", "zuschlagTyp", "abzug", "abzugTyp", "budget", "budgetTyp",   \
        "rundungsModus", "rundungsInterval", "archiviert"

constexpr auto client = std::to_array<std::string_view>({
    "uniqueIdentifier",
    "changedDate",
    LEVEL_STORED,
    "adressbuchId",
    "sectionOrderString",
});

constexpr auto job = std::to_array<std::string_view>({
    "uniqueIdentifier",
    "changedDate",
    "auftraggeber",
    "auftraggeber.name",
    LEVEL_STORED,
    "sectionOrderString",
});

constexpr auto task = std::to_array<std::string_view>({
    "uniqueIdentifier",
    "changedDate",
    "auftrag",
    "auftrag.name",
    "auftrag.auftraggeber",
    "auftrag.auftraggeber.name",
    LEVEL_STORED,
    "sectionOrderString",
});

#undef LEVEL_STORED

constexpr auto record = std::to_array<std::string_view>({
    "uniqueIdentifier",
    "changedDate",
    "auftrag",
    "auftrag.name",
    "aufgabe",
    "aufgabe.name",
    "auftrag.auftraggeber",
    "auftrag.auftraggeber.name",
    "auftraggeber",
    "startZeit",
    "stopZeit",
    "notiz",
    "stundensatz",
    "zuschlag",
    "zuschlagTyp",
    "abzug",
    "abzugTyp",
    "archiviert",
    "gerundeteStartZeit",
    "gerundeteStopZeit",
});

} // namespace

std::span<const std::string_view> of(std::string_view entityName)
{
    if (entityName == OLAuftraggeber::entityName)
        return client;
    if (entityName == OLAuftrag::entityName)
        return job;
    if (entityName == OLAufgabe::entityName)
        return task;
    if (entityName == OLEintrag::entityName)
        return record;
    return {};
}

} // namespace PropertyKeys
