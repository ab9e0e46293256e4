#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The columns of a CSV file by their titles in the header line; a column the file lacks is -1.
class CsvColumns {
public:
    explicit CsvColumns(std::vector<QString> titles)
        : titles_(std::move(titles))
    {
    }

    int index(QStringView title, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const;
    // The first column whose title begins so ("Billable Rate (USD)" for "Billable Rate").
    int indexStartingWith(QStringView prefix) const;

    // The field of the column as written; empty for a column the file lacks or a short line.
    static QStringView field(const std::vector<QString> &fields, int column);

private:
    std::vector<QString> titles_;
};
