/*
 * Builds the desktop widget window and keeps it in step with the presenter. The constructor lays
 * out a note, a vertical list for record rows and the new-record button, then hooks rebuild to the
 * presenter's changed signal, so every change deletes and recreates all record rows. Each row is a
 * grid of plain-text labels and a start/stop button that calls the presenter by row index.
 * Left-button drags move the frameless window, and the end of a drag stores its position in an INI
 * file that placeOnScreen reads at start.
 */
#include "widget/WidgetWindow.h"

#include "shared/TextTable.h"
#include "widget/WidgetPresenter.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// The INI key under which the window's top-left position is written and read back.
const QString placeKey = QStringLiteral("place");

QLabel *field(QWidget *parent, const QString &name, const QString &accessibleName, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAccessibleName(accessibleName);
    label->setToolTip(accessibleName);
    // Plain text, so whatever the published fields contain is shown literally and never read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

WidgetWindow::WidgetWindow(WidgetPresenter &presenter, const TextTable &texts, QString placementFile)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , presenter_(presenter)
    , texts_(texts)
    , placementFile_(std::move(placementFile))
{
    setObjectName(QStringLiteral("chronellWidget"));
    setWindowTitle(texts_.text(QStringLiteral("WIDGET_NAME")));
    setAccessibleName(windowTitle());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    note_ = new QLabel(texts_.text(QStringLiteral("WIDGET_NOTHING_PUBLISHED")), this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setWordWrap(true);
    note_->setMaximumWidth(320);
    layout->addWidget(note_);
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(4);
    layout->addLayout(rowsLayout_);
    auto *newRecord = new QPushButton(texts_.text(QStringLiteral("WIDGET_NEW_RECORD")), this);
    newRecord->setObjectName(QStringLiteral("newRecord"));
    connect(newRecord, &QPushButton::clicked, &presenter_, &WidgetPresenter::newRecord);
    layout->addWidget(newRecord);
    // The first rebuild shows what the presenter read in its own constructor, and later changes
    // arrive through this signal.
    connect(&presenter_, &WidgetPresenter::changed, this, &WidgetWindow::rebuild);
    rebuild();
}

void WidgetWindow::rebuild()
{
    // takeAt(0) until it returns null empties the layout. Deleting each item's widget also removes
    // the row's labels and button, which are its children.
    while (QLayoutItem *item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    note_->setVisible(!presenter_.published());
    // Each row lays out its own fields; the widest text of a column over all rows lines them up.
    const QFontMetrics metrics = fontMetrics();
    // Three widths for the two-line rows: start over client, stop over job, and duration over
    // task.
    std::array<int, 3> columns{};
    for (const WidgetRow &row : presenter_.rows()) {
        const std::array<QString, 6> texts{row.start, row.client, row.stop, row.job, row.duration, row.task};
        // Texts come in pairs that share a column, so i / 2 picks it. Indices 0 and 1 (start,
        // client) go to column 0, and 4 and 5 (duration, task) go to column 2. Each width is the
        // text's advance plus one average character as a gap.
        for (std::size_t i = 0; i < texts.size(); ++i)
            columns[i / 2]
                = std::max(columns[i / 2], metrics.horizontalAdvance(texts[i]) + metrics.averageCharWidth());
    }
    for (qsizetype i = 0; i < presenter_.rows().size(); ++i) {
        QWidget *row = recordRow(i);
        // The cast holds because recordRow always gives its frame a QGridLayout.
        auto *grid = static_cast<QGridLayout *>(row->layout());
        for (int column = 0; column < int(columns.size()); ++column)
            grid->setColumnMinimumWidth(column, columns[std::size_t(column)]);
        rowsLayout_->addWidget(row);
    }
    // Resizes the window to the new number of rows, so it shrinks as well as grows.
    adjustSize();
}

QWidget *WidgetWindow::recordRow(qsizetype index)
{
    const WidgetRow &row = presenter_.rows().at(index);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("record%1").arg(index));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(1);
    const auto name = [this](const char *key) { return texts_.text(QLatin1String(key)); };
    grid->addWidget(field(frame, QStringLiteral("start"), name("WIDGET_FIELD_START"), row.start), 0, 0);
    grid->addWidget(field(frame, QStringLiteral("stop"), name("WIDGET_FIELD_STOP"), row.stop), 0, 1);
    QLabel *duration = field(frame, QStringLiteral("duration"), name("WIDGET_FIELD_DURATION"), row.duration);
    QFont bold = duration->font();
    bold.setBold(true);
    duration->setFont(bold);
    grid->addWidget(duration, 0, 2);
    grid->addWidget(field(frame, QStringLiteral("client"), name("WIDGET_FIELD_CLIENT"), row.client), 1, 0);
    grid->addWidget(field(frame, QStringLiteral("job"), name("WIDGET_FIELD_JOB"), row.job), 1, 1);
    grid->addWidget(field(frame, QStringLiteral("task"), name("WIDGET_FIELD_TASK"), row.task), 1, 2);
    // A row without a stop text is running, so its button stops it; otherwise the button starts
    // the record again.
    auto *button = new QPushButton(name(row.running() ? "WIDGET_STOP_RECORD" : "WIDGET_START_AGAIN"), frame);
    button->setObjectName(QStringLiteral("startStop"));
    button->setEnabled(row.startStopUrl.has_value());
    if (!row.startStopUrl)
        button->setToolTip(name("WIDGET_UNSAFE_IDENTIFIER"));
    // The lambda captures the index, not the URL. The presenter looks the row up on each click and
    // ignores an index outside its rows. Because every change rebuilds all rows, the index matches
    // the row that is shown.
    connect(button, &QPushButton::clicked, &presenter_, [this, index] { presenter_.startStop(index); });
    // The button spans both lines in column 4, and the stretch on the empty column 3 pushes it to
    // the right edge.
    grid->addWidget(button, 0, 4, 2, 1);
    grid->setColumnStretch(3, 1);
    return frame;
}

void WidgetWindow::paintEvent(QPaintEvent *)
{
    // Frameless: a thin border keeps the window apart from what lies behind it.
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    // Shrinking by one pixel keeps the outline's right and bottom lines on the window's last
    // pixels instead of just outside them.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void WidgetWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void WidgetWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Moves only while a left press on the window itself has started a drag.
    if (dragOffset_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *dragOffset_);
    QWidget::mouseMoveEvent(event);
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && dragOffset_) {
        dragOffset_.reset();
        // The place is written once, at the end of a drag, not on every move.
        QSettings(placementFile_, QSettings::IniFormat).setValue(placeKey, pos());
    }
    QWidget::mouseReleaseEvent(event);
}

void WidgetWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(texts_.text(QStringLiteral("WIDGET_CLOSE")), this, &QWidget::close);
    menu.exec(event->globalPos());
}

std::optional<QPoint> WidgetWindow::savedPlace() const
{
    const QVariant place = QSettings(placementFile_, QSettings::IniFormat).value(placeKey);
    // A missing key gives an invalid QVariant, which means no saved place.
    if (!place.canConvert<QPoint>() || !place.isValid())
        return std::nullopt;
    return place.toPoint();
}

void WidgetWindow::placeOnScreen()
{
    adjustSize();
    // The saved top-left point is used only when some screen's available area contains it. A point
    // on a screen that is no longer connected falls through to the default.
    if (const std::optional<QPoint> place = savedPlace())
        for (const QScreen *screen : QGuiApplication::screens())
            if (screen->availableGeometry().contains(*place))
                return move(*place);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // 24 pixels in from the right and top of the available area. For example, with area right
        // 1919 and width 300, x is 1919 - 300 - 24 = 1595.
        move(area.right() - width() - 24, area.top() + 24);
    }
}

QString WidgetWindow::defaultPlacementFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/chronell-widget.conf");
}
