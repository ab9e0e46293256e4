#pragma once

// Reads a PDF back with poppler's command-line tools, so report tests check what a reader sees
// rather than what our own code believes it wrote.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace PdfReaders {

struct ToolOutput {
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolOutput run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolOutput output;
    if (!process.waitForFinished(60000))
        return output;
    output.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = QString::fromUtf8(process.readAllStandardOutput());
    output.err = QString::fromUtf8(process.readAllStandardError());
    return output;
}

// pdfinfo's "Key: value" lines.
inline QMap<QString, QString> info(const QString &path)
{
    QMap<QString, QString> entries;
    const ToolOutput output = run(QStringLiteral("pdfinfo"), {path});
    for (const QString &line : output.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            entries.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return entries;
}

// The text of every page in reading layout, first page first.
inline QStringList pageTexts(const QString &path)
{
    QStringList pages
        = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
              .out.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

struct Word {
    int page = 0; // counted from 1
    QString text;
    QRectF box; // points from the top-left corner of the page
};

inline std::vector<Word> words(const QString &path)
{
    const QString html
        = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}).out;
    static const QRegularExpression token(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> found;
    int page = 0;
    for (const QRegularExpressionMatch &match : token.globalMatch(html)) {
        if (match.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        found.push_back(Word{page, match.captured(5), QRectF(topLeft, bottomRight)});
    }
    return found;
}

inline std::vector<Word> wordsOnPage(const std::vector<Word> &all, int page)
{
    std::vector<Word> onPage;
    for (const Word &word : all)
        if (word.page == page)
            onPage.push_back(word);
    return onPage;
}

// pdffonts' table rows, without the two heading lines.
inline QStringList fonts(const QString &path)
{
    QStringList rows
        = run(QStringLiteral("pdffonts"), {path}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return rows.mid(2);
}

// One page rendered in gray at 72 dpi (one pixel per point), without smoothing, so a thin rule
// shows as a solid pixel of its own gray.
class GrayPage {
public:
    GrayPage(const QString &path, int page)
    {
        QTemporaryDir dir;
        const QString prefix = dir.filePath(QStringLiteral("page"));
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-aa"),
                QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                QStringLiteral("-thinlinemode"), QStringLiteral("solid"), QStringLiteral("-singlefile"),
                QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                path, prefix});
        QFile file(prefix + QStringLiteral(".pgm"));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        // "P5\n<width> <height>\n255\n" and then one byte per pixel.
        static const QRegularExpression header(QStringLiteral("^P5\\s+(\\d+)\\s+(\\d+)\\s+255\\s"));
        const QRegularExpressionMatch match = header.match(QString::fromLatin1(bytes.left(32)));
        if (!match.hasMatch())
            return;
        width_ = match.captured(1).toInt();
        height_ = match.captured(2).toInt();
        pixels_ = bytes.mid(match.capturedLength());
    }

    bool isValid() const { return width_ > 0 && pixels_.size() >= qsizetype(width_) * height_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // 0 black to 255 white, at the pixel that covers the point (x, y).
    int gray(double x, double y) const
    {
        return static_cast<unsigned char>(pixels_.at(int(y) * width_ + int(x)));
    }

private:
    int width_ = 0;
    int height_ = 0;
    QByteArray pixels_;
};

} // namespace PdfReaders
