/*
 * Tests gzipInflate, which reads a compressed stream from a QIODevice, hands the inflated bytes on
 * through a callback in pieces, and reports Complete, NotAStream, TooLarge or Stopped. The
 * inflated helper wraps the input in a QBuffer, gathers the pieces in order, and can refuse pieces
 * after a given count. Tests then inspect the outcome, the bytes and the number of pieces.
 */
#include "reports/GzipInflate.h"

#include "reports/DatabaseBackupFixtures.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using DatabaseBackupFixtures::runProgram;

QByteArray gzipped(const QByteArray &bytes)
{
    // -c writes to standard output and -n leaves out the name and time stamp, so the output
    // depends only on the input bytes.
    return runProgram(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("-n")}, bytes).out;
}

// qCompress writes a zlib stream behind four bytes of length.
QByteArray zlibStream(const QByteArray &bytes)
{
    return qCompress(bytes).mid(4);
}

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed 42 gives the same bytes on every run; random bytes hardly compress.
    QRandomGenerator generator(42);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

struct Inflated {
    InflateOutcome outcome;
    QByteArray bytes; // every piece handed on, in order
    int pieces = 0;
};

// By default there is no limit and every piece is accepted.
Inflated inflated(const QByteArray &compressed, qint64 limit = std::numeric_limits<qint64>::max(),
    int acceptedPieces = std::numeric_limits<int>::max())
{
    QBuffer input;
    input.setData(compressed);
    input.open(QIODevice::ReadOnly);
    // The outcome set here is only a placeholder; the call below always overwrites it.
    Inflated result{InflateOutcome::Complete, {}};
    result.outcome = gzipInflate(input, limit, [&](QByteArrayView piece) {
        // Refuses once the count is reached. With acceptedPieces 1, the first piece is taken and
        // the second is refused.
        if (result.pieces == acceptedPieces)
            return false;
        ++result.pieces;
        result.bytes += piece;
        return true;
    });
    return result;
}

TEST(GzipInflate, EmptyInputComesBackUnchanged)
{
    // An empty input counts as complete with no pieces, not as a broken stream.
    const Inflated nothing = inflated(QByteArray());
    EXPECT_EQ(nothing.outcome, InflateOutcome::Complete);
    EXPECT_TRUE(nothing.bytes.isEmpty());
}

TEST(GzipInflate, InflatesGzipAndZlibStreamsOfEverySize)
{
    // Zeros come out in many pieces from little input; noise ends inside the first piece.
    const struct {
        const char *name;
        QByteArray original;
    } contents[] = {
        {"one byte", QByteArray("x")},
        {"a sentence", QByteArray("Chronell keeps the hours of a freelancer.")},
        {"one megabyte of zeros", QByteArray(1024 * 1024, '\0')},
        {"noise", noise(100 * 1000)},
    };
    const struct {
        const char *name;
        std::function<QByteArray(const QByteArray &)> compress;
    } formats[] = {{"gzip program", gzipped}, {"zlib stream", zlibStream}};
    for (const auto &format : formats) {
        for (const auto &content : contents) {
            SCOPED_TRACE(std::string(format.name) + ", " + content.name);
            const QByteArray compressed = format.compress(content.original);
            ASSERT_FALSE(compressed.isEmpty());
            const Inflated result = inflated(compressed);
            EXPECT_EQ(result.outcome, InflateOutcome::Complete);
            // The joined pieces must equal the original byte for byte, whatever size each piece
            // had.
            EXPECT_EQ(result.bytes, content.original);
        }
    }
}

TEST(GzipInflate, AnythingButOneWholeStreamGivesNothing)
{
    const QByteArray original = QByteArray("Chronell keeps the hours of a freelancer.").repeated(50);
    const QByteArray gzip = gzipped(original);
    // More than 20 bytes makes sure the offsets used below fall inside the stream.
    ASSERT_GT(gzip.size(), 20);
    QByteArray wrongChecksum = gzip;
    // The gzip trailer is a CRC32 followed by a 4-byte length, so size minus 6 is the third byte
    // of the CRC.
    wrongChecksum[wrongChecksum.size() - 6] = char(wrongChecksum[wrongChecksum.size() - 6] ^ 0x55);
    // A raw deflate stream has neither header.
    const QByteArray rawDeflate = zlibStream(original).mid(2);

    const struct {
        const char *name;
        QByteArray input;
    } cases[] = {
        {"plain text", original},
        {"a single byte", QByteArray("\x1f")},
        {"gzip cut before its trailer", gzip.left(gzip.size() - 8)},
        {"gzip cut in the middle", gzip.left(gzip.size() / 2)},
        {"gzip with a wrong checksum", wrongChecksum},
        {"zlib cut before its checksum", zlibStream(original).chopped(4)},
        {"raw deflate", rawDeflate},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case, cut, bare or unchecked, gets the same outcome.
        EXPECT_EQ(inflated(c.input).outcome, InflateOutcome::NotAStream);
    }
}

// A few bytes that inflate to far more than any store must stop at the limit, not fill memory or
// the disk; a consumer that cannot take a piece (a full disk) stops the inflate at once.
TEST(GzipInflate, StopsAtTheLimitAndWhenTheConsumerRefuses)
{
    const qint64 megabyte = 1024 * 1024;
    const QByteArray zeros = gzipped(QByteArray(4 * megabyte, '\0'));
    // Four megabytes of zeros compress to under 8 KB, a small input that inflates to much more.
    ASSERT_LT(zeros.size(), 8 * 1024);

    // Inflating to exactly the limit is not over it, so the outcome is Complete.
    const Inflated exact = inflated(zeros, 4 * megabyte);
    EXPECT_EQ(exact.outcome, InflateOutcome::Complete);
    EXPECT_EQ(exact.bytes.size(), 4 * megabyte);

    const Inflated limited = inflated(zeros, megabyte);
    EXPECT_EQ(limited.outcome, InflateOutcome::TooLarge);
    // What was handed on before the stop never goes past the limit.
    EXPECT_LE(limited.bytes.size(), megabyte);

    const Inflated refused = inflated(zeros, 4 * megabyte, 1);
    EXPECT_EQ(refused.outcome, InflateOutcome::Stopped);
    // The consumer took one piece and refused the next, and inflating ended at once.
    EXPECT_EQ(refused.pieces, 1);
}

} // namespace
