/*
 * Keeps change files on a WebDAV server under <folder>/devices/<device>/<name>. create checks the
 * address and fills in a default pause, and forUser first adds the password from a secret store.
 * Each operation builds its address with urlOf and goes through send, which retries server
 * failures and unanswered requests after a doubling pause. failure turns a refused status into a
 * SyncErrors error. list records each file's ETag in etags_, which remove later uses so that it
 * deletes only the version seen; publish uploads without overwriting and makes missing folders on
 * demand.
 */
#include "sync/WebDavTransport.h"

#include "sync/SyncErrors.h"

#include <QXmlStreamReader>

#include <thread>

namespace {

// Asks only for each member's resource type and ETag, which is enough to tell folders from files
// and to make removals conditional.
const QByteArray propfindBody = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/><d:getetag/></d:prop></d:propfind>");

QString segment(const QString &text)
{
    // Percent-encodes a whole device or file name, '/' included, so that it stays inside one path
    // segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The decoded path of an address or of a multistatus href (a path or a whole address), without the
// closing slash of a collection.
QString pathOf(const QString &address)
{
    // Chopping every closing slash makes "/dav/devices/" and "/dav/devices" equal, which members
    // relies on to drop the collection's own entry. QUrl takes the path out of a whole address as
    // well.
    QString path = QUrl(address).path(QUrl::FullyDecoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Gives each DAV:response, in document order, as its href paired with its collection flag and its
// ETag. wellFormed tells whether the XML read to the end without error.
std::vector<std::pair<QString, std::pair<bool, QByteArray>>> parseMultistatus(
    const QByteArray &body, bool &wellFormed)
{
    std::vector<std::pair<QString, std::pair<bool, QByteArray>>> entries;
    QXmlStreamReader xml(body);
    const QString dav = QStringLiteral("DAV:");
    QString href;
    bool collection = false;
    QByteArray etag;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.namespaceUri() == dav) {
            if (xml.name() == u"response") {
                // Each response starts from empty values, so a member without a resourcetype or an
                // ETag does not inherit the previous member's.
                href.clear();
                collection = false;
                etag.clear();
            } else if (xml.name() == u"href") {
                href = xml.readElementText().trimmed();
            } else if (xml.name() == u"collection") {
                collection = true;
            } else if (xml.name() == u"getetag") {
                etag = xml.readElementText().trimmed().toUtf8();
            }
        } else if (xml.isEndElement() && xml.namespaceUri() == dav && xml.name() == u"response") {
            // The entry is pushed only at the end of its response, after all its properties have
            // been read.
            entries.push_back({href, {collection, etag}});
        }
    }
    // Entries read before an error are still returned, so callers must check wellFormed before
    // using them.
    wellFormed = !xml.hasError();
    return entries;
}

bool worthAnotherTry(long status)
{
    // Only these gateway and server errors are retried. 507 (no space) and every other status go
    // back to the caller at once.
    return status == 500 || status == 502 || status == 503 || status == 504;
}

} // namespace

Result<std::unique_ptr<WebDavTransport>> WebDavTransport::create(Settings settings)
{
    // Only an https address with a host passes. The message shows the address without user
    // information.
    if (!settings.folder.isValid() || settings.folder.scheme() != QStringLiteral("https")
        || settings.folder.host().isEmpty())
        return SyncErrors::error(SyncErrors::Untrusted,
            QStringLiteral("The WebDAV address must be an https address: %1")
                .arg(settings.folder.toDisplayString(QUrl::RemoveUserInfo)));
    // An address that carries user information is refused, so the user and password reach the
    // server only through the Settings fields.
    if (!settings.folder.password().isEmpty() || !settings.folder.userName().isEmpty())
        return SyncErrors::error(SyncErrors::Untrusted,
            QStringLiteral("The WebDAV address must not carry a user name or password; give them apart: %1")
                .arg(settings.folder.toDisplayString(QUrl::RemoveUserInfo)));
    if (!settings.folder.path().endsWith(u'/'))
        settings.folder.setPath(settings.folder.path() + u'/');
    if (!settings.pause)
        settings.pause = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
    return std::unique_ptr<WebDavTransport>(new WebDavTransport(std::move(settings)));
}

Result<std::unique_ptr<WebDavTransport>> WebDavTransport::forUser(
    const QUrl &folder, const QString &user, SecretStore &secrets, Settings waiting)
{
    const QString shown = folder.toDisplayString(QUrl::RemoveUserInfo);
    // Looked up under folder.toString(). A failing store is passed on as its own error, and a
    // missing entry is reported as Credentials.
    Result<std::optional<QString>> password = secrets.password(folder.toString(), user);
    if (!password)
        return password.error();
    if (!password.value())
        return SyncErrors::error(SyncErrors::Credentials,
            QStringLiteral("No password is kept for %1 at %2 in the desktop's keyring").arg(user, shown));
    waiting.folder = folder;
    waiting.user = user;
    waiting.password = *password.value();
    return create(std::move(waiting));
}

WebDavTransport::WebDavTransport(Settings settings)
    : settings_(std::move(settings))
    , http_({settings_.user, settings_.password, settings_.certificateAuthorityFile, settings_.stallTimeout,
          settings_.abandoned})
{
}

QString WebDavTransport::shownAddress() const
{
    return settings_.folder.toDisplayString(QUrl::RemoveUserInfo);
}

QString WebDavTransport::urlOf(const QString &device, const QString &name) const
{
    QString url = settings_.folder.toString(QUrl::FullyEncoded) + QStringLiteral("devices/");
    if (!device.isEmpty())
        url += segment(device) + u'/';
    return url + segment(name);
}

Error WebDavTransport::failure(long status, const QString &what) const
{
    const QString where = shownAddress();
    // 401 means the user name or password, 507 a full server, any other status of 500 or above an
    // unavailable server. Every remaining status, including unexpected 2xx or 3xx answers, counts
    // as a refusal.
    if (status == 401)
        return SyncErrors::error(SyncErrors::Credentials,
            QStringLiteral("The server %1 refused the user name or password (while %2)").arg(where, what));
    if (status == 507)
        return SyncErrors::error(SyncErrors::ServerRefused,
            QStringLiteral("The server %1 has no space left (while %2)").arg(where, what));
    if (status >= 500)
        return SyncErrors::error(SyncErrors::ServerUnavailable,
            QStringLiteral("The server %1 failed with status %2 (while %3)")
                .arg(where)
                .arg(status)
                .arg(what));
    return SyncErrors::error(SyncErrors::ServerRefused,
        QStringLiteral("The server %1 refused with status %2 (while %3)").arg(where).arg(status).arg(what));
}

Result<HttpExchange::Response> WebDavTransport::send(const HttpExchange::Request &request)
{
    // Example with the defaults (4 attempts, first pause 1 s): a request that fails every time
    // waits 1 s, 2 s and 4 s. The fourth outcome is then returned. With attempts of 1 or less, the
    // first try is already the last.
    std::chrono::milliseconds pause = settings_.firstPause;
    for (int attempt = 1;; ++attempt) {
        std::variant<HttpExchange::Response, HttpExchange::Unanswered> outcome = http_.perform(request);
        const bool last = attempt >= settings_.attempts;
        if (auto *response = std::get_if<HttpExchange::Response>(&outcome)) {
            // A retryable status on the last attempt is still returned as a response, and the
            // caller turns it into an error through failure().
            if (!worthAnotherTry(response->status) || last)
                return std::move(*response);
        } else {
            const auto &unanswered = std::get<HttpExchange::Unanswered>(outcome);
            // Only a timeout or an unreachable server is tried again. Any other failure, the last
            // attempt, or an abandoned wait ends the loop, and an untrusted certificate is
            // reported as Untrusted rather than ServerUnavailable.
            const bool passing = unanswered.failure == HttpExchange::Failure::timedOut
                || unanswered.failure == HttpExchange::Failure::unreachable;
            if (!passing || last || (settings_.abandoned && settings_.abandoned()))
                return SyncErrors::error(unanswered.failure == HttpExchange::Failure::untrusted
                        ? SyncErrors::Untrusted
                        : SyncErrors::ServerUnavailable,
                    QStringLiteral("Could not reach the server %1: %2")
                        .arg(shownAddress(), unanswered.message));
        }
        // The pause is reached only when another attempt follows, and it doubles each time.
        settings_.pause(pause);
        pause *= 2;
    }
}

Result<std::optional<std::vector<WebDavTransport::Child>>> WebDavTransport::members(const QString &url)
{
    // Depth 1 asks for the collection and its direct members only.
    Result<HttpExchange::Response> response
        = send({"PROPFIND", url, {"Depth: 1", "Content-Type: application/xml; charset=utf-8"}, propfindBody});
    if (!response)
        return response.error();
    // A missing collection is not an error here; the caller gets no list and decides what that
    // means.
    if (response->status == 404)
        return std::optional<std::vector<Child>>();
    if (response->status != 207)
        return failure(response->status, QStringLiteral("listing %1").arg(QUrl(url).path()));
    bool wellFormed = false;
    const auto entries = parseMultistatus(response->body, wellFormed);
    if (!wellFormed)
        return SyncErrors::error(SyncErrors::ServerRefused,
            QStringLiteral("The server %1 answered a listing with something that is not WebDAV")
                .arg(shownAddress()));
    // The listing includes the collection itself. Comparing decoded paths without closing slashes
    // recognises it whether the server answers with a path or a whole address.
    const QString self = pathOf(url);
    std::vector<Child> children;
    for (const auto &[href, properties] : entries) {
        const QString path = pathOf(href);
        // The name is the last decoded path segment. Empty names and names beginning with a dot
        // are skipped.
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        if (path == self || name.isEmpty() || name.startsWith(u'.'))
            continue;
        children.push_back({name, properties.first, properties.second});
    }
    return std::optional(std::move(children));
}

Result<std::vector<ChangeTransport::FileEntry>> WebDavTransport::list()
{
    // When devices/ does not exist yet, the folder above it is checked. If that folder exists the
    // list is empty, since nothing has been published; if it is missing too, that is an error.
    Result<std::optional<std::vector<Child>>> devices = members(urlOf({}));
    if (!devices)
        return devices.error();
    std::vector<FileEntry> files;
    if (!devices.value()) {
        Result<std::optional<std::vector<Child>>> folder
            = members(settings_.folder.toString(QUrl::FullyEncoded));
        if (!folder)
            return folder.error();
        if (!folder.value())
            return SyncErrors::error(SyncErrors::ServerRefused,
                QStringLiteral("The server %1 has no such folder").arg(shownAddress()));
        return files;
    }
    for (const Child &device : *devices.value()) {
        // Only subcollections of devices/ count as devices; plain files lying directly in it are
        // ignored.
        if (!device.collection)
            continue;
        Result<std::optional<std::vector<Child>>> children = members(urlOf(device.name));
        if (!children)
            return children.error();
        // A device folder that disappears between the two listings counts as empty.
        for (const Child &child : children->value_or(std::vector<Child>{}))
            if (!child.collection) {
                files.push_back({device.name, child.name});
                // The ETag is kept under "<device>/<name>", the same key that publish and remove
                // use.
                etags_[device.name + u'/' + child.name] = child.etag;
            }
    }
    return files;
}

Result<QByteArray> WebDavTransport::read(const FileEntry &file, qint64 maxBytes)
{
    const QString id = file.device + u'/' + file.name;
    // maxBytes caps the body. A body cut at that limit is reported as DamagedFile instead of being
    // returned.
    Result<HttpExchange::Response> response = send({"GET", urlOf(file.device, file.name), {}, {}, maxBytes});
    if (!response)
        return response.error();
    if (response->status != 200)
        return failure(response->status, QStringLiteral("reading %1").arg(id));
    if (response->bodyCut)
        return SyncErrors::error(
            SyncErrors::DamagedFile, QStringLiteral("Skipped %1: larger than a change file can be").arg(id));
    return std::move(response->body);
}

Status WebDavTransport::makeCollection(const QString &url)
{
    Result<HttpExchange::Response> response = send({"MKCOL", url, {}, {}});
    if (!response)
        return response.error();
    // 405: it exists already (made by another computer meanwhile).
    if (response->status == 201 || response->status == 405)
        return success();
    return failure(response->status, QStringLiteral("making the folder %1").arg(QUrl(url).path()));
}

Status WebDavTransport::publish(const FileEntry &file, const QByteArray &bytes)
{
    const QString id = file.device + u'/' + file.name;
    // If-None-Match: * makes the server answer 412 when any file of that name exists, so this PUT
    // never overwrites.
    const HttpExchange::Request upload{
        "PUT", urlOf(file.device, file.name), {"If-None-Match: *", "Content-Type: application/json"}, bytes};
    Result<HttpExchange::Response> response = send(upload);
    // A 409 is taken as a missing parent. devices/ is made first, then the device's folder,
    // because each MKCOL needs its parent; the same upload is then sent once more.
    if (response && response->status == 409) {
        // The device's folder is not there yet.
        if (Status made = makeCollection(urlOf({})); !made)
            return made;
        if (Status made = makeCollection(urlOf(file.device)); !made)
            return made;
        response = send(upload);
    }
    if (!response)
        return response.error();
    if (response->status == 201 || response->status == 204) {
        // The ETag from the upload's answer lets a later remove delete only this version. An empty
        // ETag leaves that remove unconditional.
        etags_[id] = response->etag;
        return success();
    }
    if (response->status != 412)
        return failure(response->status, QStringLiteral("writing %1").arg(id));
    // A file of that name is there: this upload's own, when an earlier try reached the server but its
    // answer did not come back; otherwise another file, which is never replaced.
    Result<QByteArray> present = read(file, qint64(bytes.size()));
    if (present && present.value() == bytes)
        return success();
    return SyncErrors::error(SyncErrors::ServerRefused,
        QStringLiteral("The server %1 holds another file named %2; it is left as it is")
            .arg(shownAddress(), id));
}

Status WebDavTransport::remove(const FileEntry &file)
{
    const QString id = file.device + u'/' + file.name;
    QList<QByteArray> headers;
    // With a known ETag the DELETE is conditional. A file changed since it was listed or uploaded
    // gets a status that falls through to failure() and stays on the server.
    if (auto known = etags_.find(id); known != etags_.end() && !known->second.isEmpty())
        headers.push_back("If-Match: " + known->second);
    Result<HttpExchange::Response> response = send({"DELETE", urlOf(file.device, file.name), headers, {}});
    if (!response)
        return response.error();
    // 404 counts as done, because the file is gone either way, and its ETag is forgotten.
    if (response->status == 200 || response->status == 204 || response->status == 404) {
        etags_.erase(id);
        return success();
    }
    return failure(response->status, QStringLiteral("removing %1").arg(id));
}
