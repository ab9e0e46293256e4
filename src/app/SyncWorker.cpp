#include "app/SyncWorker.h"

#include <algorithm>
#include <thread>

SyncWorker::SyncWorker()
    : inThread_(std::make_unique<QObject>())
{
    thread_.setObjectName(QStringLiteral("sync worker"));
    inThread_->moveToThread(&thread_);
    thread_.start();
}

// The pieces not begun are dropped with the object they were queued for, once the thread has ended.
SyncWorker::~SyncWorker()
{
    abandoned_ = true;
    thread_.quit();
    thread_.wait();
    inThread_.reset();
}

void SyncWorker::post(std::function<void()> piece)
{
    QMetaObject::invokeMethod(
        inThread_.get(),
        [this, piece = std::move(piece)] {
            if (!abandoned())
                piece();
        },
        Qt::QueuedConnection);
}

// In short sleeps: the worker going notices within one.
void SyncWorker::pause(std::chrono::milliseconds length)
{
    constexpr std::chrono::milliseconds step{50};
    for (auto left = length; left.count() > 0 && !abandoned(); left -= step)
        std::this_thread::sleep_for(std::min(left, step));
}
