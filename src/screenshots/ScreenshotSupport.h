#pragma once

// What the screenshot programs share: the dark palette, the folder from the command line and the
// saving of a picture.

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QPalette>
#include <QPixmap>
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

// What the command line asks for: the documentation's pictures in a folder, or with --welcome the
// pictures of the welcome layer's pages.
struct PictureRequest {
    QString folder;
    bool welcome;
};

// The Fusion style, and the request of the command line with its folder made when missing; none
// (and the usage told) when the command line is not one.
inline std::optional<PictureRequest> pictureRequest(int argc, char **argv, const char *program)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const bool welcome = argc == 3 && QLatin1String(argv[1]) == QLatin1String("--welcome");
    if (argc != 2 && !welcome) {
        std::fprintf(stderr, "usage: %s [--welcome] FOLDER\n", program);
        return std::nullopt;
    }
    const QString folder = QString::fromLocal8Bit(argv[argc - 1]);
    QDir().mkpath(folder);
    return PictureRequest{folder, welcome};
}

// The picture in the folder; its path on standard output, or the failure on standard error.
inline bool savePixmap(const QPixmap &picture, const QString &folder, const char *file, const char *program)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(file));
    if (picture.isNull() || !picture.save(path)) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, qPrintable(path));
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

// The widget's picture in the folder.
inline bool savePicture(QWidget *subject, const QString &folder, const char *file, const char *program)
{
    return savePixmap(subject ? subject->grab() : QPixmap(), folder, file, program);
}

// The width of the welcome layer's pictures; what is drawn larger is scaled down to it.
inline constexpr int welcomePictureWidth = 560;

inline bool saveWelcomePicture(
    const QPixmap &drawn, const QString &folder, const char *file, const char *program)
{
    return savePixmap(drawn.width() > welcomePictureWidth
            ? drawn.scaledToWidth(welcomePictureWidth, Qt::SmoothTransformation)
            : drawn,
        folder, file, program);
}
