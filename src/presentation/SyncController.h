#pragma once

#include "util/Localization.h"
#include "util/Result.h"

#include <QString>

#include <functional>
#include <optional>

class ObjectContext;
struct SyncPlace;

// Where synchronisation stands, as the settings view shows it.
enum class SyncState { notAttached, attaching, idle, merging, detaching };

struct SyncActivity {
    SyncState state = SyncState::notAttached;
    // Why the last attach or merge failed; empty once one succeeds.
    QString lastFailure;
    // What the last successful attach or merge took in and sent out.
    std::optional<int> changesReceived;
    std::optional<int> changesSent;
};

// What the shell and the settings view ask of synchronisation. The shell calls it at launch, after
// every save of the main context and at quit; the settings view when the user turns it on or off,
// chooses another place or asks for a synchronisation now.
class SyncController {
public:
    virtual ~SyncController() = default;

    // False while the program has no synchronisation to offer: the settings view disables its box.
    virtual bool isAvailable() const = 0;
    // Attaching, merging or detaching: quitting asks the user first.
    virtual bool isBusy() const = 0;
    virtual SyncActivity activity() const { return {}; }
    // At launch, whatever the setting, over the shell's store and the folder beside it; ends with
    // synchronize().
    virtual void setupSynchronisation(ObjectContext &store, const QString &dataFolder) = 0;
    // The store closes: the engine lets go of it, whatever it was doing.
    virtual void tearDown() { }
    // Attach or merge when synchronisation is on, detach when it is off.
    virtual void synchronize() = 0;
    virtual void detach() = 0;
    // The place in the settings changed: leave the old one, then synchronize with the new one.
    virtual void placeChanged() { }
    // Keeps the password of a server place in the desktop's secret store, never in the settings.
    virtual Status keepPassword(const SyncPlace &place, const QString &password) = 0;

    // Told true when work starts and false when it ends: the window's sync indicator follows it.
    void setActivityObserver(std::function<void(bool busy)> observer)
    {
        activityObserver_ = std::move(observer);
    }
    // Told after every change of activity() (the settings view's sync box).
    void setStateObserver(std::function<void()> observer) { stateObserver_ = std::move(observer); }

protected:
    void announceActivity(bool busy) const
    {
        if (activityObserver_)
            activityObserver_(busy);
    }
    void announceState() const
    {
        if (stateObserver_)
            stateObserver_();
    }

private:
    std::function<void(bool)> activityObserver_;
    std::function<void()> stateObserver_;
};

// The controller of a program without synchronisation: nothing to attach, never busy.
class NoSyncController final : public SyncController {
public:
    bool isAvailable() const override { return false; }
    bool isBusy() const override { return false; }
    void setupSynchronisation(ObjectContext &, const QString &) override { }
    void synchronize() override { }
    void detach() override { }
    Status keepPassword(const SyncPlace &, const QString &) override
    {
        return Error{QStringLiteral("Sync"), 1, Localization::text("SYNC_STATE_UNAVAILABLE"), {}, nullptr};
    }
};
