#pragma once

// What the screenshot programs share: the dark palette, the folder from the command line and the
// saving of a picture.

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QPalette>
#include <QStyleFactory>
#include <QTextStream>
#include <QWidget>

#include <cstdio>
#include <optional>

// The shades of a dark desktop theme, for the pictures in the dark palette: fields and buttons a
// step lighter than the window.
inline QPalette darkPalette()
{
    QPalette palette;
    const QColor window(36, 37, 41), base(56, 58, 64), text(232, 232, 236);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(60, 62, 68));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, QColor(10, 132, 198));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 146));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 126));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 126));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 126));
    return palette;
}

// The Fusion style, and the folder named on the command line, made when missing; none (and the
// usage told) without one.
inline std::optional<QString> pictureFolder(int argc, char **argv, const char *program)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", program);
        return std::nullopt;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    return folder;
}

// The widget's picture in the folder; its path on standard output, or the failure on standard error.
inline bool savePicture(QWidget *subject, const QString &folder, const char *file, const char *program)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(file));
    if (!subject || !subject->grab().save(path)) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, qPrintable(path));
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}
