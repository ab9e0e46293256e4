/*
 * Lays out the job overview for the shared overview writer. Records are grouped by their own job,
 * and each group is headed by the client's and the job's names together with the job's note. The
 * fourth column shows the task name with the record's note.
 */
#include "reports/OLAuftragsUebersichtPDFWriter.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"

OLAuftragsUebersichtPDFWriter &OLAuftragsUebersichtPDFWriter::instance()
{
    static OLAuftragsUebersichtPDFWriter writer;
    return writer;
}

std::vector<OLUebersichtPDFWriter::KopfZeile> OLAuftragsUebersichtPDFWriter::kopfZeilen(
    const OLEintrag &eintrag) const
{
    const OLAuftrag *auftrag = eintrag.auftrag();
    return {
        {"CSV_EXPORT_SPALTE_AUFTRAGGEBER", nameVon(auftraggeberVon(auftrag)), {}},
        {"CSV_EXPORT_SPALTE_AUFTRAG", nameVon(auftrag), kopfNotiz(auftrag)},
    };
}

std::optional<OLUebersichtPDFWriter::Gruppe> OLAuftragsUebersichtPDFWriter::gruppeVon(
    const OLEintrag &eintrag) const
{
    // A record with no job gets no group.
    if (const OLAuftrag *auftrag = eintrag.auftrag())
        return Gruppe(auftrag);
    return std::nullopt;
}

std::string_view OLAuftragsUebersichtPDFWriter::vierteSpalteTitelSchluessel() const
{
    return "CSV_EXPORT_SPALTE_AUFGABE";
}

QStringList OLAuftragsUebersichtPDFWriter::vierteSpalte(const OLEintrag &eintrag) const
{
    return nameUndNotiz(nameVon(eintrag.aufgabe()), eintrag);
}
