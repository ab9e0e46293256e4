#pragma once

#include "app/ViewCommands.h"

struct SaveNotification;

// What the application shell asks of its main window. The window implements it; the shell's tests
// give a fake.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    virtual void bringToFront() = 0;
    // Hands what is being typed in a field to its object before the shell saves (at quit and in
    // saveChanges) and before a command URL is carried out; false when the field holds what cannot
    // be taken, and the shell then asks before quitting.
    virtual bool commitEditing() = 0;
    virtual void showSyncIndicator() = 0;
    virtual void hideSyncIndicator() = 0;
    virtual ViewCommands &viewCommands() = 0;
    // After every save of the main context, the one that brings merged changes in included: the
    // calendar reads again what the save touched.
    virtual void updateCalendarView(const SaveNotification &saved) = 0;
};
