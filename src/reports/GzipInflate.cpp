#include "reports/GzipInflate.h"

#include <zlib.h>

namespace {

// Window bits 15 with 32 added: zlib detects a gzip or a zlib header by itself.
constexpr int automaticHeaderWindowBits = 15 + 32;

} // namespace

std::optional<QByteArray> gzipInflate(const QByteArray &compressed)
{
    if (compressed.isEmpty())
        return compressed;

    const qsizetype fullLength = compressed.size();
    const qsizetype halfLength = fullLength / 2;
    QByteArray inflated(fullLength + halfLength, Qt::Uninitialized);

    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(fullLength);
    if (inflateInit2(&stream, automaticHeaderWindowBits) != Z_OK)
        return std::nullopt;

    bool streamEnded = false;
    for (;;) {
        if (qsizetype(stream.total_out) >= inflated.size())
            inflated.resize(inflated.size() + halfLength);
        stream.next_out = reinterpret_cast<Bytef *>(inflated.data()) + stream.total_out;
        stream.avail_out = uInt(inflated.size() - qsizetype(stream.total_out));
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        if (status == Z_STREAM_END) {
            streamEnded = true;
            break;
        }
        // Z_BUF_ERROR included: no progress is possible, so the input ends before its stream does.
        if (status != Z_OK)
            break;
    }
    const qsizetype produced = qsizetype(stream.total_out);
    if (inflateEnd(&stream) != Z_OK || !streamEnded)
        return std::nullopt;
    inflated.resize(produced);
    return inflated;
}
