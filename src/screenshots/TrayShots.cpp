// chronell-tray-screenshots: the pictures of the widget (light and dark palette) and of the
// helper's menu for docs/screenshots, drawn by their own code over a publication written here.
// With --welcome, the welcome layer's picture of them instead (resources/welcome/companions.png).
// Run by scripts/screenshots under a virtual display.
#include "ScreenshotSupport.h"
#include "helper/HelperMenu.h"
#include "helper/HelperTray.h"
#include "shared/TextTable.h"
#include "shared/UrlOpener.h"
#include "widget/WidgetPresenter.h"
#include "widget/WidgetWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class NoDesktop final : public UrlOpener {
public:
    bool hasApplicationForScheme(const QString &) override { return false; }
    bool open(const QByteArray &) override { return false; }
};

// Three records of a morning, the last one running, as chronell publishes them.
QByteArray publication()
{
    const auto summary = [](const char *id, const char *job, const char *task, const char *start,
                             const char *stop, const char *client, const char *duration) {
        const QString startText = QString::fromLatin1(start), stopText = QString::fromLatin1(stop);
        return QJsonArray{id, job, task, startText.left(8), startText.mid(9), startText, stopText.left(8),
            stopText.mid(9), stopText, client, duration};
    };
    const QJsonArray records{
        summary("6F1D3C2A-0B7E-4D35-9A11-5C0E2B7A9D41", "Website", "Design", "07.03.24 08:30",
            "07.03.24 10:15", "Acme", "1:45"),
        summary("0C9B2E84-51A6-4F0B-8D7E-3A2F6C1B5E90", "Shop", "Support", "07.03.24 10:30", "07.03.24 11:00",
            "Globex", "0:30"),
        summary("B4E7A1D2-9C36-4E58-A0F1-7D2C8B3E6A15", "Website", "Development", "07.03.24 11:15", "",
            "Acme", "1:05"),
    };
    return QJsonDocument(QJsonObject{{"eintraege", records}}).toJson();
}

void settle()
{
    for (const QDeadlineTimer settled(300); !settled.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The welcome layer's picture: a desktop with a dark panel, the helper's menu open under its icon at
// the right and the widget at the lower left, each drawn as it is.
QPixmap companions(const QPixmap &widget, const QPixmap &menu)
{
    constexpr int panel = 26, margin = 16;
    QPixmap desktop(welcomePictureWidth, panel + menu.height() + widget.height() + 2 * margin);
    desktop.fill(QColor(74, 88, 106));
    QPainter painter(&desktop);
    painter.fillRect(0, 0, desktop.width(), panel, QColor(30, 31, 35));
    const int menuLeft = desktop.width() - menu.width() - margin;
    painter.drawPixmap(menuLeft + 4, 3, HelperTray::iconFor(true).pixmap(20, 20));
    painter.drawPixmap(menuLeft, panel, menu);
    painter.drawPixmap(margin, desktop.height() - widget.height() - margin, widget);
    return desktop;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<PictureRequest> request = pictureRequest(argc, argv, "chronell-tray-screenshots");
    if (!request)
        return 2;
    const QString folder = request->folder;
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("published.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(publication()) < 0)
        return 1;
    file.close();

    const TextTable texts;
    NoDesktop desktop;
    bool written = true;
    QPixmap lightWidget;
    for (const auto &[dark, name] :
        {std::pair{false, "widget-light.png"}, std::pair{true, "widget-dark.png"}}) {
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
        WidgetPresenter presenter(desktop, path);
        WidgetWindow window(presenter, texts, home.filePath(QStringLiteral("widget.conf")));
        window.show();
        settle();
        if (!dark)
            lightWidget = window.grab();
        if (!request->welcome)
            written = savePicture(&window, folder, name, "chronell-tray-screenshots") && written;
    }

    QApplication::setPalette(QApplication::style()->standardPalette());
    QMenu menu;
    HelperMenu::fill(
        menu, texts, [](const QString &) {}, [] {});
    menu.popup(QPoint(40, 40));
    settle();
    if (request->welcome)
        return saveWelcomePicture(companions(lightWidget, menu.grab()), folder, "companions.png",
                   "chronell-tray-screenshots")
            ? 0
            : 1;
    written = savePicture(&menu, folder, "helper-menu.png", "chronell-tray-screenshots") && written;
    return written ? 0 : 1;
}
