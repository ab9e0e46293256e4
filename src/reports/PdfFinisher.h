#pragma once

#include "util/Result.h"

#include <QSizeF>

class QIODevice;

// Brings a PDF as Qt's writer leaves it to the form of the reports, in place.
//
// Qt always writes a document information dictionary (producer, creation date, empty title and
// creator) and the page size in whole points. The reports carry no information entries and the
// exact page size, so the finished file is patched: the dictionary becomes blank space and a free
// cross-reference entry, the trailer loses its /Info key, and every page's /MediaBox gets the exact
// size. Every patch keeps the byte length, so no offset moves; the work reads only the
// cross-reference table's head, the trailer and the page dictionaries, never the page contents.
namespace PdfFinisher {

// The device must be open for reading and writing and allow seeking.
Status finish(QIODevice &pdf, QSizeF pageSize);

} // namespace PdfFinisher
