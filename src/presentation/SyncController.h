#pragma once

#include <functional>

// What the shell and the settings view ask of synchronisation. The shell calls it at launch, after
// every save of the main context and at quit; the settings view when the user turns it on or off.
class SyncController {
public:
    virtual ~SyncController() = default;

    // False while the program has no synchronisation to offer: the settings view disables its box.
    virtual bool isAvailable() const = 0;
    // Attaching, merging or detaching: quitting asks the user first.
    virtual bool isBusy() const = 0;
    // At launch, whatever the setting; ends with synchronize().
    virtual void setupSynchronisation() = 0;
    // Attach or merge when synchronisation is on, detach when it is off.
    virtual void synchronize() = 0;
    virtual void detach() = 0;

    // Told true when work starts and false when it ends: the window's sync indicator follows it.
    void setActivityObserver(std::function<void(bool busy)> observer)
    {
        activityObserver_ = std::move(observer);
    }

protected:
    void announceActivity(bool busy) const
    {
        if (activityObserver_)
            activityObserver_(busy);
    }

private:
    std::function<void(bool)> activityObserver_;
};

// The controller of a program without synchronisation: nothing to attach, never busy.
class NoSyncController final : public SyncController {
public:
    bool isAvailable() const override { return false; }
    bool isBusy() const override { return false; }
    void setupSynchronisation() override { }
    void synchronize() override { }
    void detach() override { }
};
