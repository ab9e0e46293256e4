/*
 * One view for clients, jobs or tasks, chosen by the presenter's level: a filter bar, a table of
 * entities with a budget-share icon, a stacked panel holding the entity's form, a nothing-selected
 * note or the help, and the action buttons. The presenter drives it through the view observer,
 * whose refresh redraws filters, list and form, and through the typed-text handler, which commits
 * unfinished field text before the selection changes. Each edit goes to the form presenter and
 * returns a Status; report shows its error and redraws the form. Controls are set with their
 * signals blocked, so only the user's actions reach the presenters.
 */
#include "views/LevelsView.h"

#include "model/OLLevelEntity.h"
#include "presentation/LevelsTableModel.h"
#include "presentation/OLMStyleUtil.h"
#include "util/Localization.h"
#include "views/ViewControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

using Level = LevelViewPresenter::Level;
using FilterLevel = LevelViewPresenter::FilterLevel;
using ChildAction = LevelViewPresenter::ChildAction;
using Amount = LevelFormPresenter::Amount;

// The two segments of a type switch (amount or minutes, amount or hours), as two buttons of which
// one is down. Only a click of the user reports a choice; the view sets the segment quietly.
class TypeSwitch final {
public:
    // The box is a child of the given parent and the button group a child of the box; the two
    // buttons get ids 0 and 1, in the order first, second.
    TypeSwitch(const QString &rowLabel, const QString &first, const QString &second, QWidget *parent,
        std::function<void(int)> chosen)
        : box_(new QWidget(parent))
        , group_(new QButtonGroup(box_))
    {
        auto *row = new QHBoxLayout(box_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The segment that is down stands out in the highlight colour in light and dark palettes
        // alike; the focus shows as a highlighted frame.
        box_->setStyleSheet(QStringLiteral(
            "QToolButton { border: 1px solid palette(mid); padding: 2px 8px; background: palette(button);"
            " color: palette(button-text); }"
            "QToolButton:checked { background: palette(highlight); color: palette(highlighted-text); }"
            "QToolButton:focus { border: 2px solid palette(highlight); }"));
        int id = 0;
        for (const QString &title : {first, second}) {
            auto *segment = new QToolButton(box_);
            segment->setText(title);
            // Named after the row, so that "Amount" of the surcharge is told from that of the budget.
            segment->setAccessibleName(QStringLiteral("%1: %2").arg(rowLabel, title));
            segment->setCheckable(true);
            segment->setFocusPolicy(Qt::StrongFocus);
            segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
            group_->addButton(segment, id++);
            row->addWidget(segment);
        }
        // idClicked fires only on a user click; with the box as context, the connection ends when
        // the box is destroyed.
        QObject::connect(group_, &QButtonGroup::idClicked, box_, std::move(chosen));
    }

    QWidget *widget() const { return box_; }
    // Any segment other than 0 checks the second button; the blocker keeps the group silent while
    // it is set.
    void setSegment(int segment)
    {
        const QSignalBlocker quiet(group_);
        if (QAbstractButton *button = group_->button(segment == 0 ? 0 : 1))
            button->setChecked(true);
    }
    // The id of the button that is down, 0 or 1, or -1 while none is.
    int segment() const { return group_->checkedId(); }

private:
    QWidget *box_;
    QButtonGroup *group_;
};

namespace {

// The order the form's rows, amountKeys and amounts_ follow; rate, at index 0, is the only one
// without a type switch, so the switch of amounts[i] is types_[i - 1].
constexpr Amount amounts[] = {Amount::rate, Amount::surcharge, Amount::deduction, Amount::budget};

using ViewControls::addBoxes;
using ViewControls::button;
using ViewControls::labelledDropdown;
using ViewControls::named;
using ViewControls::setItems;
using ViewControls::showBoxes;

// The key of the table's accessible name for each level.
const char *listKey(Level level)
{
    switch (level) {
    case Level::client:
        return "BAR_CLIENTS";
    case Level::job:
        return "BAR_JOBS";
    case Level::task:
        return "BAR_TASKS";
    }
    return "";
}

const char *nothingSelectedKey(Level level)
{
    switch (level) {
    case Level::client:
        return "EDITOR_NOTHING_SELECTED_CLIENT";
    case Level::job:
        return "EDITOR_NOTHING_SELECTED_JOB";
    case Level::task:
        return "EDITOR_NOTHING_SELECTED_TASK";
    }
    return "";
}

const char *childKey(ChildAction action)
{
    switch (action) {
    case ChildAction::newJob:
        return "EDITOR_NEW_JOB";
    case ChildAction::newTask:
        return "EDITOR_NEW_TASK";
    case ChildAction::newRecord:
        return "EDITOR_NEW_RECORD";
    }
    return "";
}

// The budget cell: the icon of the share left (a pie in the step's colour: full, three quarters,
// half, a quarter, an empty ring) before the budget's text.
class BudgetDelegate final : public QStyledItemDelegate {
public:
    BudgetDelegate(const OLMStyleUtil &style, QObject *parent)
        : QStyledItemDelegate(parent)
        , style_(style)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant step = index.data(LevelsTableModel::budgetStepRole);
        // A row without a budget step draws as a plain cell, without the icon.
        if (!step.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const auto budgetStep = RowViewSizes::BudgetStep(step.toInt());
        QStyleOptionViewItem text = option;
        // The text is drawn in the cell shifted right by the room kept for the icon.
        text.rect.setLeft(option.rect.left() + iconRoom());
        QStyledItemDelegate::paint(painter, text, index);

        // The icon shrinks to fit the row: it is at most the row height less 4, so in a row 14
        // pixels high it is at most 10.
        const int size = std::min(RowViewSizes::budgetIcon, option.rect.height() - 4);
        // The pie starts 3 pixels from the cell's left, is centred vertically and is one pixel
        // smaller than size, leaving room for the 1.5 pixel ring.
        const QRectF pie(
            option.rect.left() + 3, option.rect.center().y() - size / 2.0 + 0.5, size - 1, size - 1);
        const QColor color = style_.budgetStepColor(budgetStep);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(color, 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(pie);
        // Step 0 gives four quarters, a full disc; step 4 gives none, only the ring. drawPie takes
        // sixteenths of a degree from twelve o'clock counter-clockwise, so step 1 fills 270
        // degrees.
        const int quarters = 4 - int(budgetStep); // 100 %: four quarters left, 0 %: none
        if (quarters > 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            painter->drawPie(pie, 90 * 16, quarters * 90 * 16);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Wider by the icon's room, so the budget text is not cut off after the shift.
        size.rwidth() += iconRoom();
        return size;
    }

private:
    // The icon's size plus 6 pixels: the 3 pixel left margin and a gap before the text.
    static int iconRoom() { return RowViewSizes::budgetIcon + 6; }

    const OLMStyleUtil &style_;
};

} // namespace

LevelsView::LevelsView(LevelViewPresenter &presenter, const OLMStyleUtil &style, QWidget *parent)
    : QWidget(parent)
    , presenter_(presenter)
    , form_(presenter.form())
    , model_(new LevelsTableModel(presenter.list(), &style, this))
{
    // Indexed by the level as an int, in client, job, task order, as helpKeys is below.
    static constexpr const char *objectNames[] = {"clientsView", "jobsView", "tasksView"};
    setObjectName(QString::fromLatin1(objectNames[int(presenter.level())]));
    // Made in the order they are read, which is the order Tab runs through them: filter bar, list,
    // form, buttons.
    QWidget *filterBar = makeFilterBar();
    table_ = ViewControls::makeList(Localization::text(listKey(presenter.level())), model_, this);
    table_->setItemDelegateForColumn(model_->budgetColumn(), new BudgetDelegate(style, table_));
    connect(table_, &QWidget::customContextMenuRequested, this, &LevelsView::showContextMenu);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // The table's selected rows are turned into the list's arranged objects before they go to
        // the presenter.
        presenter_.rowsSelectedByUser(ViewControls::pickedRows(table_, presenter_.list().arrangedObjects()));
    });

    // Page order is fixed: 0 the form, 1 the nothing-selected note, 2 the help, as refreshForm
    // selects them.
    panels_ = new QStackedWidget(this);
    panels_->addWidget(makeForm());
    auto *nothingSelected = new QLabel(Localization::text(nothingSelectedKey(presenter.level())), this);
    nothingSelected->setObjectName(QStringLiteral("nothingSelected"));
    nothingSelected->setWordWrap(true);
    nothingSelected->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    panels_->addWidget(nothingSelected);
    static constexpr const char *helpKeys[]
        = {"EDITOR_HELP_CLIENTS", "EDITOR_HELP_JOBS", "EDITOR_HELP_TASKS"};
    panels_->addWidget(
        ViewControls::makeHelp(Localization::text(helpKeys[int(presenter.level())]), presenter_, this));
    auto *split = new QSplitter(this);
    split->addWidget(table_);
    split->addWidget(panels_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setChildrenCollapsible(false);
    // The list takes what is left, the panel starts at its minimum width, and neither side can be
    // collapsed.
    split->setSizes({1000, panels_->minimumSizeHint().width()});
    QWidget *buttons = makeButtons();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filterBar);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);

    // Delete asks first (the presenter's question); Ctrl+D duplicates. Ctrl+N is the window's
    // New, which runs the view's new command.
    auto *remove = new QShortcut(QKeySequence::Delete, table_);
    // Delete acts only while the table has focus; Ctrl+D acts anywhere within the view.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, [this] { presenter_.deleteButtonPressed(); });
    auto *duplicate = new QShortcut(QKeySequence(QStringLiteral("Ctrl+D")), this);
    duplicate->setContext(Qt::WidgetWithChildrenShortcut);
    connect(duplicate, &QShortcut::activated, this, [this] { presenter_.duplicateButtonPressed(); });

    presenter_.setViewObserver([this] { refresh(); });
    // The handler returns false when any finished field was refused.
    presenter_.setTypedTextHandler([this] { return handOverTyped(); });
    // Filled when the view first appears (the presenter tells it): the window builds every view
    // at its start, and the rows' totals are summed only for a view that shows.
}

// A field left as the window closes must not reach a view that is being destroyed.
LevelsView::~LevelsView()
{
    presenter_.setViewObserver({});
    presenter_.setTypedTextHandler({});
    // Breaks every connection from the children to this view, so a field's editingFinished during
    // teardown no longer calls finishText.
    for (QObject *part : findChildren<QObject *>())
        part->disconnect(this);
}

QWidget *LevelsView::makeFilterBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // One dropdown per filter level, in the presenter's order; refreshFilters pairs them with the
    // levels again by that index.
    for (FilterLevel level : presenter_.filterLevels()) {
        const QString title = Localization::text(
            level == FilterLevel::client ? "RECORDS_FILTER_CLIENT" : "RECORDS_FILTER_JOB");
        filters_.push_back(labelledDropdown(
            row, title, [this, level](int index) { presenter_.filterChosenByUser(level, index); }));
    }
    // Without filters the stretch pushes the boxes and sort to the right.
    if (filters_.empty())
        row->addStretch();
    boxes_ = addBoxes(row, presenter_);
    const QString sortTitle = Localization::text("RECORDS_SORT");
    sort_ = named(new QComboBox(bar), sortTitle);
    for (const LevelViewPresenter::SortChoice &choice : presenter_.sortChoices())
        sort_->addItem(Localization::text(choice.titleKey), choice.tag);
    connect(sort_, &QComboBox::activated, this,
        [this](int index) { presenter_.sortChosenByUser(sort_->itemData(index).toInt()); });
    auto *sortLabel = new QLabel(sortTitle, bar);
    sortLabel->setBuddy(sort_);
    row->addWidget(sortLabel);
    row->addWidget(sort_);
    return bar;
}

QWidget *LevelsView::makeForm()
{
    auto *box = new QWidget(this);
    auto *layout = formLayout_ = new QFormLayout(box);
    // Each control gets the label of its row as its name, which a screen reader announces.
    const auto labelled = [box, layout](const QString &title, QWidget *control, QLayout *row = nullptr) {
        control->setAccessibleName(title);
        auto *label = new QLabel(title, box);
        label->setBuddy(control);
        if (row)
            layout->addRow(label, row);
        else
            layout->addRow(label, control);
    };

    name_ = new QLineEdit(box);
    takesText(name_, [this](const QString &text) { return form_.nameEditedByUser(text); });
    labelled(Localization::text("EDITOR_NAME"), name_);

    // Clients have no parent row, so parent_ stays null and refreshForm skips it.
    if (presenter_.level() != Level::client) {
        parent_ = new QComboBox(box);
        // Long names do not widen the form at the list's cost; the open list shows them whole.
        parent_->setMinimumWidth(parent_->fontMetrics().averageCharWidth() * 16);
        // Only an index inside parentItems_, the list last shown, maps to an item.
        connect(parent_, &QComboBox::activated, this, [this](int index) {
            if (std::size_t(index) < parentItems_.size())
                report(form_.parentChosenByUser(parentItems_[std::size_t(index)]));
        });
        labelled(Localization::text(presenter_.level() == Level::job ? "CSV_EXPORT_SPALTE_AUFTRAGGEBER"
                                                                     : "CSV_EXPORT_SPALTE_AUFTRAG"),
            parent_);
    }

    // Rate alone; surcharge, deduction and budget each with the switch of their type in their row.
    static constexpr const char *amountKeys[]
        = {"CSV_EXPORT_SPALTE_STUNDENSATZ", "RECORDS_SURCHARGE", "RECORDS_DEDUCTION", "EDITOR_BUDGET"};
    for (std::size_t i = 0; i < std::size(amounts); ++i) {
        const QString title = Localization::text(amountKeys[i]);
        amounts_[i] = new QLineEdit(box);
        // Room for the value in force ("80.00 from Acme/Website") beside the type switch.
        amounts_[i]->setMinimumWidth(amounts_[i]->fontMetrics().averageCharWidth() * 18);
        // Each field's callback captures its own amount by value.
        takesText(amounts_[i], [this, amount = amounts[i]](const QString &text) {
            return form_.amountEditedByUser(amount, text);
        });
        if (i == 0) {
            labelled(title, amounts_[i]);
            continue;
        }
        const bool budget = amounts[i] == Amount::budget;
        // Budget's second segment is hours; surcharge and deduction have minutes.
        types_[i - 1] = std::make_unique<TypeSwitch>(title, Localization::text("RECORDS_TYPE_MONEY"),
            Localization::text(budget ? "EDITOR_TYPE_HOURS" : "RECORDS_TYPE_MINUTES"), box,
            [this, amount = amounts[i]](int segment) { report(form_.typeChosenByUser(amount, segment)); });
        auto *row = new QHBoxLayout;
        row->addWidget(amounts_[i], 1);
        row->addWidget(types_[i - 1]->widget());
        labelled(title, amounts_[i], row);
    }

    roundingMode_ = new QComboBox(box);
    roundingMode_->addItems(LevelFormPresenter::roundingModeTitles());
    connect(roundingMode_, &QComboBox::activated, this,
        [this](int index) { report(form_.roundingModeChosenByUser(index)); });
    labelled(Localization::text("EDITOR_ROUNDING_MODE"), roundingMode_);
    roundingInterval_ = new QComboBox(box);
    roundingInterval_->addItems(LevelFormPresenter::roundingIntervalTitles());
    connect(roundingInterval_, &QComboBox::activated, this,
        [this](int index) { report(form_.roundingIntervalChosenByUser(index)); });
    labelled(Localization::text("EDITOR_ROUNDING_INTERVAL"), roundingInterval_);
    for (QComboBox *choice : {roundingMode_, roundingInterval_})
        choice->setMinimumWidth(choice->fontMetrics().averageCharWidth() * 16);
    // The rounding in force while the entity sets none, greyed under the two dropdowns.
    roundingInForce_ = new QLabel(box);
    roundingInForce_->setObjectName(QStringLiteral("roundingInForce"));
    roundingInForce_->setForegroundRole(QPalette::PlaceholderText);
    roundingInForce_->setWordWrap(true);
    // A row without a label under the two dropdowns; refreshForm hides it while there is no hint.
    layout->addRow(QString(), roundingInForce_);

    note_ = new QLineEdit(box);
    takesText(note_, [this](const QString &text) { return form_.noteEditedByUser(text); });
    labelled(Localization::text("CSV_EXPORT_SPALTE_NOTIZ"), note_);

    formError_ = new QLabel(box);
    formError_->setWordWrap(true);
    formError_->setObjectName(QStringLiteral("formError"));
    layout->addRow(formError_);
    return box;
}

QWidget *LevelsView::makeButtons()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    static constexpr const char *keys[] = {"BUTTON_TITLE_DUPLIZIEREN", "BUTTON_TITLE_MARKIEREN",
        "BUTTON_TITLE_ARCHIVIEREN", "BUTTON_TITLE_DELETE"};
    // Index-aligned with keys: duplicate, mark, archive, delete.
    const std::function<void()> actions[]
        = {[this] { presenter_.duplicateButtonPressed(); }, [this] { presenter_.markButtonPressed(); },
            [this] { presenter_.archiveButtonPressed(); }, [this] { presenter_.deleteButtonPressed(); }};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        QPushButton *action = button(keys[i], bar);
        connect(action, &QPushButton::clicked, this, actions[i]);
        row->addWidget(action);
        // The child buttons join the entity buttons, so refreshList shows or hides them together;
        // New stays visible.
        entityButtons_.push_back(action);
    }
    for (ChildAction child : presenter_.childActions()) {
        QPushButton *action = button(childKey(child), bar);
        connect(action, &QPushButton::clicked, this, [this, child] { presenter_.childActionPressed(child); });
        row->addWidget(action);
        entityButtons_.push_back(action);
    }
    newButton_ = button("RECORDS_NEW", bar);
    connect(newButton_, &QPushButton::clicked, this, [this] { presenter_.newButtonPressed(); });
    row->addWidget(newButton_);
    return bar;
}

void LevelsView::refresh()
{
    // Filters first, then the list, then the form, which depends on the selection the list shows.
    refreshFilters();
    refreshList();
    refreshForm();
}

void LevelsView::refreshFilters()
{
    const std::vector<FilterLevel> levels = presenter_.filterLevels();
    for (std::size_t i = 0; i < filters_.size() && i < levels.size(); ++i)
        setItems(filters_[i], presenter_.filterTitles(levels[i]), presenter_.filterIndex(levels[i]));
    showBoxes(boxes_, presenter_);
    const QSignalBlocker quietSort(sort_);
    // A tag missing from the items gives -1, which max turns into the first choice.
    sort_->setCurrentIndex(std::max(0, sort_->findData(presenter_.sortTag())));
}

void LevelsView::refreshList()
{
    // Checked before follow, so the columns fit only when the list goes from empty to showing
    // rows.
    const bool firstRows = model_->rowCount() == 0;
    model_->follow();
    // The columns fit the first rows shown.
    if (firstRows && model_->rowCount() > 0)
        table_->resizeColumnsToContents();

    ViewControls::showSelection(
        table_, presenter_.list(), presenter_.rowToShow().value_or(ListController::noSelection));
    const bool offered = presenter_.entityActionsOffered();
    for (QPushButton *action : entityButtons_)
        action->setVisible(offered);
}

void LevelsView::refreshForm()
{
    OLLevelEntity *entity = form_.entity();
    // The help takes the form's place while it is shown (the bar's Help button, F1).
    panels_->setCurrentIndex(presenter_.helpLayerShown() ? 2 : entity ? 0 : 1);
    if (!entity)
        return;
    // The blockers live until the function returns, so none of the setters below reaches the
    // presenters; the null parent_ of clients is skipped.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QWidget *control : std::initializer_list<QWidget *>{name_, parent_, amounts_[0], amounts_[1],
             amounts_[2], amounts_[3], roundingMode_, roundingInterval_, note_})
        if (control)
            blockers.push_back(std::make_unique<QSignalBlocker>(control));
    // Text being typed for the entity shown stays; another entity shows its own values.
    const bool sameEntity = shownEntity_ == entity;
    shownEntity_ = entity;
    const auto show = [sameEntity](QLineEdit *field, const QString &text) {
        // A modified field keeps its typed text only while the same entity stays in the form.
        if (!sameEntity || !field->isModified())
            field->setText(text);
    };
    show(name_, form_.name());
    if (parent_) {
        // parentItems_ is refreshed along with the items, so the activated handler maps indices to
        // the list now shown.
        parentItems_ = form_.parentItems();
        setItems(parent_, RecordFormPresenter::titlesOf(parentItems_), form_.parentIndex(parentItems_));
    }
    for (std::size_t i = 0; i < std::size(amounts); ++i)
        show(amounts_[i], form_.amountText(amounts[i]));
    // An empty field shows, greyed, what applies and where it comes from; a screen reader tells it
    // as the field's description. The budget is no level's but the entity's own.
    static constexpr ValuesInForce::Field inForce[]
        = {ValuesInForce::Field::rate, ValuesInForce::Field::surcharge, ValuesInForce::Field::deduction};
    // Only rate, surcharge and deduction get the hint; the budget field, amounts_[3], gets none.
    for (std::size_t i = 0; i < std::size(inForce); ++i) {
        const QString hint = form_.inheritedHint(inForce[i]);
        amounts_[i]->setPlaceholderText(hint);
        amounts_[i]->setAccessibleDescription(hint);
    }
    const QString rounding = form_.inheritedHint(ValuesInForce::Field::rounding);
    roundingInForce_->setText(rounding);
    formLayout_->setRowVisible(roundingInForce_, !rounding.isEmpty());
    for (QComboBox *choice : {roundingMode_, roundingInterval_})
        choice->setAccessibleDescription(rounding);
    for (std::size_t i = 0; i < std::size(types_); ++i)
        types_[i]->setSegment(form_.typeSegment(amounts[i + 1]));
    roundingMode_->setCurrentIndex(form_.roundingModeIndex());
    roundingInterval_->setCurrentIndex(form_.roundingIntervalIndex());
    show(note_, form_.note());
}

void LevelsView::takesText(QLineEdit *field, std::function<Status(const QString &)> take)
{
    // Fields are only appended here, so the captured index keeps naming this field and its
    // callback.
    const std::size_t index = textFields_.size();
    textFields_.push_back({field, std::move(take)});
    connect(field, &QLineEdit::editingFinished, this, [this, index] { finishText(index); });
}

void LevelsView::finishText(std::size_t index)
{
    const auto &[field, take] = textFields_[index];
    // An untouched field is no edit, so leaving it sends nothing.
    if (!field->isModified())
        return;
    // Cleared before the text is handed over, so a second editingFinished for the same text does
    // nothing.
    field->setModified(false);
    report(take(field->text()));
}

// The form still shows the entity the text was typed for: the presenter asks before it changes
// the selection.
bool LevelsView::handOverTyped()
{
    // Every field is finished even after one is refused; any refusal during the loop sets
    // editRefused_ through report.
    editRefused_ = false;
    for (std::size_t i = 0; i < textFields_.size(); ++i)
        finishText(i);
    return !editRefused_;
}

void LevelsView::report(const Status &edited)
{
    if (!edited)
        editRefused_ = true;
    // A successful edit clears the last error.
    formError_->setText(edited ? QString() : edited.error().message);
    // A refused edit shows the entity's value again.
    refreshForm();
}

void LevelsView::showContextMenu(const QPoint &position)
{
    // Each row action the menu offers goes to the presenter with the row it was opened on.
    ViewControls::showRowMenu(
        table_, position, [this](WorkspaceViewPresenter::RowAction action, std::size_t row) {
            presenter_.rowActionChosen(action, row);
        });
}
