/*
 * Keeps the observers as a list of token, name and shared observer, guarded by one mutex. Posting
 * copies the matching entries and calls them only after the lock is released.
 */
#include "model/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, Observer observer)
{
    std::lock_guard lock(mutex_);
    // Tokens count up from 1 and are not handed out again after removal, so removing with a stale
    // token removes nothing.
    const Token token = nextToken_++;
    registrations_.push_back({token, name, std::make_shared<const Observer>(std::move(observer))});
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [token](const Registration &r) { return r.token == token; });
}

bool NotificationCenter::isRegistered(Token token) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(registrations_.begin(), registrations_.end(),
        [token](const Registration &r) { return r.token == token; });
}

void NotificationCenter::post(const Notification &notification)
{
    // Observers run without the lock, so that they may post, add and remove in turn.
    std::vector<Registration> called;
    {
        std::lock_guard lock(mutex_);
        for (const Registration &registration : registrations_)
            if (registration.name == notification.name)
                called.push_back(registration);
    }
    // Each observer is checked again right before its call, which takes the lock once per
    // observer. An observer added during this post is not in the copy, so it is first called by
    // the next post.
    for (const Registration &registration : called)
        if (isRegistered(registration.token))
            (*registration.observer)(notification);
}
