#pragma once

#include "app/ShellWindow.h"

#include <QStringList>

#include <functional>

// A main window that records every request as a line: "bringToFront", "startChronell",
// "showSyncIndicator", ...; the calendar updates after saves are counted.
class FakeShellWindow final : public ShellWindow, private ViewCommands {
public:
    QStringList requests;
    bool editsCommit = true;
    std::function<void()> whileCommitting;

    void bringToFront() override { requests << QStringLiteral("bringToFront"); }
    // Runs `whileCommitting` first, to look at the state the window hands its edits over in.
    bool commitEditing() override
    {
        if (whileCommitting)
            whileCommitting();
        return editsCommit;
    }
    void showSyncIndicator() override { requests << QStringLiteral("showSyncIndicator"); }
    void hideSyncIndicator() override { requests << QStringLiteral("hideSyncIndicator"); }
    ViewCommands &viewCommands() override { return *this; }
    // Counted apart from the requests: every save asks for it.
    void updateCalendarView(const SaveNotification &) override { ++calendarUpdates; }
    int calendarUpdates = 0;

private:
    void startChronell() override { requests << QStringLiteral("startChronell"); }
    void addNewClient() override { requests << QStringLiteral("addNewClient"); }
    void addNewJob() override { requests << QStringLiteral("addNewJob"); }
    void addNewTask() override { requests << QStringLiteral("addNewTask"); }
};
