/*
 * Builds and checks sync places, moves them to and from the user settings as three texts (kind,
 * address, user), and derives the text shown to the user and the identity kept with the engine's
 * notes. folder() and webdav() check what the user entered and return a localized Error when it
 * does not fit. storedIn() takes the stored texts without those checks and falls back to the unset
 * place for any kind it does not know.
 */
#include "settings/SyncPlace.h"

#include "settings/OLBenutzerEinstellungen.h"
#include "util/Localization.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

using Text = OLBenutzerEinstellungen::Text;

// The kind texts that storeIn() writes and storedIn() compares against; a change to one side alone
// makes stored places read back as unset.
const QString folderKind = QStringLiteral("folder");
const QString webdavKind = QStringLiteral("webdav");

// Every failure made here carries the same "sync place" text and 1; only the message differs,
// which is the localized text of key with what put in for its placeholder.
Error invalid(const char *key, const QString &what)
{
    return Error{QStringLiteral("sync place"), 1, Localization::text(key).arg(what), {}, nullptr};
}

} // namespace

Result<SyncPlace> SyncPlace::folder(const QString &path)
{
    // A path of only spaces is refused; any other path is made absolute against the current folder
    // and cleaned, so "a/../b" run from "/home/u" becomes "/home/u/b".
    if (path.trimmed().isEmpty())
        return invalid("SYNC_ERROR_NO_FOLDER", path);
    return SyncPlace{Kind::folder, QDir::cleanPath(QDir(path).absolutePath()), {}};
}

Result<SyncPlace> SyncPlace::webdav(const QString &url, const QString &user)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != u"https" && scheme != u"http"))
        return invalid("SYNC_ERROR_NOT_A_SERVER", url);
    // A password in the address would end up in the settings file and on screen.
    if (!parsed.userInfo().isEmpty())
        return invalid("SYNC_ERROR_CREDENTIALS_IN_ADDRESS", parsed.toDisplayString(QUrl::RemoveUserInfo));
    if (user.trimmed().isEmpty())
        return invalid("SYNC_ERROR_NO_USER", parsed.toDisplayString());
    // The address is kept as QUrl writes it back, and the user without surrounding spaces.
    return SyncPlace{Kind::webdav, parsed.toString(), user.trimmed()};
}

SyncPlace SyncPlace::storedIn(const OLBenutzerEinstellungen &settings)
{
    // The stored texts are taken as they are, without the checks of folder() and webdav(); an
    // empty address gives the unset place whatever the kind says.
    const QString &kind = settings.text(Text::syncPlaceKind);
    const QString &address = settings.text(Text::syncPlaceAddress);
    if (address.isEmpty())
        return {};
    if (kind == folderKind)
        return {Kind::folder, address, {}};
    if (kind == webdavKind)
        return {Kind::webdav, address, settings.text(Text::syncPlaceUser)};
    return {};
}

void SyncPlace::storeIn(OLBenutzerEinstellungen &settings) const
{
    // The unset place writes an empty kind, which storedIn() reads back as unset.
    settings.setText(Text::syncPlaceKind,
        kind == Kind::folder       ? folderKind
            : kind == Kind::webdav ? webdavKind
                                   : QString());
    settings.setText(Text::syncPlaceAddress, address);
    // A folder writes its empty user too, so a user left from an earlier server place is cleared.
    settings.setText(Text::syncPlaceUser, user);
}

QString SyncPlace::identity() const
{
    // The same server under another user is another place.
    if (kind == Kind::webdav)
        return user + u'@' + address;
    // A folder is the one it is, however its path is spelled (a link to it, "..", a trailing slash).
    const QString canonical = QFileInfo(address).canonicalFilePath();
    // canonicalFilePath() is empty when the folder does not exist; the stored path then stands as
    // it is.
    return canonical.isEmpty() ? address : canonical;
}

QString SyncPlace::describe() const
{
    switch (kind) {
    case Kind::none:
        return Localization::text("SYNC_PLACE_NONE");
    case Kind::folder:
        return address;
    case Kind::webdav:
        return Localization::text("SYNC_PLACE_WEBDAV").arg(user, address);
    }
    // Reached only for a kind value outside the three enumerators.
    return {};
}
