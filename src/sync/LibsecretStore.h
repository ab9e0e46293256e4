#pragma once

#include "sync/SecretStore.h"

// The desktop's secret store (GNOME Keyring, KWallet, KeePassXC: whatever answers the Secret Service
// on the session bus), through libsecret. Each password is an item of the schema
// "com.orlwenapps.chronell.WebDav" with the attributes "server" and "user".
class LibsecretStore : public SecretStore {
public:
    Result<std::optional<QString>> password(const QString &server, const QString &user) override;
    Status keep(const QString &server, const QString &user, const QString &password) override;
    Status forget(const QString &server, const QString &user) override;
};
