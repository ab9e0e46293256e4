#pragma once

#include "presentation/AutostartEntry.h"
#include "presentation/DatabaseBackupFlow.h"
#include "presentation/Dialogs.h"
#include "presentation/SyncBoxPresenter.h"
#include "presentation/SyncController.h"
#include "presentation/WorkspacePage.h"

#include <QString>

#include <array>
#include <functional>

class OLBenutzerEinstellungen;

// The settings view: what its controls show and what each click does. Every change is written to
// the settings and saved at once; a save that fails is told to the user. The view sets its
// controls from here after every change, so a control whose change failed shows the old state.
class SettingsPresenter : public WorkspacePage {
public:
    // The app colour codes of the eight colour buttons, in the buttons' order.
    static constexpr std::array<int, 8> colorCodes{3, 2, 43, 53, 23, 33, 13, 63};
    // The range of days of records the widget receives.
    static constexpr int fewestDays = 1;
    static constexpr int mostDays = 14;

    SettingsPresenter(OLBenutzerEinstellungen &settings, SyncController &sync, AutostartEntry &autostart,
        DatabaseBackupFlow &backup, Dialogs &dialogs);

    void pageWillAppear() override;
    void setViewObserver(std::function<void()> observer) { viewObserver_ = std::move(observer); }

    bool startHelperAtLogin() const;
    bool synchronisationOn() const;
    bool synchronisationAvailable() const { return sync_.isAvailable(); }
    bool singleRecordMode() const;
    bool decimalTimeFormat() const;
    // The button of the chosen app colour; -1 when no button gives the stored code.
    int chosenColorButton() const;
    int daysForWidget() const;
    // "v" and the program's version.
    static QString versionText();

    void startHelperAtLoginClicked(bool on);
    void synchronisationClicked(bool on);
    void singleRecordModeClicked(bool on);
    void decimalTimeFormatClicked(bool on);
    void colorButtonClicked(int button);
    void daysForWidgetChanged(int days);
    SyncBoxPresenter &syncBox() { return syncBox_; }
    void backupClicked() { backup_.exportDatenbank(); }
    void restoreClicked() { backup_.importDatenbank(); }

private:
    void saveSettings();
    void tellView() const;

    OLBenutzerEinstellungen &settings_;
    SyncController &sync_;
    AutostartEntry &autostart_;
    DatabaseBackupFlow &backup_;
    Dialogs &dialogs_;
    std::function<void()> viewObserver_;
    SyncBoxPresenter syncBox_;
};
