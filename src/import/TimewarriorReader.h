#pragma once

#include "import/ImportRow.h"
#include "import/TagMapping.h"

#include <QString>

// The JSON that `timew export` writes: an array with one interval per line,
// {"id":1,"start":"20240315T083000Z","end":"20240315T100000Z","tags":["Acme","Web"],"annotation":"..."}.
// Times are UTC; an interval without an end is running. The tags name client, job and task by the
// mapping; the annotation is the note. A line's key is its start, which no two intervals share.
namespace TimewarriorReader {

// Whether the text is a JSON array (its first character that is no blank is '[').
bool recognises(QStringView text);

ImportFile read(const QString &text, const TagMapping &mapping);

} // namespace TimewarriorReader
