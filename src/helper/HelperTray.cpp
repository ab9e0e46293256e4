/*
 * Builds the menu at construction but the QSystemTrayIcon only in show(), and tints a monochrome
 * SVG to suit the panel. Menu commands go through the CommandSender. An application-wide event
 * filter, installed by show(), redraws the icon whenever the application palette changes.
 */
#include "helper/HelperTray.h"

#include "helper/CommandSender.h"
#include "helper/HelperMenu.h"
#include "shared/TextTable.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <QSystemTrayIcon>

HelperTray::HelperTray(const TextTable &texts, CommandSender &sender, std::function<void()> quit)
    : sender_(sender)
{
    // The send result is dropped, because CommandSender already logs why nothing opened.
    HelperMenu::fill(
        menu_, texts, [this](const QString &url) { static_cast<void>(sender_.send(url)); }, quit);
    menu_.setTitle(texts.text(QStringLiteral("HELPER_NAME")));
}

HelperTray::~HelperTray() = default;

bool HelperTray::show()
{
    // A second call keeps the existing icon and reports success.
    if (icon_)
        return true;
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    icon_ = std::make_unique<QSystemTrayIcon>(iconFor(paletteIsDark()));
    icon_->setToolTip(menu_.title());
    icon_->setContextMenu(&menu_);
    // A click on the icon itself opens the same menu, as on the panels that send only activations.
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            menu_.popup(QCursor::pos());
    });
    // Filtering the application object lets palette changes reach eventFilter; before show() there
    // is no icon to retint.
    qApp->installEventFilter(this);
    icon_->show();
    return true;
}

bool HelperTray::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && icon_)
        icon_->setIcon(iconFor(paletteIsDark()));
    return QObject::eventFilter(watched, event);
}

QIcon HelperTray::iconFor(bool darkPanel)
{
    const QColor colour = darkPanel ? QColor(0xf2, 0xf2, 0xf2) : QColor(0x26, 0x26, 0x26);
    QSvgRenderer drawing(QStringLiteral(":/icons/tray/chronell-tray.svg"));
    QIcon icon;
    // Several common tray sizes are drawn, so the QIcon holds a pixmap near whatever size the
    // panel asks for.
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawing.render(&painter);
        // The drawing's shape in the one colour, like a template image.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn keeps the drawing's alpha and replaces its colour, so a half-transparent edge
        // pixel becomes the tint at half opacity.
        painter.fillRect(image.rect(), colour);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

bool HelperTray::paletteIsDark()
{
    const QPalette palette = QApplication::palette();
    // With a window lightness of 40 and text at 230, the palette counts as dark and the light tint
    // is used.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}
