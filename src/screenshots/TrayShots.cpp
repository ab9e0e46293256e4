// chronell-tray-screenshots: the pictures of the widget (light and dark palette) and of the
// helper's menu for docs/screenshots, drawn by their own code over a publication written here.
// Run by scripts/screenshots under a virtual display.
#include "ScreenshotSupport.h"
#include "helper/HelperMenu.h"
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QString> pictures = pictureFolder(argc, argv, "chronell-tray-screenshots");
    if (!pictures)
        return 2;
    const QString folder = *pictures;
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("published.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(publication()) < 0)
        return 1;
    file.close();

    const TextTable texts;
    NoDesktop desktop;
    bool written = true;
    for (const auto &[dark, name] :
        {std::pair{false, "widget-light.png"}, std::pair{true, "widget-dark.png"}}) {
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
        WidgetPresenter presenter(desktop, path);
        WidgetWindow window(presenter, texts, home.filePath(QStringLiteral("widget.conf")));
        window.show();
        settle();
        written = savePicture(&window, folder, name, "chronell-tray-screenshots") && written;
    }

    QApplication::setPalette(QApplication::style()->standardPalette());
    QMenu menu;
    HelperMenu::fill(
        menu, texts, [](const QString &) {}, [] {});
    menu.popup(QPoint(40, 40));
    settle();
    written = savePicture(&menu, folder, "helper-menu.png", "chronell-tray-screenshots") && written;
    return written ? 0 : 1;
}
