#pragma once

#include <QByteArray>
#include <QStringView>

// Percent-encoding of the invoice hand-off URL, as UTF-8.
namespace InvoiceUrlEncoding {

// Characters that may not stand in a URL at all (blanks, control characters, quotation marks, "%",
// "<", ">", "\", "^", "`", "{", "|", "}", everything beyond ASCII) become %XX of their UTF-8 bytes;
// letters, digits, "-._~" and the characters with a meaning in URLs stay as they are.
QByteArray encodedUrlText(QStringView text);

// The same for one value of the query, where "&", "=", "#" and "+" are encoded as well: a name or
// note holding them reaches the receiver as the same text instead of adding, cutting or changing
// fields.
QByteArray encodedQueryValue(QStringView value);

} // namespace InvoiceUrlEncoding
