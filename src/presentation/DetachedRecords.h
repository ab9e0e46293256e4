#pragma once

#include "store/ObjectContext.h"

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class OLEintrag;

// Copies of records, with the tasks, jobs and clients they link to, in a context of their own.
// A report drawn on a worker thread reads these copies, so the main thread may go on changing
// its graph (a command URL, a merge, the user) while the report is written: the object graph is
// not made to be read and changed on two threads at once. Made and dropped on the main thread.
class DetachedRecords {
public:
    explicit DetachedRecords(std::span<OLEintrag *const> records);
    ~DetachedRecords();
    DetachedRecords(const DetachedRecords &) = delete;
    DetachedRecords &operator=(const DetachedRecords &) = delete;

    // The copies, in the order given.
    const std::vector<OLEintrag *> &records() const { return records_; }

private:
    ManagedObject *copyOf(const ManagedObject &original);

    std::unique_ptr<ObjectContext> context_;
    std::unordered_map<const ManagedObject *, ManagedObject *> copies_;
    std::vector<OLEintrag *> records_;
};
