#pragma once

#include "model/OLEntity.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// What records and the three levels above them (task, job, client) have in common: a note, the
// rate, surcharge and deduction of the level, the archived flag and two flags that live only in
// memory, the mark and the selection. Archiving and marking pass down the hierarchy.
class OLBillableEntity : public OLEntity {
public:
    using OLEntity::OLEntity;

    QString notiz() const;
    void setNotiz(std::optional<QString> notiz);
    std::optional<Decimal> stundensatz() const;
    void setStundensatz(std::optional<Decimal> stundensatz);
    std::optional<Decimal> zuschlag() const;
    void setZuschlag(std::optional<Decimal> zuschlag);
    std::int32_t zuschlagTyp() const;
    void setZuschlagTyp(std::int32_t zuschlagTyp);
    std::optional<Decimal> abzug() const;
    void setAbzug(std::optional<Decimal> abzug);
    std::int32_t abzugTyp() const;
    void setAbzugTyp(std::int32_t abzugTyp);

    bool getArchiviert() const;
    // Stores the flag and gives the same value to everything below.
    void setArchiviert(bool archiviert);

    bool getMarkiert() const { return markiert_; }
    // Sets the in-memory flag, announced as "markiert", and gives the same value to everything below.
    void setMarkiert(bool markiert);

    bool angewaehlt() const { return angewaehlt_; }
    void setAngewaehlt(bool angewaehlt) { angewaehlt_ = angewaehlt; }

    Value value(std::string_view key) const override;

protected:
    // The objects that archiving and marking reach next, in the order they are given the value.
    virtual std::vector<OLBillableEntity *> cascadeChildren() const = 0;

private:
    bool markiert_ = false;
    bool angewaehlt_ = false;
};
