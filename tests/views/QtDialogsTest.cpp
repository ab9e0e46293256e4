// The desktop's progress dialog: the work runs on a thread of its own while the window's events go
// on, and a cancel waits for the work to end and is reported.
#include "views/QtDialogs.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(QtDialogsTest, ProgressRunsTheWorkOffTheWindowsThreadAndTellsACancel)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "left to finish");
        QWidget window;
        window.show();
        QtDialogs dialogs(&window);

        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(10);
        // The dialog shows itself once the work has lasted a moment; the user cancels it then.
        bool shown = false;
        QTimer::singleShot(600ms, [&] {
            auto *progress = window.findChild<QProgressDialog *>();
            shown = progress && progress->isVisible();
            if (auto *button = progress ? progress->findChild<QPushButton *>() : nullptr; button && cancel)
                button->click();
        });

        std::thread::id workThread;
        std::atomic<bool> finished = false;
        const bool completed = dialogs.runWithProgress(QStringLiteral("Working"), [&] {
            workThread = std::this_thread::get_id();
            std::this_thread::sleep_for(1500ms);
            finished = true;
        });

        EXPECT_EQ(completed, !cancel);
        EXPECT_TRUE(finished) << "the work always runs to its end";
        EXPECT_NE(workThread, std::this_thread::get_id());
        EXPECT_TRUE(shown);
        EXPECT_GT(ticks, 10) << "the window's events went on meanwhile";
    }
}

} // namespace
