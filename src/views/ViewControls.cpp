#include "views/ViewControls.h"

#include "util/Localization.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include <utility>

namespace {

// Turns Ctrl+Tab and Ctrl+Shift+Tab on the list into Tab and Shift+Tab.
class ControlTabFilter final : public QObject {
public:
    using QObject::QObject;

protected:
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
    return named(new QPushButton(text, parent), text);
}

void setItems(QComboBox *box, const QStringList &titles, int index)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(titles);
    box->setCurrentIndex(index);
}

void letTabLeave(QAbstractItemView *list)
{
    list->setTabKeyNavigation(false);
    list->installEventFilter(new ControlTabFilter(list));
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

} // namespace ViewControls
