#pragma once

#include "model/OLEntity.h"

#include <optional>
#include <string_view>

class OLAuftraggeber;
class OLAuftrag;
class OLEintrag;

// A geographic position. Nothing creates or changes positions; the entity keeps the shape of stores
// and synchronised data that have them.
class OLPosition : public OLEntity {
public:
    static constexpr std::string_view entityName = "OLPosition";
    static const EntityDescription &description();

    OLPosition();

    std::optional<double> laengengrad() const;
    std::optional<double> breitengrad() const;
    std::optional<double> genauigkeit() const;

    ObjectSet<OLAuftrag> auftraege() const;
    ObjectSet<OLAuftraggeber> auftraggeber() const;
    ObjectSet<OLEintrag> beginnPositionsEintraege() const;
    ObjectSet<OLEintrag> endPositionsEintraege() const;
};
