#pragma once

#include "presentation/ChartSlices.h"

#include <QWidget>

#include <vector>

// The pie of the charts view: slices clockwise from the upper right, each labelled with its hours
// outside its edge. The legend stands beside it (ChartsView); for a screen reader the pie reads as
// its slices' legends and hours.
class PieChart : public QWidget {
    Q_OBJECT
public:
    explicit PieChart(QWidget *parent = nullptr);

    void setSlices(std::vector<ChartSlices::Slice> slices);
    const std::vector<ChartSlices::Slice> &slices() const { return slices_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<ChartSlices::Slice> slices_;
};
