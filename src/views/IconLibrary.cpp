/*
 * Renders the program's SVG icons from the resources into square pixmaps filled in a single
 * colour, optionally wrapped as icons. The application icon is the scalable resource, loaded
 * directly.
 */
#include "views/IconLibrary.h"

#include <QPainter>
#include <QSvgRenderer>

namespace IconLibrary {

QPixmap tinted(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    // Physical pixels: for example a size of 16 at a ratio of 1.5 gives a 24 by 24 pixmap.
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // The drawing's own colour gives way to the one asked for; its shape (alpha) stays.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    // With the ratio set, the pixmap paints at `size` device-independent pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon tintedIcon(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    return QIcon(tinted(name, color, size, devicePixelRatio));
}

QIcon applicationIcon()
{
    return QIcon(QStringLiteral(":/icons/hicolor/scalable/apps/chronell.svg"));
}

} // namespace IconLibrary
