#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM (the desktop session ending, a service manager) and SIGINT (Ctrl+C in a terminal) reach
// the program as a call on the main thread instead of ending it on the spot, so that pending
// changes are saved and the widget data published on the way out. The handler only writes a byte
// to a pipe; the call comes from the event loop. One instance at a time; the default actions come
// back when it goes.
class TerminationSignals final : public QObject {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

private:
    static void noteSignal(int);
    void drain();

    std::function<void()> onSignal_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier *notifier_ = nullptr;
};
