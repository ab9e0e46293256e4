#pragma once

class OLAufgabe;
class OLAuftrag;
class OLEintrag;

// How the clients, jobs and tasks views reach the rest of the window when a child button made a
// child: the view where the child is edited comes to the front with the child selected. The
// composition of the window implements it; tests record the calls.
class EditorNavigation {
public:
    virtual ~EditorNavigation() = default;

    // The jobs view comes to the front and selects the job.
    virtual void showJob(OLAuftrag *job) = 0;
    // The tasks view comes to the front and selects the task.
    virtual void showTask(OLAufgabe *task) = 0;
    // The view that shows records (the records view until the calendar exists) comes to the front
    // and selects the record.
    virtual void showRecord(OLEintrag *record) = 0;
};
