#pragma once

// The new-object commands that other programs send by URL, carried out by the view that owns each
// kind of object (the calendar starts a record, the lists add a client, job or task). A view that
// does not exist yet leaves its command to bring the window forward and nothing else.
class ViewCommands {
public:
    virtual ~ViewCommands() = default;
    // A new running record; the calendar shows today first, so it never starts on a browsed-to day.
    virtual void startChronell() = 0;
    virtual void addNewClient() = 0;
    virtual void addNewJob() = 0;
    virtual void addNewTask() = 0;
};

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
};
