#include "sync/LibsecretStore.h"

#include "sync/SyncErrors.h"

#include <libsecret/secret.h>

namespace {

const SecretSchema *schema()
{
    static const SecretSchema webDav = {"com.orlwenapps.chronell.WebDav", SECRET_SCHEMA_NONE,
        {
            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &webDav;
}

// Takes the error, whose message names the store's trouble (never the password).
Error unavailable(GError *error, const char *what)
{
    const QString why = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown reason");
    g_clear_error(&error);
    return SyncErrors::error(SyncErrors::SecretStoreUnavailable,
        QStringLiteral("Could not %1 the password in the desktop's keyring: %2")
            .arg(QString::fromLatin1(what), why));
}

} // namespace

Result<std::optional<QString>> LibsecretStore::password(const QString &server, const QString &user)
{
    GError *error = nullptr;
    gchar *found = secret_password_lookup_sync(schema(), nullptr, &error, "server",
        server.toUtf8().constData(), "user", user.toUtf8().constData(), nullptr);
    if (error)
        return unavailable(error, "read");
    if (!found)
        return std::optional<QString>();
    const QString password = QString::fromUtf8(found);
    secret_password_free(found);
    return std::optional(password);
}

Status LibsecretStore::keep(const QString &server, const QString &user, const QString &password)
{
    GError *error = nullptr;
    const QByteArray label = QStringLiteral("Chronell sync: %1 at %2").arg(user, server).toUtf8();
    secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
        password.toUtf8().constData(), nullptr, &error, "server", server.toUtf8().constData(), "user",
        user.toUtf8().constData(), nullptr);
    if (error)
        return unavailable(error, "keep");
    return success();
}

Status LibsecretStore::forget(const QString &server, const QString &user)
{
    GError *error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "server", server.toUtf8().constData(), "user",
        user.toUtf8().constData(), nullptr);
    if (error)
        return unavailable(error, "remove");
    return success();
}
