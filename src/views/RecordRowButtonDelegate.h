#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Draws a column's cells as push buttons titled with the cell's text, and presses one on a click or
// on Space while its cell is current. Rows are drawn, not made of widgets, so a list of 100,000
// records holds no button of its own per row.
class RecordRowButtonDelegate final : public QStyledItemDelegate {
public:
    using Pressed = std::function<void(int row)>;
    RecordRowButtonDelegate(Pressed pressed, QObject *parent);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    Pressed pressed_;
};
