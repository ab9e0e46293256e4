#include "reports/PdfFonts.h"

namespace PdfFonts {
namespace {

QFont sansSerif(double pointSize, QFont::Weight weight)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    // Measured and drawn for paper, not for a screen grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

QFont systemFont(double pointSize)
{
    return sansSerif(pointSize, QFont::Normal);
}

QFont boldSystemFont(double pointSize)
{
    return sansSerif(pointSize, QFont::Bold);
}

} // namespace PdfFonts
