#pragma once

#include "reports/OLUebersichtPDFWriter.h"

// The records month by month of their start time; the fourth column holds the job and the note.
class OLMonatsUebersichtPDFWriter final : public OLUebersichtPDFWriter {
public:
    static OLMonatsUebersichtPDFWriter &instance();

protected:
    std::vector<KopfZeile> kopfZeilen(const OLEintrag &eintrag) const override;
    std::optional<Gruppe> gruppeVon(const OLEintrag &eintrag) const override;
    std::string_view vierteSpalteTitelSchluessel() const override;
    QStringList vierteSpalte(const OLEintrag &eintrag) const override;
};
