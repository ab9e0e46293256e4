#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;
class TextTable;
class WidgetPresenter;

// The widget on the desktop: a small frameless tool window that lists the presenter's rows (start,
// stop, duration, client, job, task and a start/stop button each) and a last row with the
// new-record button. The user drags it by its background to where it should stay; the place is
// kept in `placementFile` and taken again at the next start. Its context menu closes it.
class WidgetWindow : public QWidget {
    Q_OBJECT
public:
    WidgetWindow(WidgetPresenter &presenter, const TextTable &texts, QString placementFile);

    // Where the window was last left; none before the user first moved it.
    std::optional<QPoint> savedPlace() const;
    // The saved place when it is on a screen, else the upper right corner of the primary screen.
    void placeOnScreen();

    // $XDG_CONFIG_HOME/chronell-widget.conf
    static QString defaultPlacementFile();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    QWidget *recordRow(qsizetype index);

    WidgetPresenter &presenter_;
    const TextTable &texts_;
    QString placementFile_;
    QVBoxLayout *rowsLayout_ = nullptr;
    QLabel *note_ = nullptr;
    std::optional<QPoint> dragOffset_;
};
