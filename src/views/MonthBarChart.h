#pragma once

#include "presentation/MonthBars.h"

#include <QWidget>

// The calendar's bar chart: a day's hours per task stacked from 0 to 24, the days along the bottom
// under their dates at an angle, the legend of the task names below. For a screen reader it reads
// as each day's hours per task.
class MonthBarChart : public QWidget {
    Q_OBJECT
public:
    explicit MonthBarChart(QWidget *parent = nullptr);

    void setBars(MonthBars bars);
    const MonthBars &bars() const { return bars_; }

    QSize sizeHint() const override { return {520, 260}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString nameOf(std::size_t task) const;

    MonthBars bars_;
};
