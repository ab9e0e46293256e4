/*
 * Builds a row's key from a SHA-256 of its start, in seconds with three decimals, and its client,
 * job, task and note. Each field is ended by the 0x1f unit separator, so text shifted from one
 * field to the next gives different bytes.
 */
#include "import/SourceKeys.h"

#include <QCryptographicHash>

namespace {

void appendField(QByteArray &fields, const QString &text)
{
    fields.append(text.toUtf8());
    fields.append('\x1f');
}

} // namespace

void SourceKeys::assign(ImportRow &row)
{
    QByteArray fields;
    fields.append(QByteArray::number(row.start.secondsSinceEpoch(), 'f', 3));
    fields.append('\x1f');
    for (const QString *text : {&row.client, &row.job, &row.task, &row.note})
        appendField(fields, *text);
    // Keeps the first 16 bytes of the digest, written as 32 hex characters; seen_ counts repeats
    // of that exact hash within this file.
    const QByteArray hash = QCryptographicHash::hash(fields, QCryptographicHash::Sha256).left(16).toHex();
    const int occurrence = ++seen_[hash];
    QString key = QString::fromLatin1(hash);
    if (occurrence > 1)
        key += QLatin1Char('#') + QString::number(occurrence);
    row.sourceKey = keyed(kind_, key);
}

QString SourceKeys::keyed(ImportKind kind, const QString &fileKey)
{
    return ImportKinds::word(kind) + QLatin1Char(':') + fileKey;
}
