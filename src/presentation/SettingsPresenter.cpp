/*
 * Answers the settings view: getters read the stored settings, and each click writes one setting
 * and saves at once through saveSettings, which reports a failed save and then asks the view to
 * read every control again. Clicks refused before anything is written call tellView too, so a box
 * the user flipped goes back to the stored state. The sync box gets the same tellView, so its
 * changes and the controller's state changes refresh the whole page.
 */
#include "presentation/SettingsPresenter.h"

#include "settings/OLBenutzerEinstellungen.h"
#include "util/Localization.h"

#include <algorithm>

SettingsPresenter::SettingsPresenter(OLBenutzerEinstellungen &settings, SyncController &sync,
    AutostartEntry &autostart, DatabaseBackupFlow &backup, Dialogs &dialogs)
    : settings_(settings)
    , sync_(sync)
    , autostart_(autostart)
    , backup_(backup)
    , dialogs_(dialogs)
    , syncBox_(settings, sync, dialogs, [this] { tellView(); })
{
}

void SettingsPresenter::pageWillAppear()
{
    tellView();
}

bool SettingsPresenter::startHelperAtLogin() const
{
    return settings_.startHelperAtLogin();
}

bool SettingsPresenter::synchronisationOn() const
{
    return settings_.verwendeiCloudSync();
}

bool SettingsPresenter::singleRecordMode() const
{
    return settings_.singleRecordModeActivated();
}

bool SettingsPresenter::decimalTimeFormat() const
{
    return settings_.zeitFormatDezimal();
}

int SettingsPresenter::chosenColorButton() const
{
    const auto found = std::find(colorCodes.begin(), colorCodes.end(), settings_.backgroundColor());
    // The index of the stored code in colorCodes: a stored 43 gives button 2, a code no button
    // carries gives -1.
    return found == colorCodes.end() ? -1 : int(found - colorCodes.begin());
}

int SettingsPresenter::daysForWidget() const
{
    // A stored value out of range is shown clamped: 0 as 1, 20 as 14.
    return std::clamp(settings_.daysToDisplayInNotificationCenter(), fewestDays, mostDays);
}

QString SettingsPresenter::versionText()
{
    // The version macro must expand to a string literal; it is joined to "v " at compile time.
    return QStringLiteral("v " CHRONELL_VERSION);
}

void SettingsPresenter::startHelperAtLoginClicked(bool on)
{
    // The entry first: when it cannot be written or removed, the box and the setting stay as they
    // were instead of claiming a start at login that will not happen.
    if (Status changed = autostart_.setEnabled(on); !changed) {
        dialogs_.presentError(changed.error());
        tellView();
        return;
    }
    settings_.setStartHelperAtLogin(on);
    saveSettings();
}

void SettingsPresenter::synchronisationClicked(bool on)
{
    // The box redraws from the stored setting, so the click shows no change.
    if (!sync_.isAvailable()) {
        tellView();
        return;
    }
    // Turned on without a place, it could only fail; the box says where to choose one.
    if (on && !syncBox_.place().isSet()) {
        dialogs_.presentError(
            Error{QStringLiteral("sync place"), 0, Localization::text("SYNC_ERROR_NO_PLACE"), {}, nullptr});
        tellView();
        return;
    }
    settings_.setVerwendeiCloudSync(on);
    if (on)
        sync_.synchronize();
    else
        sync_.detach();
    saveSettings();
}

void SettingsPresenter::singleRecordModeClicked(bool on)
{
    settings_.setSingleRecordModeActivated(on);
    saveSettings();
}

void SettingsPresenter::decimalTimeFormatClicked(bool on)
{
    settings_.setZeitFormatDezimal(on);
    saveSettings();
}

void SettingsPresenter::colorButtonClicked(int button)
{
    // A button index outside the eight is ignored without a redraw.
    if (button < 0 || button >= int(colorCodes.size()))
        return;
    settings_.setBackgroundColor(colorCodes[std::size_t(button)]);
    saveSettings();
}

void SettingsPresenter::daysForWidgetChanged(int days)
{
    // Stored already clamped, so 0 is kept as 1 and 30 as 14.
    settings_.setDaysToDisplayInNotificationCenter(std::clamp(days, fewestDays, mostDays));
    saveSettings();
}

void SettingsPresenter::saveSettings()
{
    if (Status saved = settings_.sichereBenutzerEinstellungen(); !saved)
        dialogs_.presentError(saved.error());
    // Always redrawn, also after a failed save, so the controls show what the settings now hold.
    tellView();
}

void SettingsPresenter::tellView() const
{
    if (viewObserver_)
        viewObserver_();
}
