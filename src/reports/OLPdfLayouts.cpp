/*
 * Maps a layout number to its shared writer and to the order in which its records must arrive.
 * Both switches use the same numbers, and in each of them any number other than 1, 2 or 3 falls to
 * the monthly overview.
 */
#include "reports/OLPdfLayouts.h"

#include "reports/OLAufgabenUebersichtPDFWriter.h"
#include "reports/OLAuftraggeberUebersichtPDFWriter.h"
#include "reports/OLAuftragsUebersichtPDFWriter.h"
#include "reports/OLMonatsUebersichtPDFWriter.h"

namespace {

// monat is listed but reached only through default, as is any unknown number.
enum Layout { monat = 0, auftraggeber = 1, auftrag = 2, aufgabe = 3 };

// An ascending sort on one key path, case-sensitive unless asked otherwise.
SortDescriptor aufsteigend(const char *keyPath, bool caseInsensitive = false)
{
    return SortDescriptor{QString::fromLatin1(keyPath), true, caseInsensitive};
}

} // namespace

namespace OLPdfLayouts {

OLPDFWriter &writerFuerLayout(int layout)
{
    switch (layout) {
    case auftraggeber:
        return OLAuftraggeberUebersichtPDFWriter::instance();
    case auftrag:
        return OLAuftragsUebersichtPDFWriter::instance();
    case aufgabe:
        return OLAufgabenUebersichtPDFWriter::instance();
    default:
        return OLMonatsUebersichtPDFWriter::instance();
    }
}

std::vector<SortDescriptor> sortierungFuerLayout(int layout)
{
    switch (layout) {
    case auftraggeber:
        return {aufsteigend("auftrag.auftraggeber.name", true), aufsteigend("startZeit")};
    case auftrag:
        return {aufsteigend("auftrag.name", true), aufsteigend("startZeit")};
    case aufgabe:
        return {aufsteigend("aufgabe.name", true), aufsteigend("startZeit")};
    default:
        return {aufsteigend("startZeit"), aufsteigend("stopZeit")};
    }
}

} // namespace OLPdfLayouts
