#pragma once

#include <QSizeF>
#include <QTextLayout>

class QPaintDevice;
class QPainter;

// A text laid out for a report cell: wrapped at word boundaries within a width (a word longer
// than the width breaks anywhere), cut after the last whole line that fits a height, each line
// aligned left or right in the width. Measuring and drawing share this one layout, so a cell is
// drawn exactly as tall as it was measured.
class PdfTextBlock {
public:
    enum class Alignment { left, right };

    // The device decides the font's resolution; pass the device that will be drawn on.
    PdfTextBlock(const QString &text, const QFont &font, const QPaintDevice &device, QSizeF limits,
        Alignment alignment = Alignment::left);

    // The width of the widest line and the height of the kept lines. At least the first line is
    // kept, so a one-line text always has its line height; an empty text is 0 x 0.
    QSizeF size() const { return size_; }

    // Draws the kept lines with their top-left corner at topLeft, in the painter's pen.
    void draw(QPainter &painter, QPointF topLeft) const;

    // A text taller than the room left on a page is drawn a run of lines at a time.
    int lineCount() const { return keptLines_; }
    // The top of a kept line below the block's top; lineTop(lineCount()) is the block's height.
    double lineTop(int line) const;
    // Draws the kept lines from `first` up to `last` (not included), the first one's top at topLeft.
    void drawLines(QPainter &painter, QPointF topLeft, int first, int last) const;

private:
    QTextLayout layout_;
    int keptLines_ = 0;
    QSizeF size_;
};
