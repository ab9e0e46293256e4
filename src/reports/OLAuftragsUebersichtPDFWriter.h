#pragma once

#include "reports/OLUebersichtPDFWriter.h"

// The records job by job, headed with client and job; the fourth column holds the task and the note.
class OLAuftragsUebersichtPDFWriter final : public OLUebersichtPDFWriter {
public:
    static OLAuftragsUebersichtPDFWriter &instance();

protected:
    std::vector<KopfZeile> kopfZeilen(const OLEintrag &eintrag) const override;
    std::optional<Gruppe> gruppeVon(const OLEintrag &eintrag) const override;
    std::string_view vierteSpalteTitelSchluessel() const override;
    QStringList vierteSpalte(const OLEintrag &eintrag) const override;
};
