#pragma once

#include "presentation/WorkspaceViewPresenter.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <vector>

class ListController;
class ManagedObject;
class QAbstractItemModel;
class QAbstractItemView;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QTableView;
class QPoint;
class QPushButton;
class QWidget;

// The pieces the list views build their controls from, so that each view reads the same to the
// keyboard and to a screen reader.
namespace ViewControls {

// Named for assistive technology: by its visible label, or by `name` where it has none.
template <class Control> Control *named(Control *control, const QString &name)
{
    control->setAccessibleName(name);
    return control;
}

// A push button with the text of `textKey`, named by it.
QPushButton *button(const char *textKey, QWidget *parent);

// Fills a dropdown and shows the item at `index`, without signalling: only the user chooses.
void setItems(QComboBox *box, const QStringList &titles, int index);

// A dropdown after its visible label in `row`, named by it; the user's choices (not the program's)
// go to `chosen` with the item's index.
QComboBox *labelledDropdown(
    QBoxLayout *row, const QString &title, const std::function<void(int index)> &chosen);

// The only-marked and hide-archived boxes of a list view in `row`, their clicks handed to the
// presenter; showBoxes sets them as the presenter says, without signalling.
struct Boxes {
    QCheckBox *onlyMarked;
    QCheckBox *hideArchived;
};
Boxes addBoxes(QBoxLayout *row, WorkspaceViewPresenter &presenter);
void showBoxes(const Boxes &boxes, const WorkspaceViewPresenter &presenter);

// The list's arrow keys move between rows and Tab leaves it; so do Ctrl+Tab and Ctrl+Shift+Tab,
// which a table would otherwise keep.
void letTabLeave(QAbstractItemView *list);

// A list of whole rows over `model`, named `name`: rows picked with the mouse and keys, never
// edited in place, one line each; Tab leaves it (letTabLeave); its context menu is the view's.
QTableView *makeList(const QString &name, QAbstractItemModel *model, QWidget *parent);
// The objects of the rows the user picked, of the list's arranged objects.
std::vector<ManagedObject *> pickedRows(
    const QTableView *table, const std::vector<ManagedObject *> &arranged);
// The table shows the list's selection without signalling; `current` (the row the arrow keys move
// on from) is scrolled into sight, vertically only, so that a row's button clicked stays under
// the mouse.
void showSelection(QTableView *table, const ListController &list, std::size_t current);

// The view's help layer, shown in the form's place: the text, selectable, and a Close button that
// hides it again through the presenter.
QWidget *makeHelp(const QString &text, WorkspaceViewPresenter &presenter, QWidget *parent);

// The context menu of the row at `position` (in the list's viewport): the row actions in their
// order (duplicate, mark, archive, delete); nothing outside the rows.
void showRowMenu(QAbstractItemView *list, const QPoint &position,
    const std::function<void(WorkspaceViewPresenter::RowAction, std::size_t row)> &chosen);

} // namespace ViewControls
