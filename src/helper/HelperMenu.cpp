/*
 * Describes the tray menu as a fixed list of items and turns that list into QActions. Titles are
 * looked up in the text table by their English key, command items capture their URL for the send
 * callback, and the quit item calls the quit callback.
 */
#include "helper/HelperMenu.h"

#include "shared/CommandUrl.h"
#include "shared/TextTable.h"

#include <QAction>
#include <QMenu>

namespace HelperMenu {

QList<Item> items()
{
    using CommandUrl::Command;
    return {
        {Kind::command, QStringLiteral("Add new Client"), CommandUrl::text(Command::addNewClient)},
        {Kind::command, QStringLiteral("Add new Job"), CommandUrl::text(Command::addNewJob)},
        {Kind::command, QStringLiteral("Add new Task"), CommandUrl::text(Command::addNewTask)},
        // A new record is what "startChronell" does, not a command named after the title.
        {Kind::command, QStringLiteral("Add new Record"), CommandUrl::text(Command::startChronell)},
        {Kind::separator, {}, {}},
        // The scheme with no command only brings chronell forward.
        {Kind::command, QStringLiteral("Open App"), CommandUrl::prefix()},
        {Kind::separator, {}, {}},
        {Kind::quit, QStringLiteral("Quit Helper"), {}},
    };
}

void fill(QMenu &menu, const TextTable &texts, const std::function<void(const QString &url)> &send,
    const std::function<void()> &quit)
{
    for (const Item &item : items()) {
        // Separators carry no title key, so they are added before any text lookup.
        if (item.kind == Kind::separator) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(texts.text(item.titleKey));
        // The lambdas copy the callbacks and URL, because the item list is a temporary that ends
        // with the loop. Using the menu as context ties each connection to the menu's lifetime.
        if (item.kind == Kind::quit)
            QObject::connect(action, &QAction::triggered, &menu, [quit] { quit(); });
        else
            QObject::connect(action, &QAction::triggered, &menu, [send, url = item.url] { send(url); });
    }
}

} // namespace HelperMenu
