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
