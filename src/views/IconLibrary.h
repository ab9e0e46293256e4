#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own icons (":/icons/<name>.svg"), drawn in one colour and tinted to the colour the
// view asks for, so one drawing serves every scheme, highlight and appearance.
namespace IconLibrary {

// The icon drawn at `size` device-independent pixels for a screen of `devicePixelRatio`.
QPixmap tinted(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0);
QIcon tintedIcon(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0);

// The application icon, in every size the desktop may ask for.
QIcon applicationIcon();

} // namespace IconLibrary
