#pragma once

#include "import/ImportRow.h"
#include "import/SourceKeys.h"

#include <QString>

#include <algorithm>
#include <optional>

// What every reader does with a line of its file: refuse it with the reason, or check the times of
// the row it made and take it, with the file's own key of the line or else one made from its values.
class ImportReading {
public:
    explicit ImportReading(ImportKind kind)
        : keys_(kind)
    {
        file_.kind = kind;
    }

    void refuse(int line, QStringView text, RefusalReason reason)
    {
        file_.refused.push_back({line, text.toString(), reason});
    }

    // Takes the row unless its stop lies before its start; an absent start or stop time that could
    // not be read is refused as a bad date.
    void take(ImportRow row, QStringView text, const std::optional<Timestamp> &start, bool stopRead)
    {
        if (!start || !stopRead) {
            refuse(row.line, text, RefusalReason::badDate);
            return;
        }
        row.start = *start;
        if (row.stop && *row.stop < row.start) {
            refuse(row.line, text, RefusalReason::stopBeforeStart);
            return;
        }
        if (row.sourceKey.isEmpty())
            keys_.assign(row);
        file_.rows.push_back(std::move(row));
    }

    void noteTags(int count) { file_.mostTags = std::max(file_.mostTags, count); }

    ImportFile finish() { return std::move(file_); }

private:
    SourceKeys keys_;
    ImportFile file_;
};
