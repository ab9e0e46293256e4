/*
 * Inflates a gzip or zlib stream from a device in fixed chunks and hands each chunk of output to a
 * callback, checking the running total against a limit. One 64 KiB input buffer and one 256 KiB
 * output buffer are reused for the whole stream. A guard object ends the zlib stream on every
 * return path.
 */
#include "reports/GzipInflate.h"

#include <QByteArray>
#include <QIODevice>

#include <zlib.h>

namespace {

// Window bits 15 with 32 added: zlib detects a gzip or a zlib header by itself.
constexpr int automaticHeaderWindowBits = 15 + 32;
constexpr qsizetype inputChunk = 64 * 1024;
constexpr qsizetype outputChunk = 256 * 1024;

// Ties inflateEnd to scope, so that every early return of gzipInflate frees zlib's state.
struct InflateEnd {
    z_stream *stream;
    ~InflateEnd() { inflateEnd(stream); }
};

} // namespace

InflateOutcome gzipInflate(
    QIODevice &input, qint64 limit, const std::function<bool(QByteArrayView piece)> &consume)
{
    z_stream stream{};
    if (inflateInit2(&stream, automaticHeaderWindowBits) != Z_OK)
        return InflateOutcome::NotAStream;
    const InflateEnd end{&stream};

    QByteArray in(inputChunk, Qt::Uninitialized);
    QByteArray out(outputChunk, Qt::Uninitialized);
    // Tells an empty device, which counts as Complete, from a stream that ends early, which counts
    // as NotAStream.
    bool anyInput = false;
    qint64 produced = 0;
    for (;;) {
        if (stream.avail_in == 0) {
            const qint64 count = input.read(in.data(), in.size());
            if (count < 0)
                return InflateOutcome::InputFailed;
            if (count == 0)
                return anyInput ? InflateOutcome::NotAStream : InflateOutcome::Complete;
            anyInput = true;
            stream.next_in = reinterpret_cast<Bytef *>(in.data());
            stream.avail_in = uInt(count);
        }
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        const int status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype piece = out.size() - qsizetype(stream.avail_out);
        if (piece > 0) {
            produced += piece;
            // The check comes before consume, so a piece that crosses the limit is never handed
            // on: with a limit of 300000, a second full 256 KiB piece brings produced to 524288
            // and ends the run.
            if (produced > limit)
                return InflateOutcome::TooLarge;
            if (!consume(QByteArrayView(out.constData(), piece)))
                return InflateOutcome::Stopped;
        }
        if (status == Z_STREAM_END)
            return InflateOutcome::Complete;
        // Z_BUF_ERROR only says that this step made no progress; the next one brings input or room.
        if (status != Z_OK && status != Z_BUF_ERROR)
            return InflateOutcome::NotAStream;
    }
}
