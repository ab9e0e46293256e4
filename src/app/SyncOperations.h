#pragma once

#include "sync/SyncReport.h"
#include "util/Result.h"

#include <QString>

#include <functional>
#include <memory>

class ObjectContext;
struct SyncPlace;

// The engine as the shell drives it: attach, merge and detach, each answered by a completion on
// the main thread once the work is done. Tests give a fake whose completions they call.
class SyncOperations {
public:
    using Completion = std::function<void(const Result<SyncReport> &)>;
    using DetachCompletion = std::function<void(const Status &)>;
    // The engine over the place, for the shell's store and the folder beside it.
    using Factory = std::function<Result<std::unique_ptr<SyncOperations>>(
        const SyncPlace &place, ObjectContext &store, const QString &dataFolder)>;

    virtual ~SyncOperations() = default;

    virtual bool attached() const = 0;
    // While the engine saves what it merged: that save is no edit of the user's and starts no new
    // synchronisation.
    virtual bool savingMergedChanges() const = 0;
    // This computer's device identifier once attached: its own folder among the change files.
    virtual QString device() const = 0;

    virtual void attach(Completion done) = 0;
    virtual void merge(Completion done) = 0;
    virtual void detach(DetachCompletion done) = 0;
};
