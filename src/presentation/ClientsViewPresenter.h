#pragma once

#include "presentation/LevelViewPresenter.h"

// The clients view: every client, narrowed by the two boxes alone. New makes a client and selects it; it is
// saved with the context's next save.
class ClientsViewPresenter final : public LevelViewPresenter {
public:
    // A failed save of the form is told in the terms of the store file at `storePath`.
    ClientsViewPresenter(ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs,
        QString storePath = {});

    void setzeFilterPredicates() override;
    void newButtonPressed() override;

protected:
    void filterChanged(FilterLevel) override { }
};
