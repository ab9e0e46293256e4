#pragma once

#include "import/ImportPlan.h"
#include "util/Result.h"

#include <cstddef>
#include <vector>

class ManagedObject;
class ObjectContext;
class OLEintrag;

// Carries out an import plan in a context: the new clients, jobs and tasks first, then the records,
// each with its source key, and the stops of records imported while they ran; one save writes them
// all. Rates and notes from the file go only to the
// levels it creates. A record whose billing in the file differs from what its levels put in force
// gets the file's rate, surcharge or deduction itself, so it is billed as the file says.
// The records can be made in steps (a progress bar between them); discard() takes back everything
// made so far, and a failed save does so by itself, so the context is as it was before.
class RecordImport {
public:
    RecordImport(ObjectContext &context, const ImportPlan &plan);

    // Makes the next records (the levels with the first call); false once every record is made.
    bool insertNext(std::size_t count);
    std::size_t inserted() const { return nextRecord_; }
    std::size_t total() const { return plan_.records.size(); }

    // Makes whatever is left and saves once; a failed save leaves the context as before.
    Status finish();
    void discard();

    // The record with the earliest start among those made; none before any is made.
    OLEintrag *earliest() const;

    // The whole plan in one save.
    static Status run(ObjectContext &context, const ImportPlan &plan);

private:
    void insertLevels();
    ManagedObject *resolve(const ImportPlan::Level &level, const std::vector<ManagedObject *> &made) const;
    void insertRecord(const ImportPlan::Booking &booking);

    ObjectContext &context_;
    const ImportPlan &plan_;
    bool levelsMade_ = false;
    std::size_t nextRecord_ = 0;
    std::vector<ManagedObject *> clients_;
    std::vector<ManagedObject *> jobs_;
    std::vector<ManagedObject *> tasks_;
    std::vector<ManagedObject *> records_;
    std::vector<OLEintrag *> ended_;
};
