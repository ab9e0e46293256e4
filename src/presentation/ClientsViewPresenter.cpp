/*
 * Presents the client list, filtered by the archive and marked boxes alone with the first row
 * selected after each filtering; New commits the open edit before creating and selecting a client.
 */
#include "presentation/ClientsViewPresenter.h"

#include "model/OLAuftraggeber.h"

ClientsViewPresenter::ClientsViewPresenter(
    ObjectContext &mainContext, OLBenutzerEinstellungen &settings, Dialogs &dialogs, QString storePath)
    : LevelViewPresenter(Level::client, mainContext, settings, dialogs, std::move(storePath))
{
}

void ClientsViewPresenter::setzeFilterPredicates()
{
    list().setFilterPredicate(boxesPredicate());
    selectAndShowFirstRow();
}

void ClientsViewPresenter::newButtonPressed()
{
    if (!commitEditing())
        return;
    Result<OLAuftraggeber *> client = OLAuftraggeber::erstellen(mainContext());
    // A failed creation leaves the selection as it was.
    if (!client)
        return; // the save-failure notice shows why; the client stays pending
    selectAndShow(client.value());
}
