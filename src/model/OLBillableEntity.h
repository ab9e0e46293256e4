#pragma once

#include "model/OLEntity.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class OLLevelEntity;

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

    // Effective values: the object's own value, else the nearest level above it that sets one
    // (record, task, job, client). Amounts count when present and not NaN, so a present zero
    // overrides the levels above; a type comes from the first level whose amount is above zero.
    std::optional<Decimal> effektiverStundensatz() const;
    std::optional<Decimal> effektiverZuschlag() const;
    std::optional<Decimal> effektiverAbzug() const;
    // A record falls back to its own stored type when no level supplies one.
    std::optional<std::int32_t> effektiverZuschlagTyp() const;
    std::optional<std::int32_t> effektiverAbzugTyp() const;
    // From the levels that carry rules (a record has none of its own); a code counts above 0.
    std::optional<std::int32_t> effektivesRundungsInterval() const;
    std::optional<std::int32_t> effektiverRundungsModus() const;

    // What an object may leave empty and inherit from the levels above it.
    enum class Inherited { stundensatz, zuschlag, abzug, rundung };
    // The object whose value is in force: this one when it sets the value itself, else the nearest
    // level above it that sets one; none when no level does. An amount is set when present and not
    // NaN; the rounding is the rule records apply (both codes of one level, OLLevelEntity::Rundung),
    // which a record never sets itself.
    const OLBillableEntity *supplierOf(Inherited what) const;

    // The setters write the object's own value only.
    void setEffektiverStundensatz(std::optional<Decimal> stundensatz) { setStundensatz(stundensatz); }
    void setEffektiverZuschlag(std::optional<Decimal> zuschlag) { setZuschlag(zuschlag); }
    void setEffektiverZuschlagTyp(std::int32_t zuschlagTyp) { setZuschlagTyp(zuschlagTyp); }
    void setEffektiverAbzug(std::optional<Decimal> abzug) { setAbzug(abzug); }
    void setEffektiverAbzugTyp(std::int32_t abzugTyp) { setAbzugTyp(abzugTyp); }

    // An absent type counts as money.
    bool isZeitZuschlag() const;
    bool isGeldZuschlag() const;
    bool isZeitAbzug() const;
    bool isGeldAbzug() const;

    // Money texts with two decimals whatever the amount's type; the text of "DECIMAL_NULL" when absent.
    QString stundensatzString() const;
    QString stundensatzMitWaehrung() const;
    QString zuschlagString() const;
    QString zuschlagMitWaehrung() const;
    QString abzugString() const;
    QString abzugMitWaehrung() const;
    QString effektiverStundensatzString() const;
    QString effektiverStundensatzMitWaehrung() const;
    QString effektiverZuschlagString() const;
    QString effektiverZuschlagMitWaehrung() const;
    QString effektiverAbzugString() const;
    QString effektiverAbzugMitWaehrung() const;

    // Duration and both revenues together, as totals add them up.
    struct Summen {
        double totalSeconds = 0;
        Decimal totalRevenue;
        Decimal totalRevenueDecimal;

        // The hours of totalSeconds rounded to two decimals, as totalHoursRoundedDecimal() gives them.
        Decimal totalHoursRoundedDecimal() const;

        // Durations add up in floating point, revenue exactly.
        Summen &operator+=(const Summen &part)
        {
            totalSeconds += part.totalSeconds;
            totalRevenue = totalRevenue + part.totalRevenue;
            totalRevenueDecimal = totalRevenueDecimal + part.totalRevenueDecimal;
            return *this;
        }
    };

    // Duration in seconds and revenue: of the record itself, or summed over a level's records.
    // A running record counts to the present moment.
    virtual double totalSeconds() const = 0;
    // Revenue from the unrounded hours, and from the hours rounded to two decimals first.
    virtual Decimal totalRevenue() const = 0;
    virtual Decimal totalRevenueDecimal() const = 0;
    // totalSeconds / 3600, unrounded, and rounded to two decimals with the banker's rule.
    Decimal totalHours() const;
    Decimal totalHoursRoundedDecimal() const;
    QString totalHoursString() const; // "01h 30m"
    QString totalHoursStringForExport() const; // "01:30"
    QString totalHoursDecimalStringForExport() const; // "1.50"
    QString totalHoursDecimalStringWithSymbol() const; // "1.50h"
    QString totalRevenueString() const;
    QString totalRevenueWithCurrency() const;
    QString totalRevenueDecimalString() const;

    Value value(std::string_view key) const override;

protected:
    // The objects that archiving and marking reach next, in the order they are given the value.
    virtual std::vector<OLBillableEntity *> cascadeChildren() const = 0;

    // The levels above the object whose values it inherits, nearest first; missing ones are left out.
    struct ParentLevels {
        std::array<const OLLevelEntity *, 3> levels{};
        int size = 0;
        void add(const OLLevelEntity *level)
        {
            if (level)
                levels[std::size_t(size++)] = level;
        }
        const OLLevelEntity *const *begin() const { return levels.data(); }
        const OLLevelEntity *const *end() const { return levels.data() + size; }
    };
    virtual ParentLevels parentLevels() const = 0;
    // The object itself as a level with a rounding rule of its own; a record is none.
    virtual const OLLevelEntity *asLevel() const { return nullptr; }

    // The walks up the chain of levels, by attribute index, for callers that know the levels already.
    std::optional<Decimal> effectiveAmount(int amountIndex, const ParentLevels &parents) const;
    std::optional<std::int32_t> effectiveType(
        int amountIndex, int typeIndex, const ParentLevels &parents) const;

private:
    // A stored code read as the integer accessor reads it; absent stays absent.
    static std::optional<std::int32_t> storedCode(const OLBillableEntity &object, int index);
    std::optional<std::int32_t> effectiveRoundingCode(int codeIndex) const;

    bool markiert_ = false;
    bool angewaehlt_ = false;
};
