// The widget's round trip with chronell running (bench/widget-roundtrip-timing.sh): a click on the
// start/stop button of the widget's last row, until the widget shows the changed rows again. The
// click opens the command URL through the desktop, chronell carries it out, saves and publishes,
// and the widget reads the file when it changes.
//   widget-roundtrip CLICKS
// Prints one line per click (ms), then the median and the largest.
#include "shared/SharedSuite.h"
#include "shared/TextTable.h"
#include "shared/UrlOpener.h"
#include "widget/WidgetPresenter.h"
#include "widget/WidgetWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// What the widget shows of its rows: their number and the last one's stop.
std::pair<qsizetype, QString> shown(const WidgetWindow &window, const WidgetPresenter &presenter)
{
    const qsizetype last = presenter.rows().size() - 1;
    const auto *row = window.findChild<QWidget *>(QStringLiteral("record%1").arg(last));
    return {last + 1, row ? row->findChild<QLabel *>(QStringLiteral("stop"))->text() : QString()};
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    for (const QDeadlineTimer deadline(ms); !deadline.hasExpired();) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int clicks = argc == 2 ? std::atoi(argv[1]) : 0;
    if (clicks <= 0) {
        std::fprintf(stderr, "usage: widget-roundtrip CLICKS\n");
        return 2;
    }
    const TextTable texts;
    DesktopUrlOpener desktop;
    WidgetPresenter presenter(desktop, SharedSuite::filePath());
    QTemporaryDir home;
    WidgetWindow window(presenter, texts, home.filePath(QStringLiteral("widget.conf")));
    window.show();
    // chronell publishes when its window becomes active (a virtual display without a window manager
    // activates none) and after each save. A store of past years has no records of the last days:
    // the first one is started here, which chronell saves and publishes.
    waitFor([&] { return !presenter.rows().isEmpty(); }, 10000);
    if (presenter.rows().isEmpty())
        presenter.newRecord();
    if (!waitFor([&] { return !presenter.rows().isEmpty(); }, 120000)) {
        std::fprintf(stderr, "widget-roundtrip: chronell published no records\n");
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < clicks; ++i) {
        // The reread that follows the previous command is over before the next click.
        waitFor([] { return false; }, 1200);
        const auto before = shown(window, presenter);
        auto *button = window.findChild<QWidget *>(QStringLiteral("record%1").arg(before.first - 1))
                           ->findChild<QPushButton *>(QStringLiteral("startStop"));
        QElapsedTimer timer;
        timer.start();
        button->click();
        if (!waitFor([&] { return shown(window, presenter) != before; }, 20000)) {
            std::fprintf(stderr, "widget-roundtrip: the widget showed no change within 20 s\n");
            return 1;
        }
        window.repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        std::printf("%.0f\n", times.back());
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.0f ms, largest %.0f ms\n", times[times.size() / 2], times.back());
    return 0;
}
