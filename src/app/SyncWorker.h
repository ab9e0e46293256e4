#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// A thread of its own for the work that waits on the network or the keyring, so that the window's
// thread never does: the pieces run one at a time in the order given, and what each makes is handed
// back on the thread that made the worker, from its event loop. Going, the worker tells the piece that
// runs to give up (abandoned() turns true, a pause ends soon), waits for it to end and drops the
// pieces not begun; no result is handed back after that.
class SyncWorker {
public:
    SyncWorker();
    ~SyncWorker();
    SyncWorker(const SyncWorker &) = delete;
    SyncWorker &operator=(const SyncWorker &) = delete;

    template <class T> void run(std::function<T()> work, std::function<void(T)> done)
    {
        post([this, work = std::move(work), done = std::move(done)] {
            auto made = std::make_shared<T>(work());
            QMetaObject::invokeMethod(
                &receiver_, [done, made] { done(std::move(*made)); }, Qt::QueuedConnection);
        });
    }

    // For the work: whether to give up now.
    bool abandoned() const { return abandoned_.load(); }
    // For the work: waits so long, or less once abandoned.
    void pause(std::chrono::milliseconds length);

private:
    void post(std::function<void()> piece);

    QObject receiver_;
    std::atomic<bool> abandoned_{false};
    QThread thread_;
    // Lives in the thread: the pieces are its queued calls.
    std::unique_ptr<QObject> inThread_;
};
