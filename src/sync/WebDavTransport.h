#pragma once

#include "sync/ChangeTransport.h"
#include "sync/HttpExchange.h"
#include "sync/SecretStore.h"

#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// The change files on a WebDAV server (Nextcloud, ownCloud, any server that honours conditional
// requests), under a folder of the user's: <folder>/devices/<device>/<file>. Only HTTPS, the server's
// certificate checked. A file is uploaded with "If-None-Match: *", so it appears whole or not at all
// and never replaces another; a server that fails (5xx) or does not answer in time is asked again
// after a growing pause. The password is given by the caller (from the desktop's secret store) and
// appears in no message.
class WebDavTransport : public ChangeTransport {
public:
    struct Settings {
        // The folder that holds "devices/"; it must exist.
        QUrl folder;
        QString user;
        QString password;
        QString certificateAuthorityFile;
        std::chrono::milliseconds stallTimeout{20'000};
        // Tries per request for failures that may pass, and the pause before the second (doubled
        // before each further one).
        int attempts = 4;
        std::chrono::milliseconds firstPause{1'000};
        // How a pause is spent; the tests pass one that does not wait, a worker one that ends when it
        // must stop.
        std::function<void(std::chrono::milliseconds)> pause;
        // True: the request that waits ends at once and no further try is made (HttpExchange).
        std::function<bool()> abandoned;
    };

    // Refuses an address that is not https or carries a password.
    static Result<std::unique_ptr<WebDavTransport>> create(Settings settings);
    // The transport to the folder as the user's, with the password kept for them in `secrets` under
    // the address as QUrl::toString() gives it (as a SyncPlace holds it); Credentials when none is kept.
    // The other settings come from `waiting` (pauses, abandoning).
    static Result<std::unique_ptr<WebDavTransport>> forUser(
        const QUrl &folder, const QString &user, SecretStore &secrets, Settings waiting);

    Result<std::vector<FileEntry>> list() override;
    Result<QByteArray> read(const FileEntry &file, qint64 maxBytes) override;
    Status publish(const FileEntry &file, const QByteArray &bytes) override;
    Status remove(const FileEntry &file) override;

    // The address as it may be shown: without user information.
    QString shownAddress() const;

private:
    explicit WebDavTransport(Settings settings);

    struct Child {
        QString name;
        bool collection = false;
        QByteArray etag;
    };
    // The members of a collection; nothing (not an error) when it does not exist.
    Result<std::optional<std::vector<Child>>> members(const QString &collectionUrl);
    // Sends the request, again after a pause while the server fails or does not answer.
    Result<HttpExchange::Response> send(const HttpExchange::Request &request);
    Error failure(long status, const QString &what) const;
    Status makeCollection(const QString &url);
    QString urlOf(const QString &device, const QString &name = {}) const;

    Settings settings_;
    HttpExchange http_;
    // The ETag of each file as last listed or uploaded, so that a removal removes only that file.
    std::map<QString, QByteArray> etags_;
};
