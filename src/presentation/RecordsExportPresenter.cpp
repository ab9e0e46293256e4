/*
 * Runs the export view over the records view presenter. Entering export mode gives the records
 * view a period and sorts the list for the stored layout, and leaving it puts the remembered list
 * order back. Each option of the export box is written into the user settings and saved at once,
 * and the view observer is told afterwards. The CSV, invoice and archive buttons use the list as
 * arranged, while PDF fetches the list's filter again in the layout's order. The backup and
 * restore buttons go to the backup flow.
 */
#include "presentation/RecordsExportPresenter.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "model/SortTags.h"
#include "presentation/DatabaseBackupFlow.h"
#include "presentation/Dialogs.h"
#include "presentation/RecordsViewPresenter.h"
#include "presentation/ReportFileFlow.h"
#include "reports/InvoiceHandoff.h"
#include "reports/OLPdfLayouts.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "util/Localization.h"

namespace {

using Level = RecordsViewPresenter::FilterLevel;

// One title key per PDF layout; a key's index is the layout number, and the array's size bounds
// layoutIndex.
constexpr const char *layoutKeys[]
    = {"EXPORT_LAYOUT_MONTH", "EXPORT_LAYOUT_CLIENT", "EXPORT_LAYOUT_JOB", "EXPORT_LAYOUT_TASK"};

// Each object is cast without a check; every caller here passes records of the list or a fetch of
// OLEintrag.
std::vector<OLEintrag *> asRecords(const std::vector<ManagedObject *> &objects)
{
    std::vector<OLEintrag *> records;
    records.reserve(objects.size());
    for (ManagedObject *object : objects)
        records.push_back(static_cast<OLEintrag *>(object));
    return records;
}

} // namespace

RecordsExportPresenter::RecordsExportPresenter(RecordsViewPresenter &records,
    OLBenutzerEinstellungen &settings, Dialogs &dialogs, DatabaseBackupFlow &backup, UrlOpener &opener)
    : records_(records)
    , settings_(settings)
    , dialogs_(dialogs)
    , backup_(backup)
    , opener_(opener)
{
}

// Every choice of the box is the user's setting, saved at once; a failed save is told.
template <class Value>
void RecordsExportPresenter::storeSetting(void (OLBenutzerEinstellungen::*setter)(Value), Value value)
{
    (settings_.*setter)(value);
    // The setter has already changed the setting in memory, so a failed save is only reported; the
    // view is told either way.
    if (Status saved = settings_.sichereBenutzerEinstellungen(); !saved)
        dialogs_.presentError(saved.error());
    tellView();
}

void RecordsExportPresenter::rememberSortChoice()
{
    // Taken before export mode sorts the list for a layout, so that showListMode can put it back.
    listSort_ = records_.records().sortDescriptors();
}

void RecordsExportPresenter::showListMode()
{
    // Outside export mode there is nothing to undo, so the list's sort stays as it is.
    if (!records_.isInExportViewMode())
        return;
    records_.records().setSortDescriptors(
        listSort_.empty() ? SortTags::initialSortKeys(OLEintrag::entityName) : listSort_);
    records_.setExportViewMode(false);
    records_.updateView();
}

// Entering the export view always starts with the first layout, stored as the user's choice.
void RecordsExportPresenter::showExportMode()
{
    // The list gets its period before export mode sorts it.
    ensurePeriod();
    records_.setExportViewMode(true);
    layoutChosenByUser(0);
}

QStringList RecordsExportPresenter::layoutTitles()
{
    QStringList titles;
    for (const char *key : layoutKeys)
        titles << Localization::text(key);
    return titles;
}

int RecordsExportPresenter::layoutIndex() const
{
    const int layout = settings_.pdfExportLayout();
    // A stored layout out of range, such as 7 or -1, shows as the first layout; the stored value
    // itself is not changed here.
    return layout >= 0 && layout < int(std::size(layoutKeys)) ? layout : 0;
}

void RecordsExportPresenter::layoutChosenByUser(int layout)
{
    storeSetting(&OLBenutzerEinstellungen::setPdfExportLayout, layout);
    sortForLayout();
}

void RecordsExportPresenter::sortForLayout()
{
    records_.records().setSortDescriptors(OLPdfLayouts::sortierungFuerLayout(settings_.pdfExportLayout()));
    // The selection moves to the last record of the new order.
    records_.selectLastRecord();
}

bool RecordsExportPresenter::separatorComma() const
{
    return settings_.seperatorComma();
}

void RecordsExportPresenter::separatorChosenByUser(bool comma)
{
    storeSetting(&OLBenutzerEinstellungen::setSeperatorComma, comma);
}

bool RecordsExportPresenter::exportsRevenue() const
{
    return settings_.pdfExportRevenue();
}

void RecordsExportPresenter::revenueChangedByUser(bool on)
{
    storeSetting(&OLBenutzerEinstellungen::setPdfExportRevenue, on);
}

bool RecordsExportPresenter::exportsNotes() const
{
    return settings_.pdfExportNotes();
}

void RecordsExportPresenter::notesChangedByUser(bool on)
{
    storeSetting(&OLBenutzerEinstellungen::setPdfExportNotes, on);
}

void RecordsExportPresenter::csvExportButtonPressed()
{
    const std::vector<OLEintrag *> listed = listedRecords();
    // ReportChoices are read from the settings at each press, so the box's latest choices apply.
    ReportFileFlow::exportCsv(listed, ReportChoices::of(settings_), dialogs_);
}

// The list's order would split a layout's groups, and each part would start on a page numbered 1.
void RecordsExportPresenter::pdfExportButtonPressed()
{
    const int layout = settings_.pdfExportLayout();
    const ListController &list = records_.records();
    const std::optional<Predicate> &predicate = list.filterPredicate();
    // The fetch reuses the list's filter, with an absent one passed as null, but not the list's
    // order.
    const std::vector<OLEintrag *> ordered = asRecords(list.context().fetch(OLEintrag::entityName,
        predicate ? &*predicate : nullptr, OLPdfLayouts::sortierungFuerLayout(layout)));
    ReportFileFlow::exportPdf(ordered, layout, ReportChoices::of(settings_), dialogs_);
}

void RecordsExportPresenter::invoiceButtonPressed()
{
    const std::vector<OLEintrag *> listed = listedRecords();
    // One archived record among the listed ones refuses the whole handoff with an alert.
    if (InvoiceHandoff::checkForArchivierteEintraege(listed)) {
        dialogs_.runAlert(Alert::fromKeys("ALERT_TITLE_EXPORT_ARCHIVED_RECORDS",
            "ALERT_TEXT_EXPORT_ARCHIVED_RECORDS", {"BUTTON_TITLE_OK"}));
        return;
    }
    const std::optional<RecordsPeriod> &period = records_.period();
    // Without a period there is no start and stop to send, so the press does nothing and shows
    // nothing.
    if (!period)
        return;
    // The task, job and client chosen in the filter bar, each possibly none, decide the fields
    // sent.
    const InvoiceHandoff::FilterChoice choice{static_cast<OLAufgabe *>(records_.chosenObject(Level::task)),
        static_cast<OLAuftrag *>(records_.chosenObject(Level::job)),
        static_cast<OLAuftraggeber *>(records_.chosenObject(Level::client))};
    const InvoiceHandoff::Request request{period->start(), period->stop(),
        InvoiceHandoff::felderFuerFilter(choice), InvoiceHandoff::summenFuerEintraege(listed)};
    // Pressing the button and seeing nothing happen would leave the user guessing.
    if (InvoiceHandoff::startAppWithCommand(InvoiceHandoff::importCommand, request, opener_)
        != InvoiceHandoff::Outcome::opened)
        dialogs_.runAlert(
            Alert::fromKeys("ALERT_TITLE_PROBLEM", "ALERT_TEXT_APP_UNSUPPORTED", {"BUTTON_TITLE_OK"}));
}

void RecordsExportPresenter::archiveAfterInvoiceButtonPressed()
{
    ListController &list = records_.records();
    // The selection index is taken before archiving and set again afterwards.
    const std::size_t selection = list.selectionIndex();
    for (OLEintrag *record : listedRecords())
        record->setArchiviert(true);
    list.setSelectionIndex(selection);
    // Refreshes the records view after the flags change.
    records_.updateView();
}

void RecordsExportPresenter::backupButtonPressed()
{
    // Tells the backup flow that the records view asked for the export.
    backup_.exportDatenbank(DatabaseBackupPaths::Source::RecordsView);
}

void RecordsExportPresenter::restoreButtonPressed()
{
    backup_.importDatenbank();
}

void RecordsExportPresenter::pdfExportFromMenu()
{
    ensurePeriod();
    pdfExportButtonPressed();
}

void RecordsExportPresenter::csvExportFromMenu()
{
    ensurePeriod();
    csvExportButtonPressed();
}

// Without its first show the list would hold every record, archived ones included.
void RecordsExportPresenter::ensurePeriod()
{
    // Only a records view without a period is updated; one that already has it is left as it is.
    if (!records_.period())
        records_.updateView();
}

std::vector<OLEintrag *> RecordsExportPresenter::listedRecords() const
{
    return asRecords(records_.records().arrangedObjects());
}

void RecordsExportPresenter::tellView() const
{
    // With no observer set there is no box to tell.
    if (viewObserver_)
        viewObserver_();
}
