/*
 * Builds the report's PDF errors, each with the PDF domain, its code, a localised headline and a
 * detail. The three write failures share one headline and differ only in code and detail; the
 * detail names the path and the cause where there is one.
 */
#include "reports/PdfErrors.h"

#include "util/Localization.h"

namespace PdfErrors {

Error busy()
{
    return Error{domain, Busy, Localization::text("PDF_ERROR_BUSY"), {}};
}

Error cannotCreate(const QString &path, const QString &why)
{
    return Error{
        domain, CannotCreate, Localization::text("PDF_ERROR_WRITE"), path + QStringLiteral(": ") + why};
}

Error writeFailed(const QString &path, const QString &why)
{
    return Error{
        domain, WriteFailed, Localization::text("PDF_ERROR_WRITE"), path + QStringLiteral(": ") + why};
}

Error unexpectedOutput(const QString &why)
{
    return Error{domain, UnexpectedOutput, Localization::text("PDF_ERROR_WRITE"), why};
}

} // namespace PdfErrors
