#pragma once

#include "presentation/WorkspaceViewPresenter.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>

class QAbstractItemView;
class QComboBox;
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

// The list's arrow keys move between rows and Tab leaves it; so do Ctrl+Tab and Ctrl+Shift+Tab,
// which a table would otherwise keep.
void letTabLeave(QAbstractItemView *list);

// The context menu of the row at `position` (in the list's viewport): the row actions in their
// order (duplicate, mark, archive, delete); nothing outside the rows.
void showRowMenu(QAbstractItemView *list, const QPoint &position,
    const std::function<void(WorkspaceViewPresenter::RowAction, std::size_t row)> &chosen);

} // namespace ViewControls
