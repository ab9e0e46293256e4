#pragma once

#include "model/OLEntity.h"

#include <cstdint>
#include <optional>
#include <string_view>

class OLAuftraggeber;
class OLAuftrag;
class OLAufgabe;

// The saved filter of the records view: client, job, task, a note text and a period, either a week,
// month or year relative to the present or a free period.
class OLFilter : public OLEntity {
public:
    static constexpr std::string_view entityName = "OLFilter";
    static const EntityDescription &description();

    enum Zeitraum : std::int32_t { frei = 0, woche = 1, monat = 2, jahr = 3 };

    OLFilter();
    // The current filter never outlives the object it names.
    ~OLFilter() override;

    OLAuftraggeber *filterAuftraggeber() const;
    void setFilterAuftraggeber(OLAuftraggeber *auftraggeber);
    OLAuftrag *filterAuftrag() const;
    void setFilterAuftrag(OLAuftrag *auftrag);
    OLAufgabe *filterAufgabe() const;
    void setFilterAufgabe(OLAufgabe *aufgabe);
    QString filterText() const;
    void setFilterText(std::optional<QString> filterText);
    std::optional<Timestamp> filterVon() const;
    void setFilterVon(std::optional<Timestamp> filterVon);
    std::optional<Timestamp> filterBis() const;
    void setFilterBis(std::optional<Timestamp> filterBis);
    // 1 week, 2 month, 3 year; anything else is the free period.
    std::int32_t filterZeitraum() const;
    void setFilterZeitraum(std::int32_t filterZeitraum);
    std::int32_t filterZeitraumShift() const;
    void setFilterZeitraumShift(std::int32_t filterZeitraumShift);
    std::optional<Timestamp> sicherungsDatum() const;

    // A new filter of the free period; not saved.
    static OLFilter *erstellen(ObjectContext &context);
    Status loeschen(ObjectContext &context);

    // The bounds of the period at the present moment; for the free period filterVon and filterBis.
    std::optional<Timestamp> filterZeitraumVon() const;
    std::optional<Timestamp> filterZeitraumBis() const;
    // The period in words ("last month", "in 2 weeks"); for the free period its bound as date and time.
    QString filterZeitraumVonString() const;
    QString filterZeitraumBisString() const;

    Value value(std::string_view key) const override;
};
