#pragma once

#include "util/Result.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>

// Where the password of a sync server is kept: the desktop's secret store (LibsecretStore), never a
// settings file. A password is kept per server address and user name.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The password kept for the user at the server; nothing when none is kept.
    virtual Result<std::optional<QString>> password(const QString &server, const QString &user) = 0;
    virtual Status keep(const QString &server, const QString &user, const QString &password) = 0;
    // A password that is not kept is no failure.
    virtual Status forget(const QString &server, const QString &user) = 0;
};

// A secret store in memory, for tests and for a desktop without one.
class MemorySecretStore : public SecretStore {
public:
    Result<std::optional<QString>> password(const QString &server, const QString &user) override
    {
        auto found = passwords_.find({server, user});
        return found == passwords_.end() ? std::nullopt : std::optional(found->second);
    }
    Status keep(const QString &server, const QString &user, const QString &password) override
    {
        passwords_[{server, user}] = password;
        return success();
    }
    Status forget(const QString &server, const QString &user) override
    {
        passwords_.erase({server, user});
        return success();
    }

private:
    std::map<std::pair<QString, QString>, QString> passwords_;
};
