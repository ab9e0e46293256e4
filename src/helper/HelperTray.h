#pragma once

#include <QMenu>
#include <QObject>

#include <functional>
#include <memory>

class CommandSender;
class QSystemTrayIcon;
class TextTable;

// The helper's tray icon with its menu. The icon is made only by show(), once a tray host is known
// (TrayHostWait); its monochrome drawing is tinted to the panel: light on a dark panel, dark on a
// light one, again whenever the desktop's palette changes.
class HelperTray : public QObject {
    Q_OBJECT
public:
    HelperTray(const TextTable &texts, CommandSender &sender, std::function<void()> quit);
    ~HelperTray() override;

    QMenu &menu() { return menu_; }
    // Shows the icon (once); false when Qt finds no tray to show it in.
    bool show();
    QSystemTrayIcon *icon() const { return icon_.get(); }

    // The icon drawn in the colour for a dark or a light panel.
    static QIcon iconFor(bool darkPanel);
    // Whether the desktop's palette is dark: its window colour darker than its text.
    static bool paletteIsDark();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CommandSender &sender_;
    QMenu menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};
