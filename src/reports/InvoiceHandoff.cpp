/*
 * Builds the hand-off URL for the invoicing application from the records view's state.
 * felderFuerFilter turns the chosen filter into entity fields and summenFuerEintraege adds up the
 * records. query joins those fields, two formatted dates and the sums into an encoded query, and
 * url puts the scheme and command in front. startAppWithCommand asks the UrlOpener whether an
 * application takes the scheme before opening the URL.
 */
#include "reports/InvoiceHandoff.h"

#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "reports/InvoiceUrlEncoding.h"
#include "shared/UrlOpener.h"
#include "util/IcuText.h"
#include "util/UserLocale.h"

#include <QDebug>

#include <unicode/smpdtfmt.h>

#include <charconv>
#include <string_view>

namespace {

using namespace InvoiceHandoff;

// "yyyy", the calendar year: the week-based year ("YYYY") gives the next year for the last days of
// December that belong to the first week of January.
constexpr char16_t datePattern[] = u"dd MMMM yyyy";

// A null client still gives present, empty name and note fields, so the query carries them as
// "auftraggeber=&auftraggeberNotiz=&".
EntityFields levelFields(const OLAuftraggeber *auftraggeber)
{
    EntityFields fields;
    fields.auftraggeber = auftraggeber ? auftraggeber->name() : QString();
    fields.auftraggeberNotiz = auftraggeber ? auftraggeber->notiz() : QString();
    return fields;
}

// Reuses levelFields for the job's client, so a job yields three fields; a null job, or a job
// without a client, gives empty ones.
EntityFields jobFields(const OLAuftrag *auftrag)
{
    EntityFields fields = levelFields(auftrag ? auftrag->auftraggeber() : nullptr);
    fields.auftrag = auftrag ? auftrag->name() : QString();
    return fields;
}

// Each field ends with "&", so the next field needs no separator of its own; the key is written as
// it is and only the value is encoded.
void appendField(QByteArray &query, std::string_view key, QStringView value)
{
    query.append(key.data(), qsizetype(key.size()));
    query.append('=');
    query.append(InvoiceUrlEncoding::encodedQueryValue(value));
    query.append('&');
}

void appendPresentField(QByteArray &query, std::string_view key, const std::optional<QString> &value)
{
    if (value)
        appendField(query, key, *value);
}

} // namespace

namespace InvoiceHandoff {

EntityFields felderFuerFilter(const FilterChoice &auswahl)
{
    if (auswahl.aufgabe) {
        EntityFields fields = jobFields(auswahl.aufgabe->auftrag());
        fields.aufgabe = auswahl.aufgabe->name();
        return fields;
    }
    if (auswahl.auftrag)
        return jobFields(auswahl.auftrag);
    if (auswahl.auftraggeber)
        return levelFields(auswahl.auftraggeber);
    // All four fields are present and empty, so the receiver gets every key even when no filter is
    // chosen.
    return EntityFields{QString(), QString(), QString(), QString()};
}

Totals summenFuerEintraege(std::span<OLEintrag *const> eintraege)
{
    Totals totals;
    for (const OLEintrag *eintrag : eintraege) {
        totals.summeSekunden += eintrag->totalSeconds();
        totals.summeErtraege = totals.summeErtraege + eintrag->totalRevenue();
    }
    return totals;
}

bool checkForArchivierteEintraege(std::span<OLEintrag *const> eintraege)
{
    for (const OLEintrag *eintrag : eintraege)
        if (eintrag->getArchiviert())
            return true;
    return false;
}

QString datumsText(Timestamp datum)
{
    icu::Locale locale = IcuText::locale(UserLocale::name());
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", "gregorian", status);
    // The status is reset so that a failed keyword only leaves the locale's own calendar and does
    // not stop the formatter below.
    status = U_ZERO_ERROR;
    const icu::SimpleDateFormat formatter(icu::UnicodeString(datePattern), locale, status);
    // A formatter that cannot be built yields an empty date, which still goes into the query as an
    // empty value.
    if (U_FAILURE(status))
        return QString();
    icu::UnicodeString text;
    formatter.format(datum.millisecondsSinceEpoch(), text);
    return IcuText::toQString(text);
}

QString sekundenText(double sekunden)
{
    // Fixed notation, so a large sum never turns into "1e+21"; the shortest digits that read back
    // as the same double.
    char buffer[400];
    const std::to_chars_result written
        = std::to_chars(buffer, buffer + sizeof buffer, sekunden, std::chars_format::fixed);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

QByteArray query(const Request &request)
{
    QByteArray text;
    appendField(text, "startDatum", datumsText(request.startDatum));
    appendField(text, "stopDatum", datumsText(request.stopDatum));
    appendPresentField(text, "aufgabe", request.felder.aufgabe);
    appendPresentField(text, "auftrag", request.felder.auftrag);
    appendPresentField(text, "auftraggeber", request.felder.auftraggeber);
    appendPresentField(text, "auftraggeberNotiz", request.felder.auftraggeberNotiz);
    appendField(text, "summeStunden", sekundenText(request.summen.summeSekunden));
    // The last field is appended by hand so the query ends without a trailing "&": with 5400
    // seconds and a revenue whose text is 12.50, it ends "summeStunden=5400&summeErtraege=12.50".
    text.append("summeErtraege=");
    text.append(InvoiceUrlEncoding::encodedQueryValue(
        QString::fromStdString(request.summen.summeErtraege.toString())));
    return text;
}

QByteArray url(const QString &command, const Request &request)
{
    // The scheme and the command are encoded as URL text, which keeps ":" and "/"; the query is
    // already encoded and is appended unchanged.
    return InvoiceUrlEncoding::encodedUrlText(scheme) + "://" + InvoiceUrlEncoding::encodedUrlText(command)
        + '?' + query(request);
}

bool isOrlwenFakturaInstalliert(UrlOpener &opener)
{
    return opener.hasApplicationForScheme(scheme);
}

Outcome startAppWithCommand(const QString &command, const Request &request, UrlOpener &opener)
{
    // The URL is built before the check so that both failure paths can write it to the log.
    const QByteArray handOff = url(command, request);
    if (!opener.hasApplicationForScheme(scheme)) {
        qWarning().noquote() << "No application opens" << QString::fromLatin1(handOff);
        return Outcome::noApplication;
    }
    if (!opener.open(handOff)) {
        qWarning().noquote() << "The invoicing application could not be started for"
                             << QString::fromLatin1(handOff);
        return Outcome::openFailed;
    }
    return Outcome::opened;
}

} // namespace InvoiceHandoff
