#pragma once

#include <QFont>

// The one typeface of the reports: DejaVu Sans, which the setup installs, or the system's
// sans-serif where it is missing. Sizes are points; Qt embeds the glyphs it draws in the PDF.
namespace PdfFonts {

QFont systemFont(double pointSize);
QFont boldSystemFont(double pointSize);

} // namespace PdfFonts
