#pragma once

#include "util/Localization.h"
#include "util/Result.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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
    // Keeps the password of a server place in the desktop's secret store, never in the settings. The
    // keyring may keep its caller waiting (a locked one asks the user), so this returns at once and
    // `done` is told the outcome later, on this thread; never once the controller is gone.
    using PasswordKept = std::function<void(const Status &)>;
    virtual void keepPassword(const SyncPlace &place, const QString &password, PasswordKept done) = 0;

    // Observers are kept until removed by the token their registration returned; each is told in
    // the order of registration, and one removed while the others are told is not told any more.
    using ObserverToken = std::uint64_t;
    // Told true when work starts and false when it ends (the window's sync indicator).
    ObserverToken addActivityObserver(std::function<void(bool busy)> observer)
    {
        return activityObservers_.add(std::move(observer));
    }
    void removeActivityObserver(ObserverToken token) { activityObservers_.remove(token); }
    // Told after every change of activity() (the settings view's sync box).
    ObserverToken addStateObserver(std::function<void()> observer)
    {
        return stateObservers_.add(std::move(observer));
    }
    void removeStateObserver(ObserverToken token) { stateObservers_.remove(token); }

protected:
    void announceActivity(bool busy) const { activityObservers_.tell(busy); }
    void announceState() const { stateObservers_.tell(); }

private:
    template <class... Args> class Observers {
    public:
        ObserverToken add(std::function<void(Args...)> observer)
        {
            entries_.push_back({next_, std::move(observer)});
            return next_++;
        }
        void remove(ObserverToken token)
        {
            std::erase_if(entries_, [token](const Entry &entry) { return entry.token == token; });
        }
        // Over a copy of the tokens, so that an observer may add or remove observers.
        void tell(Args... args) const
        {
            std::vector<ObserverToken> tokens;
            tokens.reserve(entries_.size());
            for (const Entry &entry : entries_)
                tokens.push_back(entry.token);
            for (ObserverToken token : tokens) {
                const auto found = std::find_if(entries_.begin(), entries_.end(),
                    [token](const Entry &entry) { return entry.token == token; });
                if (found != entries_.end()) {
                    const std::function<void(Args...)> observer = found->observer;
                    observer(args...);
                }
            }
        }

    private:
        struct Entry {
            ObserverToken token;
            std::function<void(Args...)> observer;
        };
        std::vector<Entry> entries_;
        ObserverToken next_ = 1;
    };

    Observers<bool> activityObservers_;
    Observers<> stateObservers_;
};

// The controller of a program without synchronisation: nothing to attach, never busy.
class NoSyncController final : public SyncController {
public:
    bool isAvailable() const override { return false; }
    bool isBusy() const override { return false; }
    void setupSynchronisation(ObjectContext &, const QString &) override { }
    void synchronize() override { }
    void detach() override { }
    void keepPassword(const SyncPlace &, const QString &, PasswordKept done) override
    {
        done(Error{QStringLiteral("Sync"), 1, Localization::text("SYNC_STATE_UNAVAILABLE"), {}, nullptr});
    }
};
