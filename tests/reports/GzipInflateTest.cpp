#include "reports/GzipInflate.h"

#include "reports/DatabaseBackupFixtures.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

namespace {

using DatabaseBackupFixtures::runProgram;

QByteArray gzipped(const QByteArray &bytes)
{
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
    QRandomGenerator generator(42);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

TEST(GzipInflate, EmptyInputComesBackUnchanged)
{
    const std::optional<QByteArray> inflated = gzipInflate(QByteArray());
    ASSERT_TRUE(inflated.has_value());
    EXPECT_TRUE(inflated->isEmpty());
}

TEST(GzipInflate, InflatesGzipAndZlibStreamsOfEverySize)
{
    // Zeros grow far beyond the first buffer of one and a half input lengths, in many steps; noise
    // ends below it, so the buffer must be cut to what was produced.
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
            const std::optional<QByteArray> inflated = gzipInflate(compressed);
            ASSERT_TRUE(inflated.has_value());
            EXPECT_EQ(*inflated, content.original);
        }
    }
}

TEST(GzipInflate, AnythingButOneWholeStreamGivesNothing)
{
    const QByteArray original = QByteArray("Chronell keeps the hours of a freelancer.").repeated(50);
    const QByteArray gzip = gzipped(original);
    ASSERT_GT(gzip.size(), 20);
    QByteArray wrongChecksum = gzip;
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
        EXPECT_FALSE(gzipInflate(c.input).has_value());
    }
}

} // namespace
