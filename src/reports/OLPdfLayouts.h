#pragma once

#include "store/ObjectContext.h"

#include <vector>

class OLPDFWriter;

// The four report layouts by their number (the user's setting pdfExportLayout): 1 client, 2 job,
// 3 task, any other number the monthly overview.
namespace OLPdfLayouts {

// The shared writer of the layout.
OLPDFWriter &writerFuerLayout(int layout);

// The order in which the records reach the layout grouped: by the name of what forms its groups
// (case ignored), then by start time; the monthly overview by start and stop time. Every key
// ascending.
std::vector<SortDescriptor> sortierungFuerLayout(int layout);

} // namespace OLPdfLayouts
