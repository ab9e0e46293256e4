#include "views/PieChart.h"

#include "util/Localization.h"

#include <QPainter>
#include <QtMath>

namespace {

// The pie sits a little right of the middle and above it, its diameter a third of the width.
constexpr double centreX = 0.55;
constexpr double centreYFromTop = 0.55;
constexpr double radiusOfWidth = 0.35 * 0.5;
constexpr double startDegrees = 45;
constexpr double labelGap = 16;

} // namespace

PieChart::PieChart(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(Localization::text("CHARTS_PIE"));
    setMinimumSize(240, 200);
}

void PieChart::setSlices(std::vector<ChartSlices::Slice> slices)
{
    slices_ = std::move(slices);
    QStringList described;
    for (const ChartSlices::Slice &slice : slices_)
        described.append(
            slice.label.isEmpty() ? slice.legend : slice.legend + QStringLiteral(": ") + slice.label);
    setAccessibleDescription(described.join(QStringLiteral("; ")));
    update();
}

void PieChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = this->width();
    const double height = this->height();
    // The plot area leaves room left and above, and below for the lowest labels.
    const QRectF plot(width * 0.05, width * 0.02, width * 0.95 - width * 0.05, height * 0.9 - width * 0.02);
    const QPointF centre(plot.left() + plot.width() * centreX, plot.top() + plot.height() * centreYFromTop);
    const double radius = std::min(width * radiusOfWidth, std::min(plot.height(), plot.width()) * 0.42);
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);

    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);

    double start = startDegrees;
    const QColor labelColour = palette().color(QPalette::PlaceholderText);
    for (const ChartSlices::Slice &slice : slices_) {
        if (slice.share <= 0)
            continue;
        // Clockwise: Qt's angles run counter-clockwise.
        const double span = -slice.share * 360;
        // A whole pie has no edges between slices to draw.
        painter.setPen(slice.share < 1 ? QPen(palette().color(QPalette::Base), 1) : QPen(Qt::NoPen));
        painter.setBrush(slice.colour);
        painter.drawPie(circle, qRound(start * 16), qRound(span * 16));
        if (!slice.label.isEmpty()) {
            // Outside the edge in the middle of the slice, the text's nearest side towards the pie.
            const double middle = qDegreesToRadians(start + span / 2);
            const QPointF towards(std::cos(middle), -std::sin(middle));
            const QSizeF size(fontMetrics().horizontalAdvance(slice.label) + 4, fontMetrics().height());
            const QPointF at = centre + towards * (radius + labelGap)
                + QPointF(towards.x() * size.width() / 2, towards.y() * size.height() / 2);
            painter.setPen(labelColour);
            painter.drawText(QRectF(at - QPointF(size.width() / 2, size.height() / 2), size), Qt::AlignCenter,
                slice.label);
        }
        start += span;
    }
}
