/*
 * Lays out the client overview for the shared overview writer. Records are grouped by the client
 * reached through their job, and each group is headed by the client's name alone. The fourth
 * column shows the job name with the record's note. A single static instance serves every caller.
 */
#include "reports/OLAuftraggeberUebersichtPDFWriter.h"

#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"

OLAuftraggeberUebersichtPDFWriter &OLAuftraggeberUebersichtPDFWriter::instance()
{
    static OLAuftraggeberUebersichtPDFWriter writer;
    return writer;
}

std::vector<OLUebersichtPDFWriter::KopfZeile> OLAuftraggeberUebersichtPDFWriter::kopfZeilen(
    const OLEintrag &eintrag) const
{
    return {{"CSV_EXPORT_SPALTE_AUFTRAGGEBER", nameVon(auftraggeberVon(eintrag.auftrag())), {}}};
}

std::optional<OLUebersichtPDFWriter::Gruppe> OLAuftraggeberUebersichtPDFWriter::gruppeVon(
    const OLEintrag &eintrag) const
{
    // A record without a job, or one whose job has no client, gets no group.
    if (const OLAuftraggeber *auftraggeber = auftraggeberVon(eintrag.auftrag()))
        return Gruppe(auftraggeber);
    return std::nullopt;
}

std::string_view OLAuftraggeberUebersichtPDFWriter::vierteSpalteTitelSchluessel() const
{
    return "CSV_EXPORT_SPALTE_AUFTRAG";
}

QStringList OLAuftraggeberUebersichtPDFWriter::vierteSpalte(const OLEintrag &eintrag) const
{
    return nameUndNotiz(nameVon(eintrag.auftrag()), eintrag);
}
