#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// What starts a synchronisation besides the user's saves: another computer's change file arriving
// in the sync folder (a burst of files is answered once, when it has settled) and a timer for
// places that cannot be watched.
class SyncTriggers final : public QObject {
public:
    struct Timing {
        std::chrono::milliseconds settle{2000};
        std::chrono::milliseconds period{5 * 60 * 1000};
    };

    SyncTriggers(std::function<void()> trigger, Timing timing);

    // The sync folder to watch; empty: none, the timer alone.
    void watch(const QString &folder);
    // This computer's own folder among the change files: its own writes start nothing.
    void ignoreDevice(const QString &device);

private:
    void folderChanged();
    void rewatch();

    std::function<void()> trigger_;
    QString folder_;
    QString ownDevice_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QTimer period_;
};
