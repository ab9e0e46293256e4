// Start-up timing of the desktop program (bench/app-start-timing.sh): chronell's own start-up
// (ChronellApplication with the main window) until the window has painted itself once and then until
// the records' totals show, or, with --open-only, a program that only opens the store, as
// chronell-cli does. Prints, for each point, the milliseconds from the moment in
// CHRONELL_BENCH_EXEC_NS (the script's clock just before it started this process, in nanoseconds of
// CLOCK_REALTIME) and the processor time used until then, then ends at once.
#include "app/AppDelegate.h"
#include "app/ChronellApplication.h"
#include "model/Entities.h"
#include "presentation/SyncController.h"
#include "shared/UrlOpener.h"
#include "store/StoreOpening.h"
#include "util/Localization.h"
#include "views/ChronellComposition.h"
#include "views/QtDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

void printSinceExec(const char *what)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double execNs = std::strtod(std::getenv("CHRONELL_BENCH_EXEC_NS"), nullptr);
    const double nowNs = double(now.tv_sec) * 1e9 + double(now.tv_nsec);
    // The processor time the process has used so far: on a busy machine the wall time grows with
    // the load, this does not.
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf(
        "%s %.1f %.1f ", what, (nowNs - execNs) / 1e6, double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6);
    std::fflush(stdout);
}

// The records view sums its totals once the window shows; until then its labels end in "…".
bool totalsShown(const QWidget &window)
{
    const QString name = Localization::text("RECORDS_TOTAL_DURATION");
    for (const QLabel *label : window.findChildren<QLabel *>())
        if (label->accessibleName() == name)
            return !label->text().endsWith(QStringLiteral("…"));
    return false;
}

void endOnceTotalsShow(const QWidget *window)
{
    if (totalsShown(*window)) {
        printSinceExec("totals");
        std::printf("\n");
        std::_Exit(0);
    }
    QTimer::singleShot(0, [window] { endOnceTotalsShow(window); });
}

// Notes the first paint of the window once it has been flushed, then waits for the totals.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [window = static_cast<QWidget *>(watched)] {
                printSinceExec("painted");
                endOnceTotalsShow(window);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("CHRONELL_BENCH_EXEC_NS")) {
        std::fprintf(stderr, "app-first-paint: run by bench/app-start-timing.sh\n");
        return 2;
    }
    if (argc == 2 && std::strcmp(argv[1], "--open-only") == 0) {
        QCoreApplication application(argc, argv);
        const Result<std::unique_ptr<ObjectContext>> context = StoreOpening::openContext(chronellEntities());
        if (!context)
            return 1;
        printSinceExec("opened");
        std::printf("\n");
        std::_Exit(0);
    }

    QApplication application(argc, argv);
    QtDialogs dialogs;
    DesktopUrlOpener urlOpener;
    NoSyncController sync;
    FirstPaint firstPaint;
    ChronellApplication program(dialogs, sync, [&](AppDelegate &shell) {
        auto composition = ChronellComposition::openOver(shell, dialogs, urlOpener);
        composition->window().installEventFilter(&firstPaint);
        return composition;
    });
    if (const std::optional<int> ended = program.start({}))
        return *ended;
    return QApplication::exec();
}
