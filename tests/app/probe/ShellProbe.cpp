// chronell's start-up and shell with a window that prints every request it gets on standard output,
// one per line ("ready" once it runs), and errors on standard error. It ends when its standard input
// says "quit" or ends. The single-instance tests start it as real processes.

#include "app/AppDelegate.h"
#include "app/ChronellApplication.h"
#include "app/ShellWindow.h"
#include "presentation/Dialogs.h"
#include "presentation/SyncController.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

// Flushes after each line because standard output is a pipe and would otherwise be block-buffered.
// The tests wait for each line as it arrives, so a line held back in the buffer would make them
// time out.
void print(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Also implements ViewCommands privately. viewCommands() returns the window itself, so commands
// reach the private overrides below only through that interface, and each one prints its name.
class PrintingWindow final : public ShellWindow, private ViewCommands {
public:
    void bringToFront() override { print("bringToFront"); }
    bool commitEditing() override { return true; }
    void showSyncIndicator() override { }
    void hideSyncIndicator() override { }
    ViewCommands &viewCommands() override { return *this; }
    void updateCalendarView(const SaveNotification &) override { }

private:
    void startChronell() override { print("startChronell"); }
    void addNewClient() override { print("addNewClient"); }
    void addNewJob() override { print("addNewJob"); }
    void addNewTask() override { print("addNewTask"); }
};

class PrintingDialogs final : public Dialogs {
public:
    // Answers every alert with 1 at once and logs its text to standard error, so no alert can
    // block the process.
    int runAlert(const Alert &alert) override
    {
        std::fprintf(stderr, "alert: %s\n", qPrintable(alert.text));
        return 1;
    }
    void presentError(const Error &error) override
    {
        std::fprintf(stderr, "error: %s %s\n", qPrintable(error.message), qPrintable(error.details));
    }
    std::optional<QString> chooseFileToSave(const FileChoice &) override { return std::nullopt; }
    std::optional<QString> chooseFileToOpen(const FileChoice &) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const FileChoice &) override { return std::nullopt; }
    bool runWithProgress(const QString &, const std::function<void()> &work) override
    {
        work();
        return true;
    }
    // Calls step again and again until it returns 100 or more, with no progress display in
    // between.
    bool runInSteps(const QString &, const std::function<int()> &step) override
    {
        while (step() < 100)
            ;
        return true;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    PrintingDialogs dialogs;
    NoSyncController sync;
    ChronellApplication program(
        dialogs, sync, [](AppDelegate &) { return std::make_unique<PrintingWindow>(); });
    // When start yields a value, the process ends with it before "ready" and before the event
    // loop. The tests expect such a run to leave standard output empty.
    if (const std::optional<int> ended = program.start(QCoreApplication::arguments().mid(1)))
        return *ended;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[64];
        const ssize_t length = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // A read of zero or less means standard input has ended or failed; it ends the program the
        // same way "quit" does.
        if (length <= 0 || QByteArray(buffer, int(length)).contains("quit")) {
            // A closed input stays readable, so the notifier is disabled to keep it from firing
            // again while the loop shuts down.
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    // Printed only after the notifier is connected, so a "quit" the test writes once it sees
    // "ready" is always noticed.
    print("ready");
    return QCoreApplication::exec();
}
