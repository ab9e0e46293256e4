#pragma once

#include "reports/OLUebersichtPDFWriter.h"

// The records client by client of their job; the fourth column holds the job and the note.
class OLAuftraggeberUebersichtPDFWriter final : public OLUebersichtPDFWriter {
public:
    static OLAuftraggeberUebersichtPDFWriter &instance();

protected:
    std::vector<KopfZeile> kopfZeilen(const OLEintrag &eintrag) const override;
    std::optional<Gruppe> gruppeVon(const OLEintrag &eintrag) const override;
    std::string_view vierteSpalteTitelSchluessel() const override;
    QStringList vierteSpalte(const OLEintrag &eintrag) const override;
};
