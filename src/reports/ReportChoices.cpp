/*
 * Copies the report's five user choices from the settings into a ReportChoices value.
 */
#include "reports/ReportChoices.h"

#include "settings/OLBenutzerEinstellungen.h"

ReportChoices ReportChoices::of(const OLBenutzerEinstellungen &settings)
{
    // Aggregate initialisation fills fields by position, so these calls must follow the struct's
    // field order.
    return {settings.zeitFormatDezimal(), settings.zeitFormat24h(), settings.seperatorComma(),
        settings.pdfExportRevenue(), settings.pdfExportNotes()};
}
