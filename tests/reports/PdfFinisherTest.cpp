/*
 * Checks PdfFinisher::finish against PDFs made by QPdfWriter. Finishing rewrites the bytes in
 * place through a read-write QBuffer: it drops the document information entries and gives each
 * page an exact MediaBox, while the file length and the startxref offset stay the same. Input it
 * cannot follow, from empty bytes to a page tree without its page list, must fail in the PdfErrors
 * domain with UnexpectedOutput and non-empty details. A device that cannot be read back must fail
 * as well.
 */
#include "reports/PdfFinisher.h"
#include "reports/PdfErrors.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Every finish call passes this size, and the first test expects these two numbers verbatim in
// each page's MediaBox.
const QSizeF a4(595.276, 841.89);

// Two pages as Qt's writer leaves them, before finishing.
QByteArray qtDocument()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("one"));
        // The second page is why the finished file must hold exactly two MediaBox entries.
        writer.newPage();
        painter.drawText(QPointF(100, 100), QStringLiteral("two"));
    }
    // Painter and writer are destroyed at the closing brace above, which completes the PDF, so the
    // buffer is read only after that.
    return buffer.data();
}

Status finish(QByteArray &bytes)
{
    // The buffer wraps the caller's array, so the finished document replaces the original bytes.
    // The device is opened read-write because the finisher must read the document back.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    return PdfFinisher::finish(buffer, a4);
}

TEST(PdfFinisherTest, RemovesTheInformationAndSetsTheExactPageSizeWithoutMovingAnything)
{
    QByteArray bytes = qtDocument();
    ASSERT_TRUE(bytes.contains("/Producer"));
    const qsizetype size = bytes.size();
    const qsizetype startxref = bytes.lastIndexOf("startxref");

    ASSERT_TRUE(finish(bytes).ok());
    EXPECT_EQ(bytes.size(), size);
    EXPECT_EQ(bytes.lastIndexOf("startxref"), startxref);
    for (const char *gone : {"/Producer", "/CreationDate", "/Title", "/Creator", "/Info"})
        EXPECT_FALSE(bytes.contains(gone)) << gone;
    EXPECT_EQ(bytes.count("/MediaBox [0 0 595.276 841.89]"), 2);
    EXPECT_EQ(bytes.count("/MediaBox"), 2);
}

TEST(PdfFinisherTest, RefusesWhatItDoesNotKnow)
{
    const QByteArray qt = qtDocument();
    QByteArray elsewhere = qt;
    static const QRegularExpression startxref(QStringLiteral("startxref\\s+(\\d+)"));
    // fromLatin1 maps each byte to one character, so capture positions are byte offsets into qt.
    const QRegularExpressionMatch match = startxref.match(QString::fromLatin1(qt));
    ASSERT_TRUE(match.hasMatch());
    // The offset digits become 15 padded with blanks to the old width (1234 becomes "15  "), so
    // the length is unchanged but the offset lands in the body.
    elsewhere.replace(match.capturedStart(1), match.capturedLength(1),
        QByteArray("15").leftJustified(match.capturedLength(1), ' '));
    QByteArray withoutPages = qt;
    withoutPages.replace("/Kids", "/Kidz");

    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a PDF", QByteArray("hello, world\n")},
        {"cut before the trailer", qt.left(qt.size() * 9 / 10)},
        {"startxref pointing into the body", elsewhere},
        {"a page tree without its page list", withoutPages},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        const Status finished = finish(bytes);
        ASSERT_FALSE(finished.ok());
        EXPECT_EQ(finished.error().domain, PdfErrors::domain);
        EXPECT_EQ(finished.error().code, PdfErrors::UnexpectedOutput);
        EXPECT_FALSE(finished.error().details.isEmpty());
    }
}

TEST(PdfFinisherTest, NeedsADeviceItCanReadBack)
{
    QByteArray bytes = qtDocument();
    // With a write-only device the finisher cannot read the document, so finish has to report
    // failure.
    QBuffer writeOnly(&bytes);
    writeOnly.open(QIODevice::WriteOnly);
    EXPECT_FALSE(PdfFinisher::finish(writeOnly, a4).ok());
}

} // namespace
