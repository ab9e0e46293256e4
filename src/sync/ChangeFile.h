#pragma once

#include "store/ValueLimits.h"
#include "sync/Change.h"
#include "util/Result.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class SyncSchema;

// The form of one change file, "<sequence>-<sha256>.json" in its device's folder:
//   {"format":1,"length":<bytes of content>,"sha256":"<hex of content>","content":<content>}
// where the content is {"device":...,"sequence":...,"changes":[...]} and each change is
//   {"op":"create"|"set"|"delete","entity":...,"object":<uniqueIdentifier>,
//    "property":...,"value":...  (set only),"wall":<ms>,"counter":<n>,
//    "device":...,"sequence":...  (only when another device made it or another file first carried it)}.
// The mark that ends a baseline is "<sequence>-<sha256>.baseline.json"; its content has no changes
// and adds "baseline":{"firstPart":<sequence>,"covers":{<device>:<sequence>,...}}.
// Length and hash are over the content's exact bytes, so a file cut short or altered in any byte
// is refused; the hash in the name makes two different files of one sequence distinct.
namespace ChangeFile {

inline constexpr int formatVersion = 1;
// A reader refuses a larger file unread.
inline constexpr qint64 maxBytes = 16 * 1024 * 1024;
// A store's changes are written in files of at most this many changes, and a file takes no further
// change once its changes reach targetBytes encoded, so every file stays far below maxBytes.
inline constexpr std::size_t maxChanges = 5000;
inline constexpr qint64 targetBytes = 4 * 1024 * 1024;
// Nor is one change ever larger than a file may be: its texts (the object's identifier, and a value
// or a link's target) hold at most ValueLimits::maxTextLength UTF-16 units, each at most six bytes
// in JSON ("\u001f"), and all else of it and of the file's frame takes far less than the margin.
static_assert(2 * 6 * ValueLimits::maxTextLength + 64 * 1024 < maxBytes);

struct Encoded {
    QString name;
    QByteArray bytes;
};
Encoded encode(const ChangeBatch &batch);

// The sequence and hash a well-formed file name carries; nothing for any other name (a temporary
// file, a sync client's "conflicted copy").
struct Name {
    std::int64_t sequence = 0;
    QString sha256;
    bool baselineMark = false;
};
std::optional<Name> parseName(const QString &fileName);

// The changes in the portions that go into one file each, in their order: at most maxChanges, and
// no more once they reach targetBytes written by `device` (a change larger alone has a file alone).
std::vector<std::vector<Change>> portions(std::vector<Change> changes, const QString &device);

// The changes of a file found in the folder of `device`. The file as a whole is checked first, and
// refused whole when it fails: name, format, length, hash, that it claims the device and sequence it
// was found under. Then each change on its own (ChangeCoding::decode): one that fails is left out
// and told in `refused`, naming the file and which change it is; the others are kept.
struct Decoded {
    ChangeBatch batch;
    std::vector<Error> refused;
};
Result<Decoded> decodeEach(
    const QByteArray &bytes, const QString &fileName, const QString &device, const SyncSchema &schema);
// As decodeEach, but a file with a refused change is refused whole (this computer's own files,
// which it wrote itself).
Result<ChangeBatch> decode(
    const QByteArray &bytes, const QString &fileName, const QString &device, const SyncSchema &schema);

} // namespace ChangeFile
