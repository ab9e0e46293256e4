#pragma once

#include "util/Result.h"

#include <QtGlobal>

#include <vector>

class ManagedObject;

// What a stored value may be, wherever it comes from: a save of the context (the application, the
// command line) or a change from another computer. A text holds at most maxTextLength UTF-16 code
// units (QString::size()): far more than any note a person writes, and little enough that a change
// carrying it, however its characters are escaped, fits in a change file that every computer reads.
namespace ValueLimits {

inline constexpr qsizetype maxTextLength = 1'000'000;

// StoreErrors::TextTooLong for the first stored text of the objects that is longer than
// maxTextLength; success when there is none.
Status checkTexts(const std::vector<ManagedObject *> &objects);

} // namespace ValueLimits
