/*
 * Paints each cell of its column as a push button and turns a left click released inside the cell,
 * or Space or Select on it, into a call of the stored callback with the cell's row. paint and
 * sizeHint build the same button option from the cell, so the drawn button and the size the column
 * asks for agree.
 */
#include "views/RecordRowButtonDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

QStyleOptionButton buttonOption(const QStyleOptionViewItem &cell, const QString &text)
{
    QStyleOptionButton button;
    // Inset by 2 pixels left and right and 1 top and bottom, so the buttons of neighbouring rows
    // do not touch.
    button.rect = cell.rect.adjusted(2, 1, -2, -1);
    button.text = text;
    button.fontMetrics = cell.fontMetrics;
    button.palette = cell.palette;
    // Only the enabled and focus states carry over; the cell's selection and hover states are
    // dropped, and every button draws raised.
    button.state = cell.state & (QStyle::State_Enabled | QStyle::State_HasFocus);
    button.state |= QStyle::State_Raised;
    return button;
}

const QStyle &styleOf(const QStyleOptionViewItem &option)
{
    // Falls back to the application style when the option carries no widget.
    return option.widget ? *option.widget->style() : *QApplication::style();
}

} // namespace

RecordRowButtonDelegate::RecordRowButtonDelegate(Pressed pressed, QObject *parent)
    : QStyledItemDelegate(parent)
    , pressed_(std::move(pressed))
{
}

void RecordRowButtonDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStyleOptionButton button = buttonOption(cell, cell.text);
    styleOf(cell).drawControl(QStyle::CE_PushButton, &button, painter, cell.widget);
}

QSize RecordRowButtonDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStyleOptionButton button = buttonOption(cell, cell.text);
    // The contents size is the text's size with mnemonics shown, grown by the style to a push
    // button's size.
    return styleOf(cell).sizeFromContents(
        QStyle::CT_PushButton, &button, cell.fontMetrics.size(Qt::TextShowMnemonic, cell.text), cell.widget);
}

bool RecordRowButtonDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // The release, not the press, counts as the click, and only when it falls inside the cell.
    const bool clicked = event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && option.rect.contains(static_cast<QMouseEvent *>(event)->position().toPoint());
    const bool keyed = event->type() == QEvent::KeyPress
        && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
            || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Select);
    if (!clicked && !keyed)
        return false;
    // After the view has finished with the event: the press may re-arrange the rows under it.
    QMetaObject::invokeMethod(
        this, [this, row = index.row()] { pressed_(row); }, Qt::QueuedConnection);
    // True marks the event handled, so the view does not also act on that click or key.
    return true;
}
