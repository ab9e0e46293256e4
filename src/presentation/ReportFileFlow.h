#pragma once

#include "presentation/Dialogs.h"
#include "reports/ReportChoices.h"

#include <span>

class OLEintrag;

// The CSV file and the PDF report of records as the user saves them: a file panel in the
// Downloads folder that proposes the present date and time and the report's name, the file written
// through the core straight where the user chose, whole or not at all, and a failure told with its
// reason. No copy waits in the caches folder.
namespace ReportFileFlow {

// The CSV text is built from the records on the main thread; writing it takes no time worth a
// progress dialog.
void exportCsv(std::span<OLEintrag *const> records, const ReportChoices &choices, Dialogs &dialogs);

// The report is drawn on a worker thread behind a progress dialog, from copies of the records
// (DetachedRecords) and with the choices the caller copied from the settings, so the window goes on
// while a long report is written and the worker reads nothing the main thread owns. A cancelled report
// leaves nothing behind and changes nothing where the user chose.
void exportPdf(
    std::span<OLEintrag *const> records, int layout, const ReportChoices &choices, Dialogs &dialogs);

} // namespace ReportFileFlow
