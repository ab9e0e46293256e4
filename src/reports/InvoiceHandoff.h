#pragma once

#include "util/Decimal.h"
#include "util/Timestamp.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>

class OLAufgabe;
class OLAuftrag;
class OLAuftraggeber;
class OLEintrag;
class UrlOpener;

// The hand-off of the shown records to the invoicing application: one URL of its scheme that
// carries the period, the chosen task, job and client, the client's address note and the two sums.
namespace InvoiceHandoff {

inline const QString scheme = QStringLiteral("orlwenapps-invoice");
inline const QString importCommand = QStringLiteral("importRechnungsPosten");

// The objects chosen in the records view's task, job and client filters; null for "any".
struct FilterChoice {
    OLAufgabe *aufgabe = nullptr;
    OLAuftrag *auftrag = nullptr;
    OLAuftraggeber *auftraggeber = nullptr;
};

// The entity fields of the query; an absent field is left out, a present one may be empty.
struct EntityFields {
    std::optional<QString> aufgabe;
    std::optional<QString> auftrag;
    std::optional<QString> auftraggeber;
    std::optional<QString> auftraggeberNotiz;
};

struct Totals {
    double summeSekunden = 0;
    Decimal summeErtraege;
};

struct Request {
    Timestamp startDatum;
    Timestamp stopDatum;
    EntityFields felder;
    Totals summen;
};

// The first chosen filter of task, job and client decides: a task gives all four fields (its job,
// that job's client and the client's note), a job the last three, a client the last two; with
// nothing chosen all four are present and empty. A missing job or client gives an empty field.
EntityFields felderFuerFilter(const FilterChoice &auswahl);

// The sum of the records' totalSeconds and of their totalRevenue.
Totals summenFuerEintraege(std::span<OLEintrag *const> eintraege);

// True when one of the records is archived; archived records block the hand-off.
bool checkForArchivierteEintraege(std::span<OLEintrag *const> eintraege);

// A date of the query: two-digit day, the locale's month name and the calendar year
// ("30 December 2024", "01 März 2024"), in the user's locale and time zone.
QString datumsText(Timestamp datum);

// The seconds sum as a double's shortest decimal text: "5400", "5400.5".
QString sekundenText(double sekunden);

// The query, encoded: startDatum, stopDatum, the present entity fields, summeStunden and
// summeErtraege, joined by "&".
QByteArray query(const Request &request);

// "orlwenapps-invoice://<command>?<query>", encoded.
QByteArray url(const QString &command, const Request &request);

// True when the desktop names an application for URLs of the scheme "orlwenapps-invoice".
bool isOrlwenFakturaInstalliert(UrlOpener &opener);

enum class Outcome {
    opened,
    noApplication, // nothing opened; the URL is written to the log
    openFailed,
};

// Opens the URL of the command with the invoicing application when the desktop names one;
// otherwise opens nothing and writes a log line with the URL (so does a failed opening).
Outcome startAppWithCommand(const QString &command, const Request &request, UrlOpener &opener);

} // namespace InvoiceHandoff
