/*
 * Routes SIGTERM and SIGINT through a non-blocking pipe. The handler writes one byte to the write
 * end, the notifier on the read end wakes the event loop, and drain empties the pipe before
 * calling the callback once.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end for the handler: only async-signal-safe calls may touch it there.
volatile std::sig_atomic_t writeEnd = -1;

constexpr int handledSignals[] = {SIGTERM, SIGINT};

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal))
{
    // Without the pipe no handler is installed, so both signals keep their default action.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("TerminationSignals: no pipe, SIGTERM ends the program at once");
        return;
    }
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    struct sigaction action = {};
    action.sa_handler = &TerminationSignals::noteSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are restarted instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : handledSignals)
        sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    for (int signal : handledSignals)
        std::signal(signal, SIG_DFL);
    writeEnd = -1;
    for (int end : pipe_)
        if (end >= 0)
            ::close(end);
}

void TerminationSignals::noteSignal(int)
{
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    if (writeEnd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = saved;
}

void TerminationSignals::drain()
{
    char bytes[16];
    // Reading until the pipe is empty turns several signals into one call.
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) { }
    if (onSignal_)
        onSignal_();
}
