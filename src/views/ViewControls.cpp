/*
 * Gives list views the same builders and refreshers so their controls behave alike. The builders
 * (button, labelledDropdown, addBoxes, makeList, makeHelp) name each control for assistive
 * technology and connect only user-driven signals such as clicked and activated. The refreshers
 * (setItems, showBoxes, showSelection) set controls under QSignalBlocker, so changes made by the
 * program never reach a presenter. ControlTabFilter is installed by letTabLeave, which makeList
 * calls, so every list built here lets Tab leave it.
 */
#include "views/ViewControls.h"

#include "presentation/ListController.h"
#include "util/Localization.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>
#include <utility>

namespace {

// Turns Ctrl+Tab and Ctrl+Shift+Tab on the list into Tab and Shift+Tab.
class ControlTabFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    // For example, Ctrl+Shift+Tab arrives as Key_Backtab with Control and Shift held. It is resent
    // as Key_Backtab with Shift only, and true is returned so the table never sees the Control
    // form. The resent event passes back through this filter, but it lacks Control, so the filter
    // lets it through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            || !(key->modifiers() & Qt::ControlModifier))
            return false;
        QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier);
        QCoreApplication::sendEvent(watched, &plain);
        return true;
    }
};

} // namespace

namespace ViewControls {

QPushButton *button(const char *textKey, QWidget *parent)
{
    const QString text = Localization::text(textKey);
    // The button is named by its own translated text.
    return named(new QPushButton(text, parent), text);
}

void setItems(QComboBox *box, const QStringList &titles, int index)
{
    // clear, addItems and setCurrentIndex would each emit index changes; the blocker keeps them
    // from any listener.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(titles);
    box->setCurrentIndex(index);
}

void letTabLeave(QAbstractItemView *list)
{
    list->setTabKeyNavigation(false);
    // The filter is parented to the list, so it is deleted with it.
    list->installEventFilter(new ControlTabFilter(list));
}

QTableView *makeList(const QString &name, QAbstractItemModel *model, QWidget *parent)
{
    auto *table = named(new QTableView(parent), name);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // Each row is one line of the font plus 8 pixels.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    // Column widths are measured over a window's worth of rows: each cell measured is an object's
    // values computed and laid out.
    table->horizontalHeader()->setResizeContentsPrecision(30);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    table->setCornerButtonEnabled(false);
    // The owning view listens for customContextMenuRequested, for example to call showRowMenu.
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    letTabLeave(table);
    return table;
}

std::vector<ManagedObject *> pickedRows(const QTableView *table, const std::vector<ManagedObject *> &arranged)
{
    std::vector<ManagedObject *> picked;
    // Rows at or beyond arranged.size() are skipped, so the arranged vector is never indexed past
    // its end.
    for (const QModelIndex &row : table->selectionModel()->selectedRows())
        if (std::size_t(row.row()) < arranged.size())
            picked.push_back(arranged[std::size_t(row.row())]);
    return picked;
}

void showSelection(QTableView *table, const ListController &list, std::size_t current)
{
    QItemSelectionModel *selection = table->selectionModel();
    const QSignalBlocker quiet(selection);
    selection->clearSelection();
    const std::vector<ManagedObject *> &rows = list.arrangedObjects();
    for (ManagedObject *selected : list.selectedObjects()) {
        // A selected object missing from the arranged rows yields rows.size() as its row.
        const auto row = int(std::ranges::find(rows, selected) - rows.begin());
        selection->select(
            table->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (current < rows.size()) {
        const QModelIndex shown = table->model()->index(int(current), 0);
        // NoUpdate moves the current row without changing the selection just set.
        selection->setCurrentIndex(shown, QItemSelectionModel::NoUpdate);
        // scrollTo may also scroll sideways; restoring the horizontal position afterwards keeps
        // the scrolling vertical.
        const int across = table->horizontalScrollBar()->value();
        table->scrollTo(shown);
        table->horizontalScrollBar()->setValue(across);
    }
    // The selection model's signals were blocked, so the view is asked to repaint explicitly.
    table->viewport()->update();
}

void showRowMenu(QAbstractItemView *list, const QPoint &position,
    const std::function<void(WorkspaceViewPresenter::RowAction, std::size_t row)> &chosen)
{
    const QModelIndex row = list->indexAt(position);
    if (!row.isValid())
        return;
    using Action = WorkspaceViewPresenter::RowAction;
    static constexpr std::pair<const char *, Action> items[]
        = {{"BUTTON_TITLE_DUPLIZIEREN", Action::duplicate}, {"BUTTON_TITLE_MARKIEREN", Action::mark},
            {"BUTTON_TITLE_ARCHIVIEREN", Action::archive}, {"BUTTON_TITLE_DELETE", Action::remove}};
    QMenu menu(list);
    menu.setObjectName(QStringLiteral("rowMenu"));
    for (const auto &[key, action] : items)
        menu.addAction(Localization::text(key), list,
            [&chosen, action, index = std::size_t(row.row())] { chosen(action, index); });
    menu.exec(list->viewport()->mapToGlobal(position));
}

QComboBox *labelledDropdown(
    QBoxLayout *row, const QString &title, const std::function<void(int index)> &chosen)
{
    QWidget *parent = row->parentWidget();
    auto *dropdown = named(new QComboBox(parent), title);
    // Long names shorten rather than widen the window past a small screen.
    dropdown->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box keeps room for at least 8 characters.
    dropdown->setMinimumContentsLength(8);
    auto *label = new QLabel(title, parent);
    // The label's mnemonic moves the focus to the dropdown.
    label->setBuddy(dropdown);
    // activated fires only for the user's choice. With the dropdown as context object, the
    // connection ends when the dropdown is destroyed.
    QObject::connect(dropdown, &QComboBox::activated, dropdown, chosen);
    row->addWidget(label);
    row->addWidget(dropdown, 1);
    return dropdown;
}

Boxes addBoxes(QBoxLayout *row, WorkspaceViewPresenter &presenter)
{
    QWidget *parent = row->parentWidget();
    const QString onlyMarked = Localization::text("RECORDS_ONLY_MARKED");
    const QString hideArchived = Localization::text("RECORDS_HIDE_ARCHIVED");
    const Boxes boxes{named(new QCheckBox(onlyMarked, parent), onlyMarked),
        named(new QCheckBox(hideArchived, parent), hideArchived)};
    // The presenter is captured by reference, so it must outlive the boxes.
    QObject::connect(boxes.onlyMarked, &QCheckBox::clicked, boxes.onlyMarked,
        [&presenter](bool on) { presenter.onlyMarkedChangedByUser(on); });
    QObject::connect(boxes.hideArchived, &QCheckBox::clicked, boxes.hideArchived,
        [&presenter](bool on) { presenter.hideArchivedChangedByUser(on); });
    row->addWidget(boxes.onlyMarked);
    row->addWidget(boxes.hideArchived);
    return boxes;
}

void showBoxes(const Boxes &boxes, const WorkspaceViewPresenter &presenter)
{
    const QSignalBlocker quietMarked(boxes.onlyMarked);
    const QSignalBlocker quietArchived(boxes.hideArchived);
    boxes.onlyMarked->setChecked(presenter.onlyMarkedBox());
    boxes.hideArchived->setChecked(presenter.hideArchivedBox());
}

QWidget *makeHelp(const QString &text, WorkspaceViewPresenter &presenter, QWidget *parent)
{
    // Created without a parent; setWidget below gives the scroll area ownership.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    auto *words = new QLabel(text, box);
    words->setWordWrap(true);
    words->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    words->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(words);
    QPushButton *close = button("BUTTON_TITLE_CLOSE", box);
    QObject::connect(close, &QPushButton::clicked, box, [&presenter] { presenter.toggleHelpLayer(); });
    column->addWidget(close, 0, Qt::AlignLeft);
    column->addStretch();
    // A long text scrolls rather than making the window taller than the screen.
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("help"));
    scroll->setWidget(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar and a resizable widget, the text wraps to the visible width instead.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

} // namespace ViewControls
