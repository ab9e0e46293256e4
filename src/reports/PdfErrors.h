#pragma once

#include "util/Result.h"

#include <QString>

// The failures of writing a PDF report, with texts a person can act on.
namespace PdfErrors {

inline const QString domain = QStringLiteral("PDF");

enum Code {
    Busy = 1,
    CannotCreate = 2,
    WriteFailed = 3,
    UnexpectedOutput = 4,
};

// The writer is still writing another document.
Error busy();
// No document can be created at the path (missing folder, no permission, ...).
Error cannotCreate(const QString &path, const QString &why);
// Drawing or storing the document failed part-way.
Error writeFailed(const QString &path, const QString &why);
// The drawing library wrote a file whose structure the finishing step does not know.
Error unexpectedOutput(const QString &why);

} // namespace PdfErrors
