/*
 * Reads, stores and removes a sync password in the desktop keyring through libsecret, which is
 * loaded at run time on first use. Items are found by two attributes, the server and the user,
 * under one fixed schema. Each operation first checks whether the library could be loaded. It then
 * turns any GError into a SecretStoreUnavailable error that names the operation but not the
 * password.
 */
#include "sync/LibsecretStore.h"

#include "sync/SyncErrors.h"
#include "util/RuntimeLibrary.h"

#include <libsecret/secret.h>

namespace {

// The functions of libsecret (and of GLib, which it brings along), opened at the first use.
struct Secret {
    gchar *(*lookupSync)(const SecretSchema *schema, GCancellable *cancellable, GError **error, ...)
        = nullptr;
    gboolean (*storeSync)(const SecretSchema *schema, const gchar *collection, const gchar *label,
        const gchar *password, GCancellable *cancellable, GError **error, ...)
        = nullptr;
    gboolean (*clearSync)(const SecretSchema *schema, GCancellable *cancellable, GError **error, ...)
        = nullptr;
    void (*passwordFree)(gchar *password) = nullptr;
    void (*clearError)(GError **error) = nullptr;
    // Why the keyring cannot be reached; empty when it can.
    QString error;
};

const Secret &secret()
{
    static const Secret loaded = [] {
        Secret api;
        RuntimeLibrary library("libsecret-1.so.0");
        library.bind(api.lookupSync, "secret_password_lookup_sync");
        library.bind(api.storeSync, "secret_password_store_sync");
        library.bind(api.clearSync, "secret_password_clear_sync");
        library.bind(api.passwordFree, "secret_password_free");
        library.bind(api.clearError, "g_clear_error");
        api.error = library.error();
        return api;
    }();
    return loaded;
}

// The attribute list ends at the entry with a null name. With no schema flags, lookups match the
// schema's name as well as the server and user attributes.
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

Error unavailable(const char *what, const QString &why)
{
    return SyncErrors::error(SyncErrors::SecretStoreUnavailable,
        QStringLiteral("Could not %1 the password in the desktop's keyring: %2")
            .arg(QString::fromLatin1(what), why));
}

// Takes the error, whose message names the store's trouble (never the password).
Error unavailable(GError *error, const char *what)
{
    const QString why = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown reason");
    secret().clearError(&error);
    return unavailable(what, why);
}

} // namespace

Result<std::optional<QString>> LibsecretStore::password(const QString &server, const QString &user)
{
    if (!secret().error.isEmpty())
        return unavailable("read", secret().error);
    GError *error = nullptr;
    // The attribute pairs are variadic and end with a null pointer. The temporary UTF-8 arrays
    // live until the call returns.
    gchar *found = secret().lookupSync(schema(), nullptr, &error, "server", server.toUtf8().constData(),
        "user", user.toUtf8().constData(), nullptr);
    if (error)
        return unavailable(error, "read");
    // No error and no result means that no password is stored for this server and user.
    if (!found)
        return std::optional<QString>();
    const QString password = QString::fromUtf8(found);
    // secret_password_free clears the password's memory before freeing it.
    secret().passwordFree(found);
    return std::optional(password);
}

Status LibsecretStore::keep(const QString &server, const QString &user, const QString &password)
{
    if (!secret().error.isEmpty())
        return unavailable("keep", secret().error);
    GError *error = nullptr;
    const QByteArray label = QStringLiteral("Chronell sync: %1 at %2").arg(user, server).toUtf8();
    // Replaces any item with the same attributes. Success is judged by the GError alone, not by
    // the returned flag.
    secret().storeSync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), password.toUtf8().constData(),
        nullptr, &error, "server", server.toUtf8().constData(), "user", user.toUtf8().constData(), nullptr);
    if (error)
        return unavailable(error, "keep");
    return success();
}

Status LibsecretStore::forget(const QString &server, const QString &user)
{
    if (!secret().error.isEmpty())
        return unavailable("remove", secret().error);
    GError *error = nullptr;
    // Having nothing to remove sets no error, so forgetting a password that is not stored also
    // succeeds.
    secret().clearSync(schema(), nullptr, &error, "server", server.toUtf8().constData(), "user",
        user.toUtf8().constData(), nullptr);
    if (error)
        return unavailable(error, "remove");
    return success();
}
