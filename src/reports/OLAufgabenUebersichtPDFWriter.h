#pragma once

#include "reports/OLUebersichtPDFWriter.h"

// The records task by task, headed with client, job and task; the fourth column holds the note,
// whether or not the user exports notes, since it is all the column has.
class OLAufgabenUebersichtPDFWriter final : public OLUebersichtPDFWriter {
public:
    static OLAufgabenUebersichtPDFWriter &instance();

protected:
    std::vector<KopfZeile> kopfZeilen(const OLEintrag &eintrag) const override;
    std::optional<Gruppe> gruppeVon(const OLEintrag &eintrag) const override;
    std::string_view vierteSpalteTitelSchluessel() const override;
    QStringList vierteSpalte(const OLEintrag &eintrag) const override;
    double datumsSpaltenBreite() const override;
};
