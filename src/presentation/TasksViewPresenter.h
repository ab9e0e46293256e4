#pragma once

#include "presentation/LevelViewPresenter.h"

// The tasks view: the tasks, narrowed by the client and job filters (by names) and the two boxes; a job
// chosen under any client moves the client filter to the job's client. New makes a task in the chosen job, or
// in the first job of the chosen client, and saves.
class TasksViewPresenter final : public LevelViewPresenter {
public:
    // A failed save of the form is told in the terms of the store file at `storePath`.
    TasksViewPresenter(ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs,
        QString storePath = {});

    void setzeFilterPredicates() override;
    void newButtonPressed() override;
    std::vector<FilterLevel> filterLevels() const override { return {FilterLevel::client, FilterLevel::job}; }

protected:
    // A new client goes back to any job.
    void filterChanged(FilterLevel filter) override;
};
