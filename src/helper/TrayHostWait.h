#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// How long the helper waits for a tray host, and how often it asks meanwhile.
struct TrayHostWaitTiming {
    std::chrono::milliseconds patience{30000};
    std::chrono::milliseconds poll{1000};
};

// At login the helper may start before the panel that hosts tray icons. Qt decides once, when the
// first tray icon is made, whether the desktop's tray speaks StatusNotifierItem, so the helper makes
// none until a host is there: it asks at once, again whenever the bus announces a watcher
// (recheck) and at every poll, and gives up when its patience is over.
class TrayHostWait : public QObject {
    Q_OBJECT
public:
    using Query = std::function<bool()>;
    using Timing = TrayHostWaitTiming;

    explicit TrayHostWait(Query hostPresent, Timing timing = {}, QObject *parent = nullptr);

    void start();
    // Asks again now (the bus announced a watcher); nothing once the wait has ended.
    void recheck();
    bool waiting() const { return waiting_; }

Q_SIGNALS:
    // Exactly one of the two, once.
    void hostFound();
    void gaveUp();

private:
    void finish(bool found);

    Query hostPresent_;
    QTimer patience_;
    QTimer poll_;
    bool waiting_ = false;
};
