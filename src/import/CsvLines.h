#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The lines of a CSV text, one record at a time: fields split at the separator, quoted fields with
// doubled quotes inside, and a quoted field may hold the separator and line ends. Lines end in LF,
// CR LF or a lone CR (our own export ends them in CR). Blank lines are skipped.
class CsvLines {
public:
    struct Line {
        int number = 0; // the line of the file the record begins on, counted from 1
        qsizetype begin = 0; // where the record stands in the text, its line end excluded
        qsizetype end = 0;
        std::vector<QString> fields;
        bool brokenQuote = false; // a quote that the text never closes
    };

    CsvLines(QString text, QChar separator);

    // The next record; false at the end of the text.
    bool next(Line &line);
    // The record as it stands in the file.
    QStringView textOf(const Line &line) const;

    // The separator of a header line: ';' when it holds more of them than commas, else ','.
    static QChar separatorOf(QStringView headerLine);
    // The first line of a text, its line end excluded.
    static QStringView firstLine(QStringView text);

private:
    // Skips one line end at pos_ (CR LF counts as one) and counts it.
    void skipLineEnd();

    QString text_;
    QChar separator_;
    qsizetype pos_ = 0;
    int lineNumber_ = 1;
};
