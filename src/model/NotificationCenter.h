#pragma once

#include "store/Value.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class ManagedObject;

// A named event with the object it concerns and further objects or values by key.
struct Notification {
    QString name;
    ManagedObject *object = nullptr;
    std::map<QString, Value> userInfo;
};

// The process's channel of named events. Posting calls every observer of that name at once, on the
// posting thread, before post() returns. Observers may be added and removed from any thread, also
// from within an observer; one removed while a post runs is not called afterwards.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification &)>;
    using Token = std::uint64_t;

    static NotificationCenter &defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    Token addObserver(const QString &name, Observer observer);
    void removeObserver(Token token);
    void post(const Notification &notification);

private:
    struct Registration {
        Token token;
        QString name;
        std::shared_ptr<const Observer> observer;
    };
    bool isRegistered(Token token) const;

    mutable std::mutex mutex_;
    std::vector<Registration> registrations_;
    Token nextToken_ = 1;
};
