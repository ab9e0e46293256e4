/*
 * Runs the wait for a tray host. start() asks once, then a single-shot patience timer and a
 * repeating poll timer keep asking. The wait ends at the first true answer or when patience runs
 * out, and finish() ends it only once.
 */
#include "helper/TrayHostWait.h"

TrayHostWait::TrayHostWait(Query hostPresent, Timing timing, QObject *parent)
    : QObject(parent)
    , hostPresent_(std::move(hostPresent))
{
    patience_.setSingleShot(true);
    patience_.setInterval(timing.patience);
    poll_.setInterval(timing.poll);
    connect(&patience_, &QTimer::timeout, this, [this] {
        // A host that came in the last moment still counts.
        finish(hostPresent_());
    });
    connect(&poll_, &QTimer::timeout, this, &TrayHostWait::recheck);
}

void TrayHostWait::start()
{
    waiting_ = true;
    if (hostPresent_())
        return finish(true);
    patience_.start();
    poll_.start();
}

void TrayHostWait::recheck()
{
    if (waiting_ && hostPresent_())
        finish(true);
}

void TrayHostWait::finish(bool found)
{
    // This guard makes a late timer tick, recheck or second finish emit nothing.
    if (!waiting_)
        return;
    waiting_ = false;
    patience_.stop();
    poll_.stop();
    if (found)
        Q_EMIT hostFound();
    else
        Q_EMIT gaveUp();
}
