#include "presentation/SaveFailureNotice.h"

SaveFailureNotice::SaveFailureNotice(ObjectContext &context)
    : context_(context)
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
    if (outcome && !error_)
        return;
    error_ = outcome ? std::nullopt : std::optional<Error>(outcome.error());
    if (changed_)
        changed_();
}
