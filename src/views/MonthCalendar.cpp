/*
 * Shows a MonthGrid as a clickable month. The title, arrow and weekday widgets are made once; the
 * DayCell buttons are thrown away and made again on every rebuild. Every change to the pick or the
 * month goes to the grid first. rebuild then reads grid_.cells with the current record flags, so
 * the flags must be read again whenever the month shown changes. Keys reach the calendar through
 * the event filter on each cell. placeChildren lays everything out from fixed insets and the
 * widget's size.
 */
#include "views/MonthCalendar.h"

#include "presentation/OLMStyleUtil.h"
#include "util/DateTexts.h"
#include "util/Localization.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The layout's measures at the width the calendar was drawn for; narrower calendars put the title
// between the arrows instead.
constexpr int titleInset = 150;
constexpr int titleTop = 5;
constexpr int titleHeight = 30;
constexpr int arrowInset = 20;
constexpr int arrowWidth = 45;
constexpr int arrowHeight = 34;
constexpr int weekdaysTop = titleTop + titleHeight + 10;
// Each row is the height divided by 8.5, rounded down, but never less than a text line plus 8. For
// example, 255 pixels high gives 30-pixel rows.
constexpr double rowsInHeight = 8.5;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// One day of the grid: a button that draws its own rounded cell, number and dots.
class DayCell : public QAbstractButton {
public:
    DayCell(MonthGrid::Cell cell, const QColor &accent, QWidget *parent)
        : QAbstractButton(parent)
        , cell_(cell)
        , accent_(accent)
    {
        // The visible text is the day number alone. The accessible name and tooltip carry the full
        // date, wrapped in the records text when the day holds records.
        setText(QString::number(cell.date.day()));
        QString name = fullDateString(MonthGrid::startOf(cell.date));
        if (cell.hasRecords)
            name = Localization::text("CALENDAR_DAY_WITH_RECORDS").arg(name);
        setAccessibleName(name);
        setToolTip(name);
        // The picked day alone is reached with Tab; the arrow keys move from there.
        setFocusPolicy(cell.picked ? Qt::StrongFocus : Qt::ClickFocus);
        setAttribute(Qt::WA_Hover);
        // The checked state mirrors cell.picked, but painting reads cell_.picked directly.
        setCheckable(true);
        setChecked(cell.picked);
    }

    const MonthGrid::Cell &cell() const { return cell_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette &colors = palette();
        const bool picked = cell_.picked;
        const QColor pickedBackground = colors.color(QPalette::Highlight);
        const QColor pickedText = colors.color(QPalette::HighlightedText);
        QColor fill = Qt::transparent;
        // The fill follows this order: picked first, then under the pointer, then today. So a
        // picked today shows only the full highlight.
        if (picked)
            fill = pickedBackground;
        else if (underMouse())
            fill = withAlpha(pickedBackground, 0.3);
        else if (cell_.today)
            fill = withAlpha(pickedBackground, 0.18);
        const QRectF box = QRectF(rect()).adjusted(1.5, 1, -0.5, -1);
        QPainterPath rounded;
        rounded.addRoundedRect(box, 5, 5);
        painter.fillPath(rounded, fill);
        if (hasFocus()) {
            painter.setPen(QPen(colors.color(QPalette::Text), 1, Qt::DotLine));
            painter.drawPath(rounded);
        }

        QColor text = colors.color(QPalette::Text);
        // Days outside the shown month stay pale even when they are picked or today.
        if (cell_.belongs != MonthGrid::Belongs::shownMonth)
            text = colors.color(QPalette::PlaceholderText);
        else if (picked)
            text = pickedText;
        else if (cell_.today)
            text = accent_;
        painter.setPen(text);
        QFont font = painter.font();
        font.setBold(cell_.today);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, this->text());

        const QPointF middle = box.center();
        // The records dot sits above the number and the marked dot below it. On the picked cell
        // both use the highlighted text colour, so they stay visible on the highlight.
        if (cell_.hasRecords) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(picked ? pickedText : pickedBackground);
            const double radius = 2.25;
            painter.drawEllipse(
                QPointF(middle.x(), middle.y() - fontMetrics().height() / 2.0 - 2), radius, radius);
        }
        if (cell_.marked) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(picked ? pickedText : accent_);
            painter.drawEllipse(QPointF(middle.x(), middle.y() + fontMetrics().height() / 2.0 + 2), 2, 2);
        }
    }

private:
    MonthGrid::Cell cell_;
    QColor accent_;
};

MonthCalendar::MonthCalendar(
    MonthGrid &grid, RecordDays recordDays, const OLMStyleUtil &style, QWidget *parent)
    : QWidget(parent)
    , grid_(grid)
    , recordDays_(std::move(recordDays))
    , style_(style)
{
    setAccessibleName(Localization::text("CALENDAR_MONTH"));
    title_ = new QToolButton(this);
    title_->setAutoRaise(true);
    QFont titleFont = title_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setAccessibleDescription(Localization::text("CALENDAR_SHOW_TODAY"));
    title_->setToolTip(Localization::text("CALENDAR_SHOW_TODAY"));
    // The title goes through pickByUser with today, so it reads the record flags only if today
    // lies in another month.
    connect(title_, &QToolButton::clicked, this, [this] { pickByUser(grid_.today()); });
    back_ = new QToolButton(this);
    forward_ = new QToolButton(this);
    const std::pair<QToolButton *, int> arrows[] = {{back_, -1}, {forward_, 1}};
    for (const auto &[arrow, step] : arrows) {
        arrow->setAutoRaise(true);
        arrow->setText(step < 0 ? QStringLiteral("<") : QStringLiteral(">"));
        arrow->setFont(titleFont);
        arrow->setAccessibleName(
            Localization::text(step < 0 ? "CALENDAR_PREVIOUS_MONTH" : "CALENDAR_NEXT_MONTH"));
        arrow->setToolTip(arrow->accessibleName());
        connect(arrow, &QToolButton::clicked, this, [this, step] { stepMonths(step); });
    }
    // lineHeight reads the first of these labels, so it relies on weekdayTitles giving at least
    // one name.
    for (const QString &name : MonthGrid::weekdayTitles()) {
        auto *label = new QLabel(name, this);
        label->setAlignment(Qt::AlignCenter);
        weekdays_.push_back(label);
    }
    refresh();
}

void MonthCalendar::showDay(QDate day)
{
    // Unlike pickByUser, this always reads the record days again, even when the month does not
    // change.
    grid_.pick(day);
    refresh();
    Q_EMIT dayPicked(day);
}

void MonthCalendar::refresh()
{
    recordFlags_ = recordDays_(grid_);
    rebuild();
}

void MonthCalendar::stepMonths(int months)
{
    grid_.stepMonths(months);
    refresh();
    // Only monthShown is emitted; the pick held in the grid is not reported here.
    Q_EMIT monthShown(grid_.shownMonth());
}

void MonthCalendar::pickByUser(QDate day)
{
    const QDate shownBefore = grid_.shownMonth();
    // For example, Right on a month's last day picks the 1st of the next month. If the grid then
    // shows that month, its record flags are read before the cells are built.
    grid_.pick(day);
    if (grid_.shownMonth() != shownBefore)
        recordFlags_ = recordDays_(grid_);
    rebuild();
    Q_EMIT dayPicked(day);
}

void MonthCalendar::rebuild()
{
    title_->setText(grid_.title());
    title_->setAccessibleName(grid_.title());
    QPalette titleColors = title_->palette();
    titleColors.setColor(QPalette::ButtonText, style_.textColorMarkiert());
    title_->setPalette(titleColors);

    // The keys go on working in the grid drawn anew: the focus moves to the picked day, else to the
    // first day of the month shown.
    const bool focusInGrid
        = std::any_of(cells_.begin(), cells_.end(), [](DayCell *cell) { return cell->hasFocus(); });
    // Hidden at once: they are gone only when the event loop next runs.
    for (DayCell *cell : cells_) {
        cell->hide();
        cell->deleteLater();
    }
    cells_.clear();
    // Cells are made in grid order after the arrows, so Tab comes to the picked day after them.
    QWidget *previous = forward_;
    for (const MonthGrid::Cell &cell : grid_.cells(recordFlags_)) {
        auto *day = new DayCell(cell, style_.textColorMarkiert(), this);
        connect(day, &QAbstractButton::clicked, this, [this, date = cell.date] { pickByUser(date); });
        // Every cell forwards its key presses to eventFilter, so the arrow keys work whichever
        // cell has focus.
        day->installEventFilter(this);
        cells_.push_back(day);
        if (cell.picked) {
            setTabOrder(previous, day);
            previous = day;
        }
        day->show();
    }
    placeChildren();
    // If the focus was outside the grid, it is left where it is.
    if (!focusInGrid || cells_.empty())
        return;
    const auto picked
        = std::find_if(cells_.begin(), cells_.end(), [](DayCell *cell) { return cell->cell().picked; });
    const auto firstShown = std::find_if(cells_.begin(), cells_.end(),
        [](DayCell *cell) { return cell->cell().belongs == MonthGrid::Belongs::shownMonth; });
    (picked != cells_.end() ? *picked : *firstShown)->setFocus(Qt::OtherFocusReason);
}

bool MonthCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Each move goes through pickByUser. Up on the 3rd picks a day in the previous month, and that
    // month's record flags are read if it becomes the one shown.
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Left:
        pickByUser(grid_.picked().addDays(-1));
        return true;
    case Qt::Key_Right:
        pickByUser(grid_.picked().addDays(1));
        return true;
    case Qt::Key_Up:
        pickByUser(grid_.picked().addDays(-7));
        return true;
    case Qt::Key_Down:
        pickByUser(grid_.picked().addDays(7));
        return true;
    case Qt::Key_PageUp:
        stepMonths(-1);
        return true;
    case Qt::Key_PageDown:
        stepMonths(1);
        return true;
    case Qt::Key_Home:
        pickByUser(grid_.today());
        return true;
    // Other keys, such as Space or Tab, go on to the cell's normal handling.
    default:
        return QWidget::eventFilter(watched, event);
    }
}

int MonthCalendar::lineHeight() const
{
    return weekdays_.front()->sizeHint().height();
}

void MonthCalendar::placeChildren()
{
    const int width = this->width();
    const int height = this->height();
    back_->setGeometry(arrowInset, titleTop, arrowWidth, arrowHeight);
    forward_->setGeometry(width - arrowInset - arrowWidth, titleTop, arrowWidth, arrowHeight);
    // At 400 wide the title runs from 150 to 250. At 399 it uses an inset of 65 and spans 269
    // pixels between the arrows.
    const int inset = width >= 2 * titleInset + 100 ? titleInset : arrowInset + arrowWidth;
    title_->setGeometry(inset, titleTop, std::max(0, width - 2 * inset), titleHeight);
    // The pixels left over from dividing by seven stay empty at the right. For example, 310 wide
    // gives 44-pixel columns and 2 pixels unused.
    const int column = width / 7;
    const int row = std::max(int(std::floor(height / rowsInHeight)), fontMetrics().height() + 8);
    for (std::size_t i = 0; i < weekdays_.size(); ++i)
        weekdays_[i]->setGeometry(int(i) * column, weekdaysTop, column, lineHeight());
    const int firstRow = weekdaysTop + lineHeight();
    for (DayCell *cell : cells_)
        cell->setGeometry(cell->cell().column * column, firstRow + cell->cell().row * row, column, row);
}

QSize MonthCalendar::sizeHint() const
{
    return {7 * 44, 240};
}

QSize MonthCalendar::minimumSizeHint() const
{
    // The rows come from the cell count. Each row gets the same text-line-plus-8 floor that
    // placeChildren keeps.
    const int rows = int(cells_.size() / 7);
    return {7 * (fontMetrics().horizontalAdvance(QStringLiteral("00")) + 8),
        weekdaysTop + lineHeight() + rows * (fontMetrics().height() + 8)};
}

void MonthCalendar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The cells and buttons have fixed geometry, not a layout, so every resize must place them
    // again.
    placeChildren();
}
