#pragma once

#include "import/ImportRow.h"

#include <QHash>
#include <QString>

// The source keys of rows whose file gives no key of its own: a hash of the row's start, names and
// note, so that a later export of the same history gives the same keys. The stop is left out: a
// record exported while it ran and again once stopped is one record, not two. Two equal rows of
// one file are two records: the second one's key counts it ("#2"), and so on.
class SourceKeys {
public:
    explicit SourceKeys(ImportKind kind)
        : kind_(kind)
    {
    }

    // Sets the key of a row whose values are read.
    void assign(ImportRow &row);

    // The key of a line that the file identifies itself ("timew:20240315T083000Z").
    static QString keyed(ImportKind kind, const QString &fileKey);

private:
    ImportKind kind_;
    QHash<QByteArray, int> seen_;
};
