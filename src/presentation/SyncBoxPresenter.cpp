/*
 * Keeps the sync place in the settings and tells where synchronisation stands as text. The view's
 * refresh is kept in tellView_ and also registered with the controller as a state observer until
 * destruction. usePlace checks the place, then keeps it at once or, for a server with a password,
 * only once the controller's keyring answer comes back; keep writes and saves the settings only
 * when the place differs and tells the controller while synchronisation is on.
 */
#include "presentation/SyncBoxPresenter.h"

#include "settings/OLBenutzerEinstellungen.h"
#include "util/Localization.h"

#include <QDir>

// tellView_ is declared before stateToken_, so it copies the function before the registration
// moves it away.
SyncBoxPresenter::SyncBoxPresenter(
    OLBenutzerEinstellungen &settings, SyncController &sync, Dialogs &dialogs, std::function<void()> tellView)
    : settings_(settings)
    , sync_(sync)
    , dialogs_(dialogs)
    , tellView_(tellView)
    , stateToken_(sync_.addStateObserver(std::move(tellView)))
{
}

SyncBoxPresenter::~SyncBoxPresenter()
{
    sync_.removeStateObserver(stateToken_);
}

QStringList SyncBoxPresenter::kindTitles()
{
    return {Localization::text("SETTINGS_SYNC_KIND_FOLDER"), Localization::text("SETTINGS_SYNC_KIND_WEBDAV")};
}

SyncPlace SyncBoxPresenter::place() const
{
    return SyncPlace::storedIn(settings_);
}

SyncBoxPresenter::PlaceKind SyncBoxPresenter::kind() const
{
    // Any kind other than a server is offered as a folder.
    return place().kind == SyncPlace::Kind::webdav ? PlaceKind::webdav : PlaceKind::folder;
}

std::optional<SyncPlace> SyncBoxPresenter::usePlace(
    PlaceKind kind, const QString &address, const QString &user, const QString &password)
{
    const Result<SyncPlace> chosen
        = kind == PlaceKind::folder ? SyncPlace::folder(address) : SyncPlace::webdav(address, user);
    if (!chosen) {
        dialogs_.presentError(chosen.error());
        return std::nullopt;
    }
    // A folder, or a server with no password typed, which keeps the one kept before: kept now,
    // nothing returned when saving the settings failed.
    if (kind != PlaceKind::webdav || password.isEmpty())
        return keep(chosen.value(), false) ? std::optional(chosen.value()) : std::nullopt;
    // The place is returned at once and kept later; the answer is dropped when alive_, owned by
    // this box, is gone, and the view is refreshed either way.
    sync_.keepPassword(chosen.value(), password,
        [this, alive = std::weak_ptr<bool>(alive_), place = chosen.value()](const Status &kept) {
            if (alive.expired())
                return;
            if (!kept)
                dialogs_.presentError(kept.error());
            else
                keep(place, true);
            if (tellView_)
                tellView_();
        });
    return chosen.value();
}

bool SyncBoxPresenter::keep(const SyncPlace &chosen, bool newPassword)
{
    // The same place writes nothing; a new password while synchronisation is on starts a
    // synchronisation that uses it.
    if (chosen == place()) {
        if (newPassword && settings_.verwendeiCloudSync())
            sync_.synchronize();
        return true;
    }
    chosen.storeIn(settings_);
    if (Status saved = settings_.sichereBenutzerEinstellungen(); !saved) {
        dialogs_.presentError(saved.error());
        return false;
    }
    // While synchronisation is off the new place is only stored, and used once it is turned on.
    if (settings_.verwendeiCloudSync())
        sync_.placeChanged();
    return true;
}

std::optional<QString> SyncBoxPresenter::chooseFolder(const QString &typed)
{
    // The panel starts at the typed folder without its surrounding spaces, or at home when nothing
    // was typed.
    const QString start = typed.trimmed().isEmpty() ? QDir::homePath() : typed.trimmed();
    return dialogs_.chooseFolder({Localization::text("SETTINGS_SYNC_CHOOSE_FOLDER_TITLE"), start, {}, {}});
}

void SyncBoxPresenter::syncNowClicked()
{
    if (canSyncNow())
        sync_.synchronize();
}

bool SyncBoxPresenter::canSyncNow() const
{
    return sync_.isAvailable() && settings_.verwendeiCloudSync() && place().isSet() && !sync_.isBusy();
}

QString SyncBoxPresenter::stateText() const
{
    if (!sync_.isAvailable())
        return Localization::text("SYNC_STATE_UNAVAILABLE");
    if (!settings_.verwendeiCloudSync())
        return Localization::text("SYNC_STATE_OFF");
    const SyncActivity activity = sync_.activity();
    switch (activity.state) {
    case SyncState::attaching:
        return Localization::text("SYNC_STATE_ATTACHING");
    case SyncState::merging:
        return Localization::text("SYNC_STATE_MERGING");
    case SyncState::detaching:
        return Localization::text("SYNC_STATE_DETACHING");
    case SyncState::notAttached:
    case SyncState::idle:
        break;
    }
    // A working state wins over a failure; a failure wins over the idle counts, which show 0 when
    // no synchronisation has succeeded yet.
    if (!activity.lastFailure.isEmpty())
        return Localization::text("SYNC_STATE_FAILED").arg(activity.lastFailure);
    if (activity.state == SyncState::notAttached)
        return Localization::text("SYNC_STATE_NOT_ATTACHED");
    return Localization::text("SYNC_STATE_IDLE")
        .arg(activity.changesReceived.value_or(0))
        .arg(activity.changesSent.value_or(0));
}
