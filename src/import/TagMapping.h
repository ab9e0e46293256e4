#pragma once

#include "util/Result.h"

#include <QString>
#include <QStringList>

// Which of an interval's tags name its client, job and task: a position in the interval's tag list
// (Timewarrior lists them sorted), counted from 0, or -1 for none. The other tags are ignored. By
// default the first tag is the job.
struct TagMapping {
    int client = -1;
    int job = 0;
    int task = -1;

    // "client=1,job=2,task=3" (positions counted from 1; a level left out is none).
    static Result<TagMapping> parse(const QString &text);
    QString text() const;

    // The tag at the position, or nothing.
    static QString tagAt(const QStringList &tags, int position)
    {
        return position >= 0 && position < tags.size() ? tags[position] : QString();
    }

    friend bool operator==(const TagMapping &, const TagMapping &) = default;
};
