#pragma once

#include <QObject>

class AppDelegate;

// Stands before the main window's close: closing it quits the program, and so does the
// application's quit, which closes every window first. The shell decides whether it may; when it
// answers cancel, the window stays and so does the program.
class QuitGuard final : public QObject {
public:
    explicit QuitGuard(AppDelegate &shell);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppDelegate &shell_;
};
