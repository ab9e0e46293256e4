#pragma once

#include <QByteArrayView>

#include <functional>

class QIODevice;

enum class InflateOutcome {
    Complete, // one whole, intact stream, or no input at all
    NotAStream, // no gzip or zlib stream, a damaged one, or one that the input ends inside
    TooLarge, // the stream inflates to more than the limit
    InputFailed, // the input could not be read
    Stopped, // the consumer refused a piece
};

// Inflates a gzip or zlib stream (the header tells which) from `input` piece by piece, handing each
// piece to `consume`, so that memory stays small however large the stream is. Never more than
// `limit` bytes are handed on; a stream that would inflate beyond that ends as TooLarge. Anything
// but Complete means that what was handed on is not the whole content.
InflateOutcome gzipInflate(
    QIODevice &input, qint64 limit, const std::function<bool(QByteArrayView piece)> &consume);
