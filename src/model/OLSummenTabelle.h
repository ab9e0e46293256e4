#pragma once

#include "model/OLBillableEntity.h"

#include <span>
#include <unordered_map>

class OLAuftraggeber;
class OLAuftrag;
class OLAufgabe;
class OLLevelEntity;

// The totals of many clients, jobs and tasks at once, as the lists show them: every record's
// duration and revenues are computed once, however many levels it counts for, and each level adds
// them up in the order its own summen() does, so the figures are the same to the last bit.
class OLSummenTabelle {
public:
    OLSummenTabelle(std::span<OLAuftraggeber *const> clients, std::span<OLAuftrag *const> jobs,
        std::span<OLAufgabe *const> tasks);
    // Every client, job and task of the context.
    static OLSummenTabelle fuerKontext(ObjectContext &context);

    // The totals of a level given to the table (a client's jobs count as given); zero for any other.
    const OLBillableEntity::Summen &summen(const OLLevelEntity *level) const;

private:
    std::unordered_map<const OLLevelEntity *, OLBillableEntity::Summen> levels_;
};
