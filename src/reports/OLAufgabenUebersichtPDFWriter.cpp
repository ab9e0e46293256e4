#include "reports/OLAufgabenUebersichtPDFWriter.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "reports/PdfTableGrid.h"

OLAufgabenUebersichtPDFWriter &OLAufgabenUebersichtPDFWriter::instance()
{
    static OLAufgabenUebersichtPDFWriter writer;
    return writer;
}

// Client and job are those of the task; the job's note is that of the record's own job, which is
// the task's job unless the two were linked apart.
std::vector<OLUebersichtPDFWriter::KopfZeile> OLAufgabenUebersichtPDFWriter::kopfZeilen(
    const OLEintrag &eintrag) const
{
    const OLAufgabe *aufgabe = eintrag.aufgabe();
    const OLAuftrag *auftragDerAufgabe = aufgabe ? aufgabe->auftrag() : nullptr;
    return {
        {"CSV_EXPORT_SPALTE_AUFTRAGGEBER", nameVon(auftraggeberVon(auftragDerAufgabe)), {}},
        {"CSV_EXPORT_SPALTE_AUFTRAG", nameVon(auftragDerAufgabe), kopfNotiz(eintrag.auftrag())},
        {"CSV_EXPORT_SPALTE_AUFGABE", nameVon(aufgabe), kopfNotiz(aufgabe)},
    };
}

std::optional<OLUebersichtPDFWriter::Gruppe> OLAufgabenUebersichtPDFWriter::gruppeVon(
    const OLEintrag &eintrag) const
{
    if (const OLAufgabe *aufgabe = eintrag.aufgabe())
        return Gruppe(aufgabe);
    return std::nullopt;
}

std::string_view OLAufgabenUebersichtPDFWriter::vierteSpalteTitelSchluessel() const
{
    return "CSV_EXPORT_SPALTE_NOTIZ";
}

QStringList OLAufgabenUebersichtPDFWriter::vierteSpalte(const OLEintrag &eintrag) const
{
    return {eintrag.notiz()};
}

double OLAufgabenUebersichtPDFWriter::datumsSpaltenBreite() const
{
    return PdfTableGrid::wideDateWidth;
}
