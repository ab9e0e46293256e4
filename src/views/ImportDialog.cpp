/*
 * A dialog over an ImportPreview: the constructor builds the summary, the tag-mapping row, the
 * preview table, the refused-lines check box and the buttons, then makes refresh the preview's
 * change handler, which the destructor clears. Each user action goes to the preview, and refresh
 * rewrites every control from the preview with its signals blocked, so setting a control never
 * reports back. Import accepts the dialog only while the preview can import.
 */
#include "views/ImportDialog.h"

#include "presentation/ImportPreview.h"
#include "presentation/ImportPreviewTableModel.h"
#include "util/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QComboBox *namedChoice(const char *name)
{
    auto *choice = new QComboBox;
    choice->setObjectName(QLatin1String(name));
    return choice;
}

} // namespace

ImportDialog::ImportDialog(ImportPreview &preview, QWidget *parent)
    : QDialog(parent)
    , preview_(preview)
{
    setObjectName(QStringLiteral("importDialog"));
    resize(820, 560);
    auto *layout = new QVBoxLayout(this);

    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("importSummary"));
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    mappingRow_ = new QWidget;
    auto *mapping = new QHBoxLayout(mappingRow_);
    mapping->setContentsMargins(0, 0, 0, 0);
    clientTag_ = namedChoice("importClientTag");
    jobTag_ = namedChoice("importJobTag");
    taskTag_ = namedChoice("importTaskTag");
    const std::pair<const char *, QComboBox *> levels[] = {{"RECORD_IMPORT_MAP_CLIENT", clientTag_},
        {"RECORD_IMPORT_MAP_JOB", jobTag_}, {"RECORD_IMPORT_MAP_TASK", taskTag_}};
    // Each label is its dropdown's buddy, so the label's mnemonic focuses the dropdown.
    for (const auto &[key, choice] : levels) {
        auto *label = new QLabel(Localization::text(key));
        label->setBuddy(choice);
        mapping->addWidget(label);
        mapping->addWidget(choice);
        // activated fires only on the user's choice, not when refresh sets the current index.
        connect(choice, &QComboBox::activated, this, &ImportDialog::mappingChosen);
    }
    mapping->addStretch();
    layout->addWidget(mappingRow_);

    layout->addWidget(new QLabel(Localization::text("RECORD_IMPORT_FIRST_RECORDS")));
    tableView_ = new QTableView;
    tableView_->setObjectName(QStringLiteral("importTable"));
    table_ = new ImportPreviewTableModel(preview_, tableView_);
    tableView_->setModel(table_);
    tableView_->verticalHeader()->hide();
    tableView_->horizontalHeader()->setStretchLastSection(true);
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_->setWordWrap(false);
    layout->addWidget(tableView_, 1);

    acceptRefused_ = new QCheckBox(Localization::text("RECORD_IMPORT_ACCEPT_REFUSED"));
    acceptRefused_->setObjectName(QStringLiteral("importAcceptRefused"));
    // clicked, not toggled, so refresh setting the box does not write back to the preview.
    connect(acceptRefused_, &QCheckBox::clicked, this,
        [this](bool checked) { preview_.setAcceptsRefused(checked); });
    layout->addWidget(acceptRefused_);

    auto *buttons = new QDialogButtonBox;
    import_ = buttons->addButton(Localization::text("RECORD_IMPORT_BUTTON"), QDialogButtonBox::AcceptRole);
    import_->setObjectName(QStringLiteral("importButton"));
    buttons->addButton(Localization::text("BUTTON_TITLE_ABBRECHEN"), QDialogButtonBox::RejectRole);
    // The Import button is wired to importPressed instead of the box's accepted signal, so the
    // dialog closes only when import is possible.
    connect(import_, &QPushButton::clicked, this, &ImportDialog::importPressed);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    preview_.setChangeHandler([this] { refresh(); });
    refresh();
}

void ImportDialog::refresh()
{
    setWindowTitle(preview_.title());
    summary_->setText(preview_.summaryLines().join(QLatin1Char('\n')));
    // The table model follows the preview before the columns are sized to its contents.
    table_->follow();
    tableView_->resizeColumnsToContents();
    mappingRow_->setVisible(preview_.offersTagMapping());
    const TagMapping &mapping = preview_.mapping();
    const std::pair<QComboBox *, int> choices[]
        = {{clientTag_, mapping.client}, {jobTag_, mapping.job}, {taskTag_, mapping.task}};
    for (const auto &[choice, position] : choices) {
        const QSignalBlocker quiet(choice);
        choice->clear();
        // "None" carries -1, so a mapping with no position for a level selects this first item.
        choice->addItem(Localization::text("RECORD_IMPORT_TAG_NONE"), -1);
        // Items run to the larger of the file's tag positions and the mapped position plus one, so
        // a mapped position beyond the file's still has an item; for example 2 positions and a
        // mapped 3 give none plus positions 1 to 4 (data 0 to 3).
        for (int i = 0; i < std::max(preview_.tagPositions(), position + 1); ++i)
            choice->addItem(Localization::text("RECORD_IMPORT_TAG_POSITION").arg(i + 1), i);
        // The item is found by its data, the position, not by its index.
        choice->setCurrentIndex(choice->findData(position));
    }
    acceptRefused_->setVisible(preview_.hasRefusedLines());
    {
        const QSignalBlocker quiet(acceptRefused_);
        acceptRefused_->setChecked(preview_.acceptsRefused());
    }
    import_->setEnabled(preview_.canImport());
}

void ImportDialog::mappingChosen()
{
    const TagMapping chosen{
        clientTag_->currentData().toInt(), jobTag_->currentData().toInt(), taskTag_->currentData().toInt()};
    // Only a refused mapping refreshes here, putting the dropdowns back to the mapping the preview
    // keeps.
    if (!preview_.setMapping(chosen))
        refresh();
}

ImportDialog::~ImportDialog()
{
    preview_.setChangeHandler({});
}

void ImportDialog::importPressed()
{
    // accept ends exec with Accepted, which the caller reads as the go-ahead to import.
    if (preview_.canImport())
        accept();
}
