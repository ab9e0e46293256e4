#pragma once

#include "presentation/SaveFailureSource.h"
#include "store/ObjectContext.h"

#include <QString>

// The last failed save of a context, kept until a save goes through: what the main window shows as
// a banner with the error and a Retry. The changes of a failed save stay pending in the context, so
// a retry saves exactly them.
class SaveFailureNotice final : public SaveFailureSource {
public:
    // The error is told in the terms of the store at `storePath` (in use, read-only, disk full),
    // not in SQLite's.
    SaveFailureNotice(ObjectContext &context, QString storePath);
    ~SaveFailureNotice() override;
    SaveFailureNotice(const SaveFailureNotice &) = delete;
    SaveFailureNotice &operator=(const SaveFailureNotice &) = delete;

    // The error of the last save that failed; nothing since one went through.
    const std::optional<Error> &currentError() const override { return error_; }
    // Told after every failed save and when a successful one clears the error.
    void setChangeObserver(std::function<void()> observer) override;
    // Saves the context again; the notice follows the outcome like any save's.
    Status retry() override;

private:
    void follow(const Status &outcome);

    ObjectContext &context_;
    QString storePath_;
    ObjectContext::Token token_;
    std::optional<Error> error_;
    std::function<void()> changed_;
};
