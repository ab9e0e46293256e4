/*
 * Follows every save of the context through an observer registered at construction and removed at
 * destruction, turns a failure into an error in the store's terms, and tells the window when that
 * error appears or clears.
 */
#include "presentation/SaveFailureNotice.h"

#include "store/StoreErrors.h"

SaveFailureNotice::SaveFailureNotice(ObjectContext &context, QString storePath)
    : context_(context)
    , storePath_(std::move(storePath))
    , token_(context.addSaveResultObserver([this](const Status &outcome) { follow(outcome); }))
{
}

SaveFailureNotice::~SaveFailureNotice()
{
    context_.removeSaveResultObserver(token_);
}

void SaveFailureNotice::setChangeObserver(std::function<void()> observer)
{
    changed_ = std::move(observer);
}

Status SaveFailureNotice::retry()
{
    return context_.save();
}

void SaveFailureNotice::follow(const Status &outcome)
{
    // A success while no error is kept changes nothing, so the window is not told; each failure is
    // told, even one like the last.
    if (outcome && !error_)
        return;
    error_
        = outcome ? std::nullopt : std::optional<Error>(StoreErrors::fromSqlite(outcome.error(), storePath_));
    if (changed_)
        changed_();
}
