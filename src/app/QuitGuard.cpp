/*
 * Filters the close events of the watched window, letting one through only when the shell answers
 * now.
 */
#include "app/QuitGuard.h"

#include "app/AppDelegate.h"

#include <QEvent>

QuitGuard::QuitGuard(AppDelegate &shell)
    : shell_(shell)
{
}

bool QuitGuard::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::Close
        || shell_.applicationShouldTerminate() == AppDelegate::TerminateReply::now)
        return false;
    event->ignore();
    return true;
}
