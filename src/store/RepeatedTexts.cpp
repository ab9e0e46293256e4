/*
 * Turns UTF-8 bytes into a QString. Bytes seen last in the same hash slot get the cached copy
 * back; a miss replaces that slot's bytes and text.
 */
#include "store/RepeatedTexts.h"

#include <QByteArrayView>
#include <QHashFunctions>

#include <cstring>

QString RepeatedTexts::text(std::string_view utf8)
{
    if (utf8.size() > longest)
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    Slot &slot = slots_[qHash(QByteArrayView(utf8.data(), qsizetype(utf8.size()))) % slots_.size()];
    if (!slot.text.isNull() && slot.size == utf8.size()
        && std::memcmp(slot.bytes, utf8.data(), utf8.size()) == 0)
        return slot.text;
    slot.size = utf8.size();
    std::memcpy(slot.bytes, utf8.data(), utf8.size());
    slot.text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return slot.text;
}
