#pragma once

#include "model/OLBillableEntity.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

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

    void setEffektivesRundungsInterval(std::int32_t interval) { setRundungsInterval(interval); }
    void setEffektiverRundungsModus(std::int32_t modus) { setRundungsModus(modus); }

    // Keeps each level's totals from their first computation while it lives on its thread, so that
    // the columns of one listing (duration, revenue and their texts) come from one walk over the
    // records and agree with each other. Nothing may change while one lives.
    class TotalsSnapshot {
    public:
        TotalsSnapshot();
        ~TotalsSnapshot();
        TotalsSnapshot(const TotalsSnapshot &) = delete;
        TotalsSnapshot &operator=(const TotalsSnapshot &) = delete;

        // The level's totals summed already elsewhere (an OLSummenTabelle of many levels), so that
        // reading them walks no record.
        void keep(const OLLevelEntity *level, const Summen &summen) { kept_.insert_or_assign(level, summen); }

    private:
        friend class OLLevelEntity;
        static thread_local TotalsSnapshot *current_;
        TotalsSnapshot *outer_;
        std::unordered_map<const OLLevelEntity *, Summen> kept_;
    };

    // The three totals in one walk over the records, as lists that show all of them read them.
    Summen summen() const;
    double totalSeconds() const final;
    Decimal totalRevenue() const override { return summen().totalRevenue; }
    Decimal totalRevenueDecimal() const override { return summen().totalRevenueDecimal; }

    // Totals over the records that the current filter lets through (all of them without a filter).
    virtual double totalSecondsFiltered() const = 0;
    Decimal totalHoursFiltered() const;

    // Budgets belong to their level alone: hours when budgetTyp is 1, money when it is 0 or absent.
    bool isZeitBudget() const;
    bool isGeldBudget() const;
    // Present and not zero; a negative or NaN budget is defined.
    bool isBudgetDefined() const;
    double budgetSeconds() const;
    // Percent of the budget left, with one record's duration and revenue taken out of the
    // consumption; 0 unless the budget is above zero and of a known type.
    double restBudgetInProzentVorEintragMitDauer(double dauer, double umsatz) const;
    double restBudgetInProzent() const { return restBudgetInProzentVorEintragMitDauer(0, 0); }
    // Each is also true when no budget is defined.
    bool isBudgetOver05Percent() const;
    bool isBudgetOver25Percent() const;
    bool isBudgetBelow05Percent() const;
    bool isBudgetBelow25Percent() const;
    bool isBudgetBelow50Percent() const;
    bool isBudgetBelow75Percent() const;
    bool isBudgetBelow95Percent() const;
    // "-" without a budget (on jobs and tasks also for one below a whole unit); hours as
    // budgetStundenString, money as the budget's plain number ("1500.5").
    QString budgetString() const;
    QString budgetIntegerString() const;
    QString budgetStringMitWaehrung() const;
    QString budgetStundenString() const; // "40h", "00h 30m"

    Value value(std::string_view key) const override;

    // Removes the level and saves; the levels and records below it stay, without the link. Once the
    // deletion is saved the object is gone. A failed save is also written to the log.
    Status loeschen(ObjectContext &context);

protected:
    // The totals walked anew: all three, or the duration alone.
    virtual Summen computedSummen() const = 0;
    virtual double computedSeconds() const = 0;

    const OLLevelEntity *asLevel() const override { return this; }
    // Whether a budget between -1 and 1 shows as its value (clients) or as "-" (jobs and tasks).
    virtual bool budgetStringShowsFractions() const { return false; }

    // Where a level hangs in the hierarchy: its to-one to the level above and its to-many of the
    // levels below, as relationship indexes; -1 where it has none.
    struct Hierarchy {
        int parent;
        int children;
    };
    virtual Hierarchy hierarchy() const = 0;

    // A new level with the localised text of the key as its name, saved.
    template <class T> static Result<T *> create(ObjectContext &context, std::string_view defaultNameKey)
    {
        return typed<T>(createLevel(context, T::entityName, defaultNameKey));
    }
    // A saved copy under the same parent, with copies of every level below; records are not copied.
    template <class T> Result<T *> duplicate(ObjectContext &context) const
    {
        return typed<T>(duplicateLevel(context));
    }

private:
    template <class T> static Result<T *> typed(Result<OLLevelEntity *> level)
    {
        if (!level)
            return level.error();
        return static_cast<T *>(level.value());
    }
    static Result<OLLevelEntity *> createLevel(
        ObjectContext &context, std::string_view entity, std::string_view defaultNameKey);
    Result<OLLevelEntity *> duplicateLevel(ObjectContext &context) const;
    // The copy and its children in memory: the source's name followed by " Kopie" (no name when
    // the source has none) and its note, amounts, budget and rounding codes exactly as stored.
    OLLevelEntity *insertCopy(ObjectContext &context, ManagedObject *parent) const;
    // Saves; a failure is also written to the log, naming the entity and the operation.
    static Status saveLoggingFailure(
        ObjectContext &context, std::string_view entity, std::string_view operation);
};
