#pragma once

#include "reports/OLPDFWriter.h"
#include "reports/PdfRowTexts.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

class OLAuftrag;
class OLAuftraggeber;
class OLBillableEntity;
class OLEntity;
class OLLevelEntity;

// What the report layouts share: a table of the records, grouped under a heading block, with a
// sub-total at the end of every week and a total at the end of every group; every group starts on
// a new page numbered 1, and rows are shaded alternately from each page break on. A layout says
// only what forms a group, what its heading block shows and what its fourth column holds.
class OLUebersichtPDFWriter : public OLPDFWriter {
protected:
    OLUebersichtPDFWriter() = default;

    double schreibeEintraege(
        const std::vector<OLEintrag *> &eintraege, double y, bool nachAuftragSortiert) override;

    // The heading block of the group that the record opens and the row of column titles under it,
    // from y on; returns the y below the titles. The font is the table font (column titles, notes);
    // x, width and height are those of the table and play no part.
    double schreibeTabellenKopfAnXPosition(
        double x, double y, const QFont &font, double weite, double hoehe, const OLEintrag &eintrag);

    // One line of the heading block: a localised title, the value beside it, and a note under the
    // value (none when empty).
    struct KopfZeile {
        std::string_view titelSchluessel;
        QString wert;
        QString notiz;
    };
    virtual std::vector<KopfZeile> kopfZeilen(const OLEintrag &eintrag) const = 0;

    // What a group is: a month (year * 12 + month), an object, or nothing known.
    using Gruppe = std::variant<std::monostate, std::int32_t, const OLEntity *>;
    // The record's group; none when the record has no group of its own and joins the current one.
    virtual std::optional<Gruppe> gruppeVon(const OLEintrag &eintrag) const = 0;

    virtual std::string_view vierteSpalteTitelSchluessel() const = 0;
    // The texts of the record's fourth column, top to bottom; an empty one is a blank line.
    virtual QStringList vierteSpalte(const OLEintrag &eintrag) const = 0;
    virtual double datumsSpaltenBreite() const;

    // The name of a client, job or task; empty without one.
    static QString nameVon(const OLLevelEntity *objekt);
    static OLAuftraggeber *auftraggeberVon(const OLAuftrag *auftrag);
    // A name, then the record's note under it when the user exports notes.
    QStringList nameUndNotiz(const QString &name, const OLEintrag &eintrag) const;
    // The object's note for a heading block: only when the user exports notes and there is one.
    QString kopfNotiz(const OLBillableEntity *objekt) const;

private:
    struct Bericht;

    // The cells of one table row at top, the fourth column's texts stacked; the revenue cell only
    // with revenue. Returns the bottom of the lowest cell: a date or title that wraps in its narrow
    // cell makes the row taller rather than run into the next one. The fourth column stops above
    // the page number and goes on at the y that neueSeite returns; the row's bottom is then the
    // fourth column's on the last page.
    double schreibeTabellenZeile(const PdfRowTexts::Row &zellen, const QStringList &vierteSpalte, double top,
        const QFont &font, bool mitUmsatz, const std::function<double()> &neueSeite);
    double schreibeKopfZeilen(const std::vector<KopfZeile> &zeilen, double y, const QFont &notizFont);
};
