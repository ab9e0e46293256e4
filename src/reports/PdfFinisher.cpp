/*
 * Patches a finished PDF in place, reaching every object through its classic cross-reference table
 * read from the end of the file. CrossReferenceTable::read finds startxref in the file's tail,
 * requires one subsection from object 0, and keeps the trailer text; offsetOf and object then
 * reach any object through its fixed-width entry. finish first rewrites each page's /MediaBox,
 * found from the trailer's /Root through the catalog's /Pages to its /Kids, then frees the /Info
 * dictionary. Every write replaces bytes with as many bytes, so the offsets read once at the start
 * stay valid for the whole run.
 */
#include "reports/PdfFinisher.h"

#include "reports/PdfErrors.h"

#include <QIODevice>
#include <QRegularExpression>

#include <vector>

namespace PdfFinisher {
namespace {

// A classic cross-reference entry: ten digits offset, blank, five digits generation, blank, type,
// two bytes end of line.
constexpr qint64 xrefEntryLength = 20;
// startxref, its offset and %%EOF must lie in the last 1024 bytes; a shorter file is read whole.
constexpr qint64 tailLength = 1024;
// Objects are read in steps of this size until "endobj" turns up, so a large object costs several
// reads.
constexpr qint64 readChunk = 4096;

struct Reference {
    int number = 0;
    int generation = 0;
};

struct Span {
    qint64 offset = 0;
    qint64 length = 0;
};

Error malformed(const QString &why)
{
    return PdfErrors::unexpectedOutput(why);
}

// Fails on a negative offset, a failed seek or a short read, so a caller never gets a partial
// buffer; asking for 20 bytes 10 bytes before the end is an error.
Result<QByteArray> readAt(QIODevice &pdf, qint64 offset, qint64 length)
{
    if (offset < 0 || !pdf.seek(offset))
        return malformed(QStringLiteral("cannot seek to %1").arg(offset));
    QByteArray bytes = pdf.read(length);
    if (bytes.size() != length)
        return malformed(QStringLiteral("cannot read %1 bytes at %2").arg(length).arg(offset));
    return bytes;
}

// A short write also counts as a failure, and the error carries the device's own message.
Status writeAt(QIODevice &pdf, qint64 offset, const QByteArray &bytes)
{
    if (!pdf.seek(offset) || pdf.write(bytes) != bytes.size())
        return malformed(QStringLiteral("cannot write at %1: %2").arg(offset).arg(pdf.errorString()));
    return success();
}

// Overwrites a span with blanks, which PDF readers take as whitespace between tokens.
Status blankOut(QIODevice &pdf, Span span)
{
    return writeAt(pdf, span.offset, QByteArray(span.length, ' '));
}

// Latin-1 maps each byte to one character, so match offsets in the text are byte offsets that can
// be used to seek.
QString latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// Takes the first "/Key n g R" in the text, e.g. "/Info 5 0 R" gives object 5, generation 0. The
// optional span covers the whole match from the slash, relative to the start of the given text.
std::optional<Reference> referenceAfterKey(
    const QByteArray &dictionary, const char *key, Span *where = nullptr)
{
    const QRegularExpression pattern(QStringLiteral("/%1\\s+(\\d+)\\s+(\\d+)\\s+R").arg(QLatin1String(key)));
    const QRegularExpressionMatch match = pattern.match(latin1(dictionary));
    if (!match.hasMatch())
        return std::nullopt;
    if (where)
        *where = Span{match.capturedStart(), match.capturedLength()};
    return Reference{match.captured(1).toInt(), match.captured(2).toInt()};
}

// The text of the indirect object at the offset, from "n g obj" to "endobj".
Result<QByteArray> readObject(QIODevice &pdf, qint64 offset, Reference reference)
{
    if (offset < 0 || !pdf.seek(offset))
        return malformed(QStringLiteral("object %1 lies outside the file").arg(reference.number));
    QByteArray text;
    for (;;) {
        const QByteArray chunk = pdf.read(readChunk);
        if (chunk.isEmpty())
            return malformed(QStringLiteral("object %1 has no end").arg(reference.number));
        // The search restarts 6 bytes before the old end, so an "endobj" split across two chunks
        // is still found; after 4096 bytes it starts at 4090.
        const qint64 searchFrom = std::max<qint64>(0, text.size() - 6);
        text += chunk;
        const qint64 end = text.indexOf("endobj", searchFrom);
        if (end >= 0) {
            // Keeps "endobj" itself, so the text's size is the object's full length, which
            // blankOut relies on.
            text.truncate(end + 6);
            break;
        }
    }
    // The text must open with "n g obj", e.g. "12 0 obj"; otherwise the table's offset points
    // somewhere else.
    const QByteArray header
        = QByteArray::number(reference.number) + ' ' + QByteArray::number(reference.generation) + " obj";
    if (!text.startsWith(header))
        return malformed(
            QStringLiteral("object %1 is not where the cross-reference table says").arg(reference.number));
    return text;
}

// Keeps only where the single subsection's entries and the trailer lie; entries are read from the
// device on demand, not held in memory.
class CrossReferenceTable {
public:
    static Result<CrossReferenceTable> read(QIODevice &pdf);

    const QByteArray &trailer() const { return trailer_; }
    qint64 trailerOffset() const { return trailerOffset_; }
    // Entries are 20 bytes each, so object 3's entry starts 60 bytes after the first.
    qint64 entryOffset(int number) const { return entriesOffset_ + number * xrefEntryLength; }

    // The byte offset of an object in use.
    Result<qint64> offsetOf(QIODevice &pdf, Reference reference) const
    {
        // Object 0 heads the free list and is never a real object, so valid numbers run from 1 to
        // size - 1.
        if (reference.number <= 0 || reference.number >= size_)
            return malformed(
                QStringLiteral("object %1 is not in the cross-reference table").arg(reference.number));
        Result<QByteArray> entry = readAt(pdf, entryOffset(reference.number), xrefEntryLength);
        if (!entry)
            return entry.error();
        // Byte 17 holds the type, 'n' for in use, and the first ten bytes hold the offset.
        if (entry->at(17) != 'n')
            return malformed(QStringLiteral("object %1 is not in use").arg(reference.number));
        bool ok = false;
        const qint64 offset = entry->left(10).toLongLong(&ok);
        if (!ok)
            return malformed(QStringLiteral("the entry of object %1 is unreadable").arg(reference.number));
        return offset;
    }

    Result<QByteArray> object(QIODevice &pdf, Reference reference) const
    {
        Result<qint64> offset = offsetOf(pdf, reference);
        if (!offset)
            return offset.error();
        return readObject(pdf, offset.value(), reference);
    }

private:
    qint64 entriesOffset_ = 0;
    int size_ = 0;
    qint64 trailerOffset_ = 0;
    QByteArray trailer_;
};

Result<CrossReferenceTable> CrossReferenceTable::read(QIODevice &pdf)
{
    const qint64 fileSize = pdf.size();
    const qint64 tailStart = std::max<qint64>(0, fileSize - tailLength);
    Result<QByteArray> tail = readAt(pdf, tailStart, fileSize - tailStart);
    if (!tail)
        return tail.error();
    static const QRegularExpression startxref(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch start = startxref.match(latin1(tail.value()));
    if (!start.hasMatch())
        return malformed(QStringLiteral("no startxref at the end"));
    const qint64 xrefOffset = start.captured(1).toLongLong();
    // Where the keyword starts: the upper bound of the trailer's text.
    const qint64 startxrefOffset = tailStart + start.capturedStart();

    // Qt writes one subsection that starts at object 0.
    Result<QByteArray> head = readAt(pdf, xrefOffset, std::min<qint64>(64, fileSize - xrefOffset));
    if (!head)
        return head.error();
    static const QRegularExpression subsection(QStringLiteral("^xref\\r?\\n0 (\\d+)\\s*\\r?\\n"));
    const QRegularExpressionMatch section = subsection.match(latin1(head.value()));
    if (!section.hasMatch())
        return malformed(QStringLiteral("the cross-reference table is not one section from object 0"));

    CrossReferenceTable table;
    table.size_ = section.captured(1).toInt();
    // The entries follow the subsection line; with a size of 10 they take 200 bytes, and the
    // trailer must start before startxref.
    table.entriesOffset_ = xrefOffset + section.capturedLength();
    table.trailerOffset_ = table.entriesOffset_ + table.size_ * xrefEntryLength;
    if (table.size_ < 1 || table.trailerOffset_ >= startxrefOffset)
        return malformed(QStringLiteral("the cross-reference table does not fit the file"));
    // The trailer text runs up to startxref, so later searches in it see the whole trailer
    // dictionary.
    Result<QByteArray> trailer = readAt(pdf, table.trailerOffset_, startxrefOffset - table.trailerOffset_);
    if (!trailer)
        return trailer.error();
    if (!trailer->startsWith("trailer"))
        return malformed(QStringLiteral("no trailer after the cross-reference table"));
    table.trailer_ = trailer.value();
    return table;
}

// Frees the information dictionary: its text becomes blanks, its entry the head of the free list,
// and the trailer forgets it.
Status removeInformationDictionary(QIODevice &pdf, const CrossReferenceTable &table)
{
    Span infoKey;
    const std::optional<Reference> info = referenceAfterKey(table.trailer(), "Info", &infoKey);
    // A document without an /Info key needs nothing removed.
    if (!info)
        return success();
    Result<qint64> offset = table.offsetOf(pdf, *info);
    if (!offset)
        return offset.error();
    Result<QByteArray> object = readObject(pdf, offset.value(), *info);
    if (!object)
        return object.error();
    if (!object->contains("<<"))
        return malformed(QStringLiteral("the information entry is not a dictionary"));

    // The whole object, from "n g obj" through "endobj", becomes blanks of the same length.
    if (Status s = blankOut(pdf, Span{offset.value(), object->size()}); !s)
        return s;
    // Entry 0 now points to the freed object as the head of the free list, e.g. object 7 gives
    // "0000000007 65535 f"; the 18 bytes leave the entry's end-of-line untouched.
    const QByteArray freeHead = QByteArray::number(info->number).rightJustified(10, '0') + " 65535 f";
    if (Status s = writeAt(pdf, table.entryOffset(0), freeHead); !s)
        return s;
    // The freed entry points back to 0, which ends the free list, and carries the generation
    // raised by one, so generation 0 becomes 00001.
    const QByteArray freed
        = QByteArray("0000000000 ") + QByteArray::number(info->generation + 1).rightJustified(5, '0') + " f";
    if (Status s = writeAt(pdf, table.entryOffset(info->number), freed); !s)
        return s;
    // Last, the "/Info n g R" text in the trailer turns to blanks; its span is relative to the
    // trailer, hence the trailer's offset is added.
    return blankOut(pdf, Span{table.trailerOffset() + infoKey.offset, infoKey.length});
}

QByteArray formatNumber(double value)
{
    // Up to ten significant digits, so 595.276 stays "595.276" rather than a whole number of
    // points.
    return QByteArray::number(value, 'g', 10);
}

Status setPageBox(
    QIODevice &pdf, qint64 objectOffset, const QByteArray &object, const QByteArray &box, int number)
{
    static const QRegularExpression mediaBox(QStringLiteral("/MediaBox\\s*\\[[^\\]]*\\]"));
    const QRegularExpressionMatch match = mediaBox.match(latin1(object));
    if (!match.hasMatch())
        return malformed(QStringLiteral("page %1 has no media box").arg(number));
    // A new box longer than the old text fails rather than move the bytes after it; a shorter one
    // is padded with blanks to the same length.
    if (box.size() > match.capturedLength())
        return malformed(QStringLiteral("the media box of page %1 is too short to rewrite").arg(number));
    return writeAt(pdf, objectOffset + match.capturedStart(), box.leftJustified(match.capturedLength(), ' '));
}

Result<std::vector<Reference>> pageReferences(QIODevice &pdf, const CrossReferenceTable &table)
{
    const std::optional<Reference> root = referenceAfterKey(table.trailer(), "Root");
    if (!root)
        return malformed(QStringLiteral("the trailer names no document catalog"));
    Result<QByteArray> catalog = table.object(pdf, *root);
    if (!catalog)
        return catalog.error();
    const std::optional<Reference> pagesRoot = referenceAfterKey(catalog.value(), "Pages");
    if (!pagesRoot)
        return malformed(QStringLiteral("the document catalog names no page tree"));
    Result<QByteArray> pages = table.object(pdf, *pagesRoot);
    if (!pages)
        return pages.error();

    static const QRegularExpression kidsPattern(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    const QRegularExpressionMatch kids = kidsPattern.match(latin1(pages.value()));
    if (!kids.hasMatch())
        return malformed(QStringLiteral("the page tree lists no pages"));
    static const QRegularExpression referencePattern(QStringLiteral("(\\d+)\\s+(\\d+)\\s+R"));
    std::vector<Reference> references;
    // Collects each "n g R" inside the /Kids brackets in order; empty brackets give an empty list
    // without an error.
    for (const QRegularExpressionMatch &kid : referencePattern.globalMatch(kids.capturedView(1)))
        references.push_back(Reference{kid.captured(1).toInt(), kid.captured(2).toInt()});
    return references;
}

Status setPageBoxes(QIODevice &pdf, const CrossReferenceTable &table, QSizeF pageSize)
{
    Result<std::vector<Reference>> pages = pageReferences(pdf, table);
    if (!pages)
        return pages.error();
    const QByteArray box
        = "/MediaBox [0 0 " + formatNumber(pageSize.width()) + ' ' + formatNumber(pageSize.height()) + ']';
    // The lookahead keeps "/Type /Pages" from passing as a page.
    static const QRegularExpression leafPage(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    for (const Reference &page : pages.value()) {
        Result<qint64> offset = table.offsetOf(pdf, page);
        if (!offset)
            return offset.error();
        Result<QByteArray> object = readObject(pdf, offset.value(), page);
        if (!object)
            return object.error();
        // Qt writes a flat page tree; a nested one would need the inherited box handled too.
        if (!leafPage.match(latin1(object.value())).hasMatch())
            return malformed(QStringLiteral("object %1 of the page list is not a page").arg(page.number));
        if (Status s = setPageBox(pdf, offset.value(), object.value(), box, page.number); !s)
            return s;
    }
    return success();
}

} // namespace

Status finish(QIODevice &pdf, QSizeF pageSize)
{
    // Patching in place needs reading, writing and seeking; a sequential device fails before
    // anything is read.
    if (!pdf.isOpen() || !pdf.isReadable() || !pdf.isWritable() || pdf.isSequential())
        return malformed(QStringLiteral("the document cannot be read back"));
    Result<CrossReferenceTable> table = CrossReferenceTable::read(pdf);
    if (!table)
        return table.error();
    // The page boxes come first; both steps use the one table read above, which no write
    // invalidates since no length changes.
    if (Status s = setPageBoxes(pdf, table.value(), pageSize); !s)
        return s;
    return removeInformationDictionary(pdf, table.value());
}

} // namespace PdfFinisher
