/*
 * Runs a records import: it asks for a .csv or .json file starting in the Downloads folder, opens
 * it in an ImportPreview, hands that preview to the showPreview_ callback, and returns the
 * earliest record imported.
 */
#include "presentation/RecordImportFlow.h"

#include "presentation/Dialogs.h"
#include "presentation/ImportPreview.h"
#include "util/Localization.h"

#include <QStandardPaths>

RecordImportFlow::RecordImportFlow(ObjectContext &context, Dialogs &dialogs)
    : context_(context)
    , dialogs_(dialogs)
{
}

OLEintrag *RecordImportFlow::importRecords()
{
    const std::optional<QString> path
        = dialogs_.chooseFileToOpen({Localization::text("RECORD_IMPORT_CHOOSE_FILE"),
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), {},
            {Localization::text("RECORD_IMPORT_FILE_FILTER") + QStringLiteral(" (*.csv *.json)"),
                Localization::text("RECORD_IMPORT_ALL_FILES") + QStringLiteral(" (*)")}});
    if (!path)
        return nullptr;
    ImportPreview preview(context_, dialogs_);
    // Every stop on the way yields null: a file that does not open, no callback set, the user
    // declining, or nothing imported.
    if (!preview.open(*path) || !showPreview_ || !showPreview_(preview) || !preview.importPlanned())
        return nullptr;
    return preview.earliestImported();
}
