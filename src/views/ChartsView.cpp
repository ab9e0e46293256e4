/*
 * Shows booked hours as a pie with a legend, under client and job dropdowns and the two boxes, on
 * a stacked widget whose page is the chart, the too-many warning or the help. The constructor
 * builds the widgets, wires each dropdown to the presenter's filter choice and makes refresh the
 * presenter's observer; the destructor clears that observer. Each refresh reads every state from
 * the presenter and picks the page, and showLegend rebuilds the legend rows from the same slices
 * the pie is given.
 */
#include "views/ChartsView.h"

#include "presentation/OLMStyleUtil.h"
#include "util/Localization.h"
#include "views/PieChart.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using Filter = ChartsViewPresenter::FilterLevel;

// Font size in pixels of the square glyph that shows each slice's colour in its legend line.
constexpr int swatchSize = 13;

} // namespace

ChartsView::ChartsView(ChartsViewPresenter &presenter, const OLMStyleUtil &style, QWidget *parent)
    : QWidget(parent)
    , presenter_(presenter)
    , style_(style)
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // The dropdown reports only the chosen index; refresh later sets its items and current index
    // from the presenter again.
    clientFilter_ = ViewControls::labelledDropdown(row, Localization::text("RECORDS_FILTER_CLIENT"),
        [this](int index) { presenter_.filterChosenByUser(Filter::client, index); });
    jobFilter_ = ViewControls::labelledDropdown(row, Localization::text("RECORDS_FILTER_JOB"),
        [this](int index) { presenter_.filterChosenByUser(Filter::job, index); });
    boxes_ = ViewControls::addBoxes(row, presenter_);
    layout->addWidget(bar);

    // Page order matters: the chart page is index 0, which refresh selects by index, while the
    // warning and the help are selected as widgets.
    chartOrWarning_ = new QStackedWidget(this);
    auto *chart = new QWidget(chartOrWarning_);
    auto *chartRow = new QHBoxLayout(chart);
    pie_ = new PieChart(chart);
    chartRow->addWidget(pie_, 3);
    legend_ = new QWidget(chart);
    legend_->setAccessibleName(Localization::text("CHARTS_LEGEND"));
    legendRows_ = new QVBoxLayout(legend_);
    legendRows_->setSpacing(1);
    // The legend takes one share of the row's width against the pie's three.
    chartRow->addWidget(legend_, 1, Qt::AlignBottom | Qt::AlignRight);
    chartOrWarning_->addWidget(chart);
    warning_
        = new QLabel(Localization::text("CHARTS_TOO_MANY").arg(ChartSlices::mostSlices), chartOrWarning_);
    warning_->setAlignment(Qt::AlignCenter);
    warning_->setWordWrap(true);
    chartOrWarning_->addWidget(warning_);
    help_ = ViewControls::makeHelp(Localization::text("CHARTS_HELP"), presenter_, chartOrWarning_);
    chartOrWarning_->addWidget(help_);
    layout->addWidget(chartOrWarning_, 1);

    // Every presenter change redraws the whole view; the destructor clears this so the presenter
    // never calls into a destroyed view.
    presenter_.setViewObserver([this] { refresh(); });
    refresh();
}

ChartsView::~ChartsView()
{
    presenter_.setViewObserver({});
}

void ChartsView::refresh()
{
    // The dropdowns and boxes are set before the page is chosen, so the bar stays current behind
    // the help and the warning as well.
    ViewControls::setItems(
        clientFilter_, presenter_.filterTitles(Filter::client), presenter_.filterIndex(Filter::client));
    ViewControls::setItems(
        jobFilter_, presenter_.filterTitles(Filter::job), presenter_.filterIndex(Filter::job));
    ViewControls::showBoxes(boxes_, presenter_);
    // The help takes the chart's place while it is shown (the bar's Help button, F1).
    if (presenter_.helpLayerShown()) {
        chartOrWarning_->setCurrentWidget(help_);
        return;
    }
    if (presenter_.tooManyToChart()) {
        chartOrWarning_->setCurrentWidget(warning_);
        // The pie and legend are emptied so no earlier slices stay behind the warning.
        pie_->setSlices({});
        showLegend({});
        return;
    }
    std::vector<ChartSlices::Slice> slices = presenter_.slices(style_);
    // The legend is built first because the slices are moved into the pie on the next line.
    showLegend(slices);
    pie_->setSlices(std::move(slices));
    chartOrWarning_->setCurrentIndex(0);
}

// One line per slice: its colour and its legend, which a screen reader reads as it stands.
void ChartsView::showLegend(const std::vector<ChartSlices::Slice> &slices)
{
    // takeAt(0) returns null once the layout is empty; each old row's label and its layout item
    // are both deleted.
    while (QLayoutItem *item = legendRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ChartSlices::Slice &slice : slices) {
        auto *line = new QLabel(legend_);
        line->setTextFormat(Qt::RichText);
        // The legend text is HTML-escaped because the label is rich text, so its characters show
        // as written.
        line->setText(QStringLiteral("<span style=\"color:%1; font-size:%2px\">&#9632;</span> %3")
                          .arg(slice.colour.name())
                          .arg(swatchSize)
                          .arg(slice.legend.toHtmlEscaped()));
        // The accessible name appends the slice's label only when it has one.
        line->setAccessibleName(
            slice.label.isEmpty() ? slice.legend : slice.legend + QStringLiteral(": ") + slice.label);
        legendRows_->addWidget(line);
    }
}
