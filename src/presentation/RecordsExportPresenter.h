#pragma once

#include "presentation/ButtonBarPresenter.h"
#include "store/ObjectContext.h"

#include <QStringList>

#include <functional>
#include <vector>

class DatabaseBackupFlow;
class Dialogs;
class OLBenutzerEinstellungen;
class OLEintrag;
class RecordsViewPresenter;
class UrlOpener;

// The export view: the records view with its export view mode on, whose list shows what the
// exports take, and the export box beside it (the PDF layout, the CSV separator, what a report
// shows, and the buttons CSV, PDF, invoice, archive after invoice, backup and restore). The File
// menu's export items run the same flows.
class RecordsExportPresenter final : public RecordsExportModes {
public:
    RecordsExportPresenter(RecordsViewPresenter &records, OLBenutzerEinstellungen &settings, Dialogs &dialogs,
        DatabaseBackupFlow &backup, UrlOpener &opener);

    void rememberSortChoice() override;
    void showListMode() override;
    void showExportMode() override;

    // The layout dropdown: one item per layout, the item's index is the layout number.
    static QStringList layoutTitles();
    int layoutIndex() const;
    // Stores the layout and sorts the list for it at once, so that its records arrive grouped.
    void layoutChosenByUser(int layout);

    bool separatorComma() const;
    void separatorChosenByUser(bool comma);
    bool exportsRevenue() const;
    void revenueChangedByUser(bool on);
    bool exportsNotes() const;
    void notesChangedByUser(bool on);

    // The listed records, in the list's order.
    void csvExportButtonPressed();
    // The listed records in the order of the stored layout, whatever the list's order.
    void pdfExportButtonPressed();
    // Hands the listed records to the invoicing application; refused while one of them is archived.
    void invoiceButtonPressed();
    // Archives every listed record; saved with the context's next save, as the records view's edits are.
    void archiveAfterInvoiceButtonPressed();
    void backupButtonPressed();
    void restoreButtonPressed();

    // The File menu's exports: the records view gets its period first, as at its first show,
    // even when it was never shown.
    void pdfExportFromMenu();
    void csvExportFromMenu();

    // The export box follows the presenter when told.
    void setViewObserver(std::function<void()> observer) { viewObserver_ = std::move(observer); }

private:
    void ensurePeriod();
    void sortForLayout();
    std::vector<OLEintrag *> listedRecords() const;
    template <class Value> void storeSetting(void (OLBenutzerEinstellungen::*setter)(Value), Value value);
    void tellView() const;

    RecordsViewPresenter &records_;
    OLBenutzerEinstellungen &settings_;
    Dialogs &dialogs_;
    DatabaseBackupFlow &backup_;
    UrlOpener &opener_;
    // The records view's own order, back when the export view is left.
    std::vector<SortDescriptor> listSort_;
    std::function<void()> viewObserver_;
};
