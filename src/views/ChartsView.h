#pragma once

#include "presentation/ChartsViewPresenter.h"
#include "views/ViewControls.h"

#include <QWidget>

#include <vector>

class OLMStyleUtil;
class PieChart;
class QComboBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// The charts view: the client and job dropdowns with the two boxes above the pie of booked hours
// and its legend, or a warning where there are too many slices to draw.
class ChartsView : public QWidget {
    Q_OBJECT
public:
    ChartsView(ChartsViewPresenter &presenter, const OLMStyleUtil &style, QWidget *parent = nullptr);
    ~ChartsView() override;

private:
    void refresh();
    void showLegend(const std::vector<ChartSlices::Slice> &slices);

    ChartsViewPresenter &presenter_;
    const OLMStyleUtil &style_;
    QComboBox *clientFilter_;
    QComboBox *jobFilter_;
    ViewControls::Boxes boxes_{};
    QStackedWidget *chartOrWarning_;
    PieChart *pie_;
    QWidget *legend_;
    QVBoxLayout *legendRows_;
    QLabel *warning_;
    QWidget *help_;
};
