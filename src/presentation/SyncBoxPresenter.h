#pragma once

#include "presentation/Dialogs.h"
#include "presentation/SyncController.h"
#include "settings/SyncPlace.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class OLBenutzerEinstellungen;

// The sync box of the settings view: the place (a folder, or a WebDAV server, the user there and
// the password), a synchronisation on request and where synchronisation stands. A place is checked
// before it is kept; a password goes to the desktop's secret store through the controller, never
// into the settings.
class SyncBoxPresenter {
public:
    enum class PlaceKind { folder, webdav };

    SyncBoxPresenter(OLBenutzerEinstellungen &settings, SyncController &sync, Dialogs &dialogs,
        std::function<void()> tellView);
    ~SyncBoxPresenter();
    SyncBoxPresenter(const SyncBoxPresenter &) = delete;
    SyncBoxPresenter &operator=(const SyncBoxPresenter &) = delete;

    // The kinds of place in the order the view offers them.
    static QStringList kindTitles();
    SyncPlace place() const;
    PlaceKind kind() const;

    // Keeps the place and, while synchronisation is on, moves to it or tries it again with the new
    // password. For a server with a password given, the password goes to the keyring first and the
    // place is kept once the keyring has taken it (an empty one keeps the password kept before); a
    // refused password is told and changes nothing. Returns the place as it is (to be) kept; nothing
    // when the place was refused (the user has been told why) and nothing changed.
    std::optional<SyncPlace> usePlace(
        PlaceKind kind, const QString &address, const QString &user, const QString &password = {});
    // The folder the user picks for a folder place, the panel starting at the folder typed (or the
    // home folder); nothing when cancelled. The place is kept only by usePlace.
    std::optional<QString> chooseFolder(const QString &typed);
    void syncNowClicked();
    bool canSyncNow() const;
    QString stateText() const;

private:
    bool keep(const SyncPlace &chosen, bool newPassword);

    OLBenutzerEinstellungen &settings_;
    SyncController &sync_;
    Dialogs &dialogs_;
    std::function<void()> tellView_;
    SyncController::ObserverToken stateToken_;
    // The keyring's answer may come after this box is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
