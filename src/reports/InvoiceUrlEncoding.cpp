#include "reports/InvoiceUrlEncoding.h"

#include <string_view>

namespace {

// The characters of RFC 3986 that a URL may hold as they are, except "%", which only ever
// introduces an escape and so is encoded when it is part of the text.
constexpr std::string_view keptInUrls = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                        "-._~"
                                        ":/?#[]@"
                                        "!$&'()*+,;=";

constexpr std::string_view encodedInValues = "&=#+";

bool isKept(char c, std::string_view alsoEncoded)
{
    return keptInUrls.find(c) != std::string_view::npos && alsoEncoded.find(c) == std::string_view::npos;
}

QByteArray encoded(QStringView text, std::string_view alsoEncoded)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (isKept(c, alsoEncoded)) {
            out.append(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0x0F]);
        }
    }
    return out;
}

} // namespace

namespace InvoiceUrlEncoding {

QByteArray encodedUrlText(QStringView text)
{
    return encoded(text, {});
}

QByteArray encodedQueryValue(QStringView value)
{
    return encoded(value, encodedInValues);
}

} // namespace InvoiceUrlEncoding
