#include "app/SyncWorker.h"

SyncWorker::SyncWorker()
    : thread_([this] { loop(); })
{
}

SyncWorker::~SyncWorker()
{
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        pieces_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void SyncWorker::post(std::function<void()> piece)
{
    {
        std::lock_guard lock(mutex_);
        pieces_.push_back(std::move(piece));
    }
    wake_.notify_all();
}

void SyncWorker::pause(std::chrono::milliseconds length)
{
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, length, [this] { return abandoned_.load(); });
}

void SyncWorker::loop()
{
    for (;;) {
        std::function<void()> piece;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return abandoned_ || !pieces_.empty(); });
            if (abandoned_)
                return;
            piece = std::move(pieces_.front());
            pieces_.pop_front();
        }
        piece();
    }
}
