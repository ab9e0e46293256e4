#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class ObjectContext;
class ShellWindow;

// What other programs ask of chronell by URL (or by starting it again without one). Everything
// that arrives before the main window exists waits for it, in order; then each request brings the
// window forward and carries out its command: the view commands through the window's views, the
// start/stop command on the record its whole identifier names. A URL without a known command does
// nothing more.
class CommandUrlHandler {
public:
    explicit CommandUrlHandler(ObjectContext &context);

    // From now on requests are carried out at once; the waiting ones first.
    void setWindow(ShellWindow &window);
    // A URL, or nothing for a plain activation.
    void receive(const std::optional<QString> &url);

private:
    void carryOut(const std::optional<QString> &url);
    void startOrStop(const std::optional<QString> &identifier);

    ObjectContext &context_;
    ShellWindow *window_ = nullptr;
    QList<std::optional<QString>> waiting_;
};
