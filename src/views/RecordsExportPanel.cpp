/*
 * Builds the export panel from a report group (layout dropdown, separator radio pair, revenue and
 * notes checkboxes) and three groups of presenter buttons. Each control's user signal is wired to
 * one presenter call. The presenter's view observer is refresh, which writes every control back
 * from the presenter; the constructor also calls it once, so the controls start with the
 * presenter's values.
 */
#include "views/RecordsExportPanel.h"

#include "presentation/RecordsExportPresenter.h"
#include "util/Localization.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The control, named for assistive technology by the text of `key`.
template <class Control> Control *named(const char *key, QWidget *parent)
{
    // Control must be constructible from a text and a parent, as QPushButton, QRadioButton and
    // QCheckBox are.
    const QString text = Localization::text(key);
    auto *control = new Control(text, parent);
    control->setAccessibleName(text);
    return control;
}

using Action = void (RecordsExportPresenter::*)();

// Pairs a label key with a presenter member function that takes no arguments.
struct ButtonItem {
    const char *key;
    Action action;
};

// The buttons of one group, one under the other.
QGroupBox *buttonGroup(const char *titleKey, std::initializer_list<ButtonItem> items,
    RecordsExportPresenter &presenter, QWidget *parent)
{
    auto *group = new QGroupBox(Localization::text(titleKey), parent);
    auto *column = new QVBoxLayout(group);
    for (const ButtonItem &item : items) {
        QPushButton *button = named<QPushButton>(item.key, group);
        // The group is the connection's context, so the connection ends with the group; the
        // presenter is captured by reference.
        QObject::connect(button, &QPushButton::clicked, group,
            [&presenter, action = item.action] { (presenter.*action)(); });
        column->addWidget(button);
    }
    return group;
}

} // namespace

RecordsExportPanel::RecordsExportPanel(RecordsExportPresenter &presenter, QWidget *parent)
    : QWidget(parent)
    , presenter_(presenter)
{
    setObjectName(QStringLiteral("exportPanel"));

    auto *report = new QGroupBox(Localization::text("EXPORT_REPORT"), this);
    auto *form = new QFormLayout(report);
    layout_ = new QComboBox(report);
    layout_->setAccessibleName(Localization::text("EXPORT_LAYOUT"));
    layout_->addItems(RecordsExportPresenter::layoutTitles());
    connect(
        layout_, &QComboBox::activated, this, [this](int index) { presenter_.layoutChosenByUser(index); });
    form->addRow(Localization::text("EXPORT_LAYOUT"), layout_);
    comma_ = named<QRadioButton>("EXPORT_SEPARATOR_COMMA", report);
    semicolon_ = named<QRadioButton>("EXPORT_SEPARATOR_SEMICOLON", report);
    // The group makes the two radio buttons exclusive; it is not a widget, so it is parented to
    // the panel.
    auto *separators = new QButtonGroup(this);
    separators->addButton(comma_);
    separators->addButton(semicolon_);
    // clicked, not toggled, so only the user's click reports; true stands for comma, false for
    // semicolon.
    connect(comma_, &QRadioButton::clicked, this, [this] { presenter_.separatorChosenByUser(true); });
    connect(semicolon_, &QRadioButton::clicked, this, [this] { presenter_.separatorChosenByUser(false); });
    auto *separatorRow = new QHBoxLayout;
    separatorRow->addWidget(comma_);
    separatorRow->addWidget(semicolon_);
    form->addRow(Localization::text("EXPORT_SEPARATOR"), separatorRow);
    revenue_ = named<QCheckBox>("EXPORT_REVENUE", report);
    notes_ = named<QCheckBox>("EXPORT_NOTES", report);
    connect(revenue_, &QCheckBox::clicked, this, [this](bool on) { presenter_.revenueChangedByUser(on); });
    connect(notes_, &QCheckBox::clicked, this, [this](bool on) { presenter_.notesChangedByUser(on); });
    // Each checkbox spans its row, as it carries its own text.
    form->addRow(revenue_);
    form->addRow(notes_);

    auto *column = new QVBoxLayout(this);
    column->addWidget(report);
    column->addWidget(buttonGroup("EXPORT_FILES",
        {{"EXPORT_CSV", &RecordsExportPresenter::csvExportButtonPressed},
            {"EXPORT_PDF", &RecordsExportPresenter::pdfExportButtonPressed}},
        presenter_, this));
    column->addWidget(buttonGroup("EXPORT_INVOICE_GROUP",
        {{"EXPORT_INVOICE", &RecordsExportPresenter::invoiceButtonPressed},
            {"EXPORT_ARCHIVE_INVOICED", &RecordsExportPresenter::archiveAfterInvoiceButtonPressed}},
        presenter_, this));
    column->addWidget(buttonGroup("EXPORT_DATABASE",
        {{"EXPORT_BACKUP", &RecordsExportPresenter::backupButtonPressed},
            {"EXPORT_RESTORE", &RecordsExportPresenter::restoreButtonPressed}},
        presenter_, this));
    column->addStretch();

    // Set before the first refresh; every later presenter change comes back through this observer.
    presenter_.setViewObserver([this] { refresh(); });
    refresh();
}

void RecordsExportPanel::refresh()
{
    const QSignalBlocker quietLayout(layout_);
    const QSignalBlocker quietComma(comma_);
    const QSignalBlocker quietSemicolon(semicolon_);
    const QSignalBlocker quietRevenue(revenue_);
    const QSignalBlocker quietNotes(notes_);
    // Below, only one radio button is checked: the exclusive group unchecks the other.
    layout_->setCurrentIndex(presenter_.layoutIndex());
    (presenter_.separatorComma() ? comma_ : semicolon_)->setChecked(true);
    revenue_->setChecked(presenter_.exportsRevenue());
    notes_->setChecked(presenter_.exportsNotes());
}
