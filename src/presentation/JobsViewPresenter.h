#pragma once

#include "presentation/LevelViewPresenter.h"

// The jobs view: the jobs, narrowed by the client filter (by the chosen client's name: clients of equal names
// count as one choice) and the two boxes. New makes a job under the chosen client and saves.
class JobsViewPresenter final : public LevelViewPresenter {
public:
    // A failed save of the form is told in the terms of the store file at `storePath`.
    JobsViewPresenter(ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs,
        QString storePath = {});

    void setzeFilterPredicates() override;
    void newButtonPressed() override;
    std::vector<FilterLevel> filterLevels() const override { return {FilterLevel::client}; }

protected:
    void filterChanged(FilterLevel filter) override;
};
