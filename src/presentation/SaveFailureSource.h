#pragma once

#include "util/Result.h"

#include <functional>
#include <optional>

// Where the main window learns about failed saves: the error of the last save while it failed (none
// once a save succeeded), a call when that changes, and a retry whose outcome the source follows
// like any save's. The shell's save-failure notice is such a source.
class SaveFailureSource {
public:
    virtual ~SaveFailureSource() = default;
    virtual const std::optional<Error> &currentError() const = 0;
    virtual void setChangeObserver(std::function<void()> observer) = 0;
    virtual Status retry() = 0;
};

// For a window whose saves never fail: the pictures of the documentation, tests of other things.
class NoSaveFailures final : public SaveFailureSource {
public:
    const std::optional<Error> &currentError() const override { return none_; }
    void setChangeObserver(std::function<void()>) override { }
    Status retry() override { return success(); }

private:
    std::optional<Error> none_;
};
