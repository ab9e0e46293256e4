#pragma once

#include "store/Value.h"

#include <QString>

#include <string_view>
#include <vector>

class QTextStream;

// Writes JSON as it goes, so that a list of a hundred thousand records never exists as a document in
// memory. Keys come out in the order they are written. Values follow the command line's forms
// (ValueForms): decimals as canonical texts, times as local ISO 8601, objects as their identifier,
// absent as null; a double that is not finite has no JSON number and is written as null.
class JsonWriter {
public:
    explicit JsonWriter(QTextStream &out);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);

    void value(const Value &value);
    void string(const QString &text);
    void number(double value);
    void integer(std::int64_t value);
    void boolean(bool value);
    void null();

private:
    void beforeValue();
    void newline();
    // Closes the innermost container; the document ends with a line feed.
    void close(char bracket);

    QTextStream &out_;
    // Per open container: whether it has an element yet.
    std::vector<bool> hasElement_;
    bool afterKey_ = false;
};
