/*
 * Turns a file's bytes into an ImportFile: the text is decoded as UTF-8, its form detected, and
 * the matching reader called. A form asked for must equal the detected one; otherwise the whole
 * file is refused with an Error whose message names what was asked and what was found. readFile
 * adds only the opening of the file and the report of one that cannot be opened.
 */
#include "import/ImportReader.h"

#include "import/CsvLines.h"
#include "import/HostedCsvReader.h"
#include "import/OwnCsvReader.h"
#include "import/TimewarriorReader.h"
#include "util/Localization.h"

#include <QFile>

namespace {

const QString errorDomain = QStringLiteral("Import");
enum ErrorCode { Unreadable = 1, OtherForm = 2 };

// Three messages: no form asked and none detected, a form asked but none detected, or a form asked
// but another detected.
Error otherForm(std::optional<ImportKind> asked, std::optional<ImportKind> found)
{
    QString message;
    if (!asked)
        message = Localization::text("RECORD_IMPORT_ERROR_UNKNOWN_FORM");
    else if (!found)
        message = Localization::text("RECORD_IMPORT_ERROR_NOT_OF_FORM").arg(ImportKinds::displayName(*asked));
    else
        message = Localization::text("RECORD_IMPORT_ERROR_OTHER_FORM")
                      .arg(ImportKinds::displayName(*asked), ImportKinds::displayName(*found));
    return Error{errorDomain, OtherForm, message, {}};
}

std::vector<QString> headerOf(const QString &text)
{
    // Only the first line is parsed, with the separator guessed from it; a text with no line gives
    // an empty header.
    const QStringView first = CsvLines::firstLine(text);
    CsvLines lines(first.toString(), CsvLines::separatorOf(first));
    CsvLines::Line line;
    if (!lines.next(line))
        return {};
    return line.fields;
}

} // namespace

namespace ImportReader {

std::optional<ImportKind> detect(const QString &text)
{
    // Timewarrior is tested on the whole text first; among CSV headers the hosted trackers' titles
    // are checked before ours, and the first match wins.
    if (TimewarriorReader::recognises(text))
        return ImportKind::timew;
    const std::vector<QString> header = headerOf(text);
    if (std::optional<ImportKind> hosted = HostedCsvReader::kindOf(header))
        return hosted;
    if (OwnCsvReader::recognises(header))
        return ImportKind::csv;
    return std::nullopt;
}

Result<ImportFile> read(const QByteArray &bytes, std::optional<ImportKind> kind, const TagMapping &mapping)
{
    const QString text = QString::fromUtf8(bytes);
    const std::optional<ImportKind> found = detect(text);
    // The kind asked for does not override detection; it only has to agree with it.
    if (!found || (kind && *kind != *found))
        return otherForm(kind, found);
    switch (*found) {
    case ImportKind::csv:
        return OwnCsvReader::read(text);
    case ImportKind::timew:
        return TimewarriorReader::read(text, mapping);
    case ImportKind::toggl:
    case ImportKind::clockify:
        return HostedCsvReader::read(text, *found);
    }
    return otherForm(kind, found);
}

Result<ImportFile> readFile(const QString &path, std::optional<ImportKind> kind, const TagMapping &mapping)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{errorDomain, Unreadable, Localization::text("RECORD_IMPORT_ERROR_UNREADABLE"),
            path + QStringLiteral(": ") + file.errorString()};
    return read(file.readAll(), kind, mapping);
}

QString reasonText(RefusalReason reason)
{
    switch (reason) {
    case RefusalReason::badDate:
        return Localization::text("RECORD_IMPORT_REFUSED_BAD_DATE");
    case RefusalReason::stopBeforeStart:
        return Localization::text("RECORD_IMPORT_REFUSED_STOP_BEFORE_START");
    case RefusalReason::badNumber:
        return Localization::text("RECORD_IMPORT_REFUSED_BAD_NUMBER");
    case RefusalReason::badFields:
        // Bad fields and any other value share the generic refusal text below.
        break;
    }
    return Localization::text("RECORD_IMPORT_REFUSED_BAD_FIELDS");
}

} // namespace ImportReader
