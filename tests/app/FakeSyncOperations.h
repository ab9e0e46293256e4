#pragma once

#include "app/SyncOperations.h"
#include "sync/SyncErrors.h"

#include <QStringList>

#include <utility>

#include <gtest/gtest.h>

// The engine for the shell's tests: every operation recorded by name and held until the test
// completes it, as the real engine's completion would arrive later on the main thread.
class FakeSyncOperations final : public SyncOperations {
public:
    // Outlives the fake, which the controller owns and may drop.
    struct Log {
        QStringList calls;
        int made = 0;
    };

    explicit FakeSyncOperations(Log &log)
        : log_(log)
    {
    }

    bool isAttached = false;
    bool saving = false;

    bool attached() const override { return isAttached; }
    bool savingMergedChanges() const override { return saving; }
    QString device() const override { return QStringLiteral("this-device"); }
    void attach(Completion done) override { hold(QStringLiteral("attach"), std::move(done)); }
    void merge(Completion done) override { hold(QStringLiteral("merge"), std::move(done)); }
    void detach(DetachCompletion done) override
    {
        log_.calls << QStringLiteral("detach");
        isAttached = false;
        held_ = [done = std::move(done)](const Result<SyncReport> &) { done(success()); };
    }

    bool holding() const { return bool(held_); }
    // Completes the operation held, with a report or a failure of the engine.
    void complete(const Result<SyncReport> &result = SyncReport{})
    {
        ASSERT_TRUE(held_) << "no operation runs";
        if (result && heldName_ == u"attach")
            isAttached = true;
        std::exchange(held_, {})(result);
    }
    void fail(SyncErrors::Code code)
    {
        complete(SyncErrors::error(code, QStringLiteral("failure %1").arg(code)));
    }

private:
    void hold(const QString &name, Completion done)
    {
        log_.calls << name;
        heldName_ = name;
        held_ = std::move(done);
    }

    Log &log_;
    QString heldName_;
    Completion held_;
};
