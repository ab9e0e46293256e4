#pragma once

#include "store/ObjectContext.h"
#include "util/Result.h"

#include <functional>
#include <optional>

// The last failed save of a context, kept until a save goes through: what the main window shows as
// a banner with the error and a Retry. The changes of a failed save stay pending in the context, so
// a retry saves exactly them.
class SaveFailureNotice {
public:
    explicit SaveFailureNotice(ObjectContext &context);
    ~SaveFailureNotice();
    SaveFailureNotice(const SaveFailureNotice &) = delete;
    SaveFailureNotice &operator=(const SaveFailureNotice &) = delete;

    // The error of the last save that failed; nothing since one went through.
    const std::optional<Error> &currentError() const { return error_; }
    // Told after every failed save and when a successful one clears the error.
    void setChangeObserver(std::function<void()> observer);
    // Saves the context again; the notice follows the outcome like any save's.
    Status retry();

private:
    void follow(const Status &outcome);

    ObjectContext &context_;
    ObjectContext::Token token_;
    std::optional<Error> error_;
    std::function<void()> changed_;
};
