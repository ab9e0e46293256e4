#pragma once

#include "presentation/Dialogs.h"
#include "presentation/SyncController.h"
#include "settings/SyncPlace.h"

#include <QString>
#include <QStringList>

#include <functional>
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

    // Keeps the place (and for a server a password given, an empty one keeping the password kept
    // before) and, while synchronisation is on, moves to it or tries it again with the new password.
    // False when the place or the password was refused (the user has been told why) and nothing
    // changed.
    bool usePlace(PlaceKind kind, const QString &address, const QString &user, const QString &password = {});
    // The folder the user picks for a folder place, the panel starting at the folder typed (or the
    // home folder); nothing when cancelled. The place is kept only by usePlace.
    std::optional<QString> chooseFolder(const QString &typed);
    void syncNowClicked();
    bool canSyncNow() const;
    QString stateText() const;

private:
    OLBenutzerEinstellungen &settings_;
    SyncController &sync_;
    Dialogs &dialogs_;
    SyncController::ObserverToken stateToken_;
};
