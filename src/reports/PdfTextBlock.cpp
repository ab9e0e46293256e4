/*
 * Lays out a text once for a font, a paint device and a width, keeping only the lines that fit the
 * height limit; draw paints all kept lines, drawLines a range of them.
 */
#include "reports/PdfTextBlock.h"

#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace {

// QTextLayout treats a text as one paragraph; line breaks of the text become line separators.
QString withLineSeparators(QString text)
{
    // "\r\n" goes first, so a Windows break becomes one separator, not two.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

} // namespace

PdfTextBlock::PdfTextBlock(
    const QString &text, const QFont &font, const QPaintDevice &device, QSizeF limits, Alignment alignment)
    : layout_(withLineSeparators(text), font, &device)
{
    // An empty text keeps no lines and a zero size.
    if (text.isEmpty())
        return;

    QTextOption option(alignment == Alignment::right ? Qt::AlignRight : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout_.setTextOption(option);

    const double width = std::max(0.0, limits.width());
    double height = 0;
    double widest = 0;
    layout_.beginLayout();
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(width);
        // QTextLine::height() rounds up to whole units; the unrounded sum keeps rows on the font's grid.
        const double lineHeight = line.ascent() + line.descent() + std::max(0.0, line.leading());
        // The first line is always kept, even when taller than the limit, so a non-empty text
        // never yields an empty block.
        if (keptLines_ > 0 && height + lineHeight > limits.height())
            break;
        line.setPosition(QPointF(0, height));
        height += lineHeight;
        widest = std::max(widest, line.naturalTextWidth());
        ++keptLines_;
    }
    layout_.endLayout();
    size_ = QSizeF(widest, height);
}

void PdfTextBlock::draw(QPainter &painter, QPointF topLeft) const
{
    drawLines(painter, topLeft, 0, keptLines_);
}

double PdfTextBlock::lineTop(int line) const
{
    // Past the kept lines this is the block's height, the bottom of the last line.
    return line < keptLines_ ? layout_.lineAt(line).position().y() : size_.height();
}

void PdfTextBlock::drawLines(QPainter &painter, QPointF topLeft, int first, int last) const
{
    const QPointF origin = topLeft - QPointF(0, lineTop(first));
    for (int i = first; i < last; ++i)
        layout_.lineAt(i).draw(&painter, origin);
}
