#pragma once

#include "store/ObjectContext.h"
#include "util/Result.h"

#include <memory>

// The store as one command sees it. A reading command opens it read-only and never takes the
// writer's lock; a writing command holds the lock from opening to the end and writes everything it
// changed with commit(), in one transaction: the model's operations save as they go, and those saves
// wait for the commit.
class StoreSession {
public:
    static Result<StoreSession> forReading();
    // With synchronisation on, the saves are noted in the edit journal, so that the next sync sends
    // each edit with the moment it was made; the synchronisation's own session notes nothing.
    enum class EditNotes { whenSynchronising, none };
    static Result<StoreSession> forWriting(EditNotes notes = EditNotes::whenSynchronising);

    StoreSession(StoreSession &&) noexcept = default;
    StoreSession &operator=(StoreSession &&) noexcept = default;
    ~StoreSession();

    ObjectContext &context() const { return *context_; }

    // The one save of a writing command.
    Status commit();

    // Hands the loaded store to the end of the process. The program ends right after its command,
    // and freeing a hundred thousand objects one by one would cost a fifth of a short command's
    // time; the system takes the memory, the open files and the lock back at once. The objects stay
    // reachable, so a leak checker sees nothing lost.
    static void keepUntilExit(StoreSession session);

private:
    explicit StoreSession(std::unique_ptr<ObjectContext> context)
        : context_(std::move(context))
    {
    }
    std::unique_ptr<ObjectContext> context_;
};
