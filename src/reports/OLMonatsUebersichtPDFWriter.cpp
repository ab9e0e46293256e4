/*
 * Supplies the monthly layout's parts to the overview writer: one heading line with the month and
 * year of a record's start, a group key that differs for each calendar month, and a fourth column
 * holding the job's name, plus the note when notes are on.
 */
#include "reports/OLMonatsUebersichtPDFWriter.h"

#include "model/OLAuftrag.h"
#include "model/OLEintrag.h"
#include "util/DateTexts.h"
#include "util/WorkingCalendar.h"

OLMonatsUebersichtPDFWriter &OLMonatsUebersichtPDFWriter::instance()
{
    static OLMonatsUebersichtPDFWriter writer;
    return writer;
}

std::vector<OLUebersichtPDFWriter::KopfZeile> OLMonatsUebersichtPDFWriter::kopfZeilen(
    const OLEintrag &eintrag) const
{
    const std::optional<Timestamp> start = eintrag.startZeit();
    return {{"PDF_EXPORT_MONAT", start ? monthNameAndYearString(*start) : QString(), {}}};
}

// A record without a start time forms a group of its own kind, headed with a blank month.
std::optional<OLUebersichtPDFWriter::Gruppe> OLMonatsUebersichtPDFWriter::gruppeVon(
    const OLEintrag &eintrag) const
{
    const std::optional<Timestamp> start = eintrag.startZeit();
    if (!start)
        return Gruppe();
    const LocalDateTime local = WorkingCalendar::components(*start);
    // Months are counted from year zero, so each calendar month gets its own key: March 2024 gives
    // 2024*12 + 3 - 1 = 24290, and April 2024 gives 24291.
    return Gruppe(std::int32_t(local.year * 12 + local.month - 1));
}

std::string_view OLMonatsUebersichtPDFWriter::vierteSpalteTitelSchluessel() const
{
    return "CSV_EXPORT_SPALTE_AUFTRAG";
}

QStringList OLMonatsUebersichtPDFWriter::vierteSpalte(const OLEintrag &eintrag) const
{
    return nameUndNotiz(nameVon(eintrag.auftrag()), eintrag);
}
