#pragma once

#include <QList>
#include <QString>

#include <functional>

class QMenu;
class TextTable;

// The tray icon's menu: its items in their order, each a title key (its English text) and what it
// does. Every command is a command URL that chronell carries out; the helper itself holds no data.
namespace HelperMenu {

enum class Kind { command, separator, quit };

struct Item {
    Kind kind;
    QString titleKey; // empty for a separator
    QString url; // the command URL as raw text; empty unless a command
};

QList<Item> items();

// Fills the menu from the table: a command item hands its URL to `send`, "Quit Helper" calls `quit`.
void fill(QMenu &menu, const TextTable &texts, const std::function<void(const QString &url)> &send,
    const std::function<void()> &quit);

} // namespace HelperMenu
