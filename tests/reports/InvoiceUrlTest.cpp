/*
 * Checks how InvoiceHandoff turns a date range, the chosen task, job or client, and the summed
 * seconds and revenue into an orlwenapps-invoice command URL, and how that URL reaches a
 * UrlOpener. Each test builds model objects with the ModelTest fixture's helpers and wraps them in
 * a Request. It then compares either the raw text from url or query, or what a strict QUrl reader
 * decodes from it. RecordingOpener takes the desktop's place: it records every scheme asked about
 * and every URL opened, and answers from its two flags, so all three handoff outcomes can be
 * driven without launching anything.
 */
#include "model/ModelBuilders.h"

#include "reports/InvoiceHandoff.h"
#include "shared/UrlOpener.h"
#include "support/DecimalLiteral.h"
#include "support/LocalTime.h"

#include <QUrlQuery>

#include <utility>
#include <vector>

namespace {

using namespace InvoiceHandoff;

// Keeps each call in order. installed is the answer to hasApplicationForScheme and opens is the
// answer to open; both stay true unless a test clears them before the handoff.
class RecordingOpener final : public UrlOpener {
public:
    bool installed = true;
    bool opens = true;
    std::vector<QString> asked;
    std::vector<QByteArray> opened;

    bool hasApplicationForScheme(const QString &scheme) override
    {
        asked.push_back(scheme);
        return installed;
    }
    bool open(const QByteArray &encodedUrl) override
    {
        opened.push_back(encodedUrl);
        return opens;
    }
};

// Reads the literal as UTF-8, so umlauts and other non-ASCII letters written in the source keep
// their characters.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class InvoiceUrl : public ModelTest {
protected:
    // The query's keys and decoded values, in order, as a receiver reads them.
    static std::vector<std::pair<QString, QString>> receivedFields(const QByteArray &urlText)
    {
        // StrictMode makes fromEncoded flag characters a URL may not carry raw, so an unencoded
        // value shows up as an invalid URL instead of being quietly repaired.
        const QUrl url = QUrl::fromEncoded(urlText, QUrl::StrictMode);
        EXPECT_TRUE(url.isValid()) << url.errorString().toStdString();
        EXPECT_EQ(url.scheme(), QStringLiteral("orlwenapps-invoice"));
        EXPECT_EQ(url.host(), QStringLiteral("importrechnungsposten")); // hosts read in lower case
        EXPECT_FALSE(url.hasFragment());
        std::vector<std::pair<QString, QString>> fields;
        // FullyDecoded undoes all percent-encoding, so each value can be compared directly with
        // the text that went in.
        for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            fields.emplace_back(key, value);
        return fields;
    }

    const Timestamp march1 = localTime(2024, 3, 1);
    const Timestamp march31 = localTime(2024, 3, 31, 23, 59, 59);
};

// With no filter chosen, all four entity keys are still sent, each with an empty value. The sums
// come from the two records: 60 + 30 minutes is 5400 seconds, and 1.5 hours at the rate of 50
// gives 75.
TEST_F(InvoiceUrl, NothingChosenGivesEmptyEntityFieldsAndTheSums)
{
    OLAuftrag *website = job(QStringLiteral("Website"));
    website->setStundensatz(Decimal::fromInt(50));
    const std::vector<OLEintrag *> shown = {
        record(website, nullptr, localTime(2024, 3, 4, 9, 0), localTime(2024, 3, 4, 10, 0)),
        record(website, nullptr, localTime(2024, 3, 5, 9, 0), localTime(2024, 3, 5, 9, 30)),
    };

    const Request request{march1, march31, felderFuerFilter({}), summenFuerEintraege(shown)};
    EXPECT_EQ(url(importCommand, request),
        "orlwenapps-invoice://importRechnungsPosten?startDatum=01%20March%202024&stopDatum=31%20March%202024"
        "&aufgabe=&auftrag=&auftraggeber=&auftraggeberNotiz=&summeStunden=5400&summeErtraege=75");

    // An empty record list sums to 0 seconds and a default Decimal, and both are written as a
    // plain 0.
    const Totals none = summenFuerEintraege({});
    EXPECT_EQ(none.summeSekunden, 0.0);
    EXPECT_EQ(none.summeErtraege, Decimal());
    EXPECT_TRUE(query(Request{march1, march31, felderFuerFilter({}), none})
                    .endsWith("&summeStunden=0&summeErtraege=0"));
}

// Task beats job and job beats client. The chosen entity fills its own field and the fields of its
// parents. Fields for levels below the chosen one, such as aufgabe when a job is chosen, are left
// out of the query rather than sent empty.
TEST_F(InvoiceUrl, FirstChosenFilterOfTaskJobClientDecidesTheFields)
{
    OLAuftraggeber *acme = client(QStringLiteral("ACME"));
    acme->setNotiz(QStringLiteral("Main Street 1"));
    OLAuftrag *website = job(QStringLiteral("Website"), acme);
    OLAufgabe *design = task(QStringLiteral("Design"), website);
    OLAuftrag *clientless = job(QStringLiteral("Intern"));
    OLAufgabe *meeting = task(QStringLiteral("Meeting"), clientless);
    OLAufgabe *jobless = task(QStringLiteral("Loose"));
    OLAuftraggeber *other = client(QStringLiteral("Other"));

    struct Case {
        const char *name;
        FilterChoice choice;
        QByteArray fields;
    };
    // Each expected fragment ends in &, so it fits between the fixed date prefix and the sums
    // suffix.
    const Case cases[] = {
        {"task", {design, nullptr, nullptr},
            "aufgabe=Design&auftrag=Website&auftraggeber=ACME&auftraggeberNotiz=Main%20Street%201&"},
        {"task wins over job and client", {design, clientless, other},
            "aufgabe=Design&auftrag=Website&auftraggeber=ACME&auftraggeberNotiz=Main%20Street%201&"},
        {"task whose job has no client", {meeting, nullptr, nullptr},
            "aufgabe=Meeting&auftrag=Intern&auftraggeber=&auftraggeberNotiz=&"},
        {"task without job", {jobless, nullptr, nullptr},
            "aufgabe=Loose&auftrag=&auftraggeber=&auftraggeberNotiz=&"},
        {"job wins over client", {nullptr, website, other},
            "auftrag=Website&auftraggeber=ACME&auftraggeberNotiz=Main%20Street%201&"},
        {"job without client", {nullptr, clientless, nullptr},
            "auftrag=Intern&auftraggeber=&auftraggeberNotiz=&"},
        {"client only", {nullptr, nullptr, acme}, "auftraggeber=ACME&auftraggeberNotiz=Main%20Street%201&"},
        {"client without note", {nullptr, nullptr, other}, "auftraggeber=Other&auftraggeberNotiz=&"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Totals{} keeps both sums at zero, so only the entity fields differ from case to case.
        const Request request{march1, march31, felderFuerFilter(c.choice), Totals{}};
        EXPECT_EQ(query(request),
            "startDatum=01%20March%202024&stopDatum=31%20March%202024&" + c.fields
                + "summeStunden=0&summeErtraege=0");
    }
}

// Names and notes reach the receiver as the same text: characters that separate fields or begin a
// fragment inside a value are encoded, like blanks, line feeds, quotes and letters beyond ASCII.
TEST_F(InvoiceUrl, EveryValueRoundTripsThroughTheReceiversQueryReader)
{
    // Each text holds characters that must not appear raw in a query value. The empty QString at
    // the end checks that an empty name and note still arrive as empty values.
    const QString awkward[] = {
        q("Müller & Söhne"),
        QStringLiteral("a=b"),
        QStringLiteral("Suite #4"),
        QStringLiteral("C++ Consulting"),
        QStringLiteral("50% off, 100%25 sure"),
        QStringLiteral("what? why/how: [x] @home; $1 (a) 'b' *c* ~d ! ,"),
        QStringLiteral("\"quoted\" <tag> \\ ^ ` {x} | y"),
        q("Hauptstraße 1\n12345 Berlin\r\nGermany\t🙂 東京"),
        QString(),
    };
    // One client is reused for every text, and both its name and its note are set to it each
    // round.
    OLAuftraggeber *customer = client(QString());
    for (const QString &text : awkward) {
        SCOPED_TRACE(text.toStdString());
        customer->setName(text);
        customer->setNotiz(text);
        // Fractional seconds and a negative revenue must reach the receiver as 1234.5 and -10.25.
        Totals totals{1234.5, dec("-10.25")};
        const QByteArray urlText = url(
            importCommand, Request{march1, march31, felderFuerFilter({nullptr, nullptr, customer}), totals});

        const std::vector<std::pair<QString, QString>> expected = {
            {QStringLiteral("startDatum"), QStringLiteral("01 March 2024")},
            {QStringLiteral("stopDatum"), QStringLiteral("31 March 2024")},
            {QStringLiteral("auftraggeber"), text},
            {QStringLiteral("auftraggeberNotiz"), text},
            {QStringLiteral("summeStunden"), QStringLiteral("1234.5")},
            {QStringLiteral("summeErtraege"), QStringLiteral("-10.25")},
        };
        EXPECT_EQ(receivedFields(urlText), expected);
        // Space and control characters fail the c > ' ' test. Bytes above 0x7F fail either that
        // test or the c < 0x7F test, whichever way char is signed. The listed printable characters
        // are the ones a URL may not carry raw.
        for (const char c : urlText)
            EXPECT_TRUE(c > ' ' && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' && c != '^'
                && c != '`' && c != '{' && c != '|' && c != '}')
                << "unencoded character " << int(c);
    }
}

// Shows the exact encoding: ä as its two UTF-8 bytes, the line feed as %0A and blanks as %20, all
// inside their own value.
TEST_F(InvoiceUrl, NoteLineFeedsAndUmlautsAreEscapedInsideTheirValue)
{
    OLAuftraggeber *customer = client(q("Bäcker"));
    customer->setNotiz(QStringLiteral("Line 1\nLine 2"));
    const QByteArray text
        = query(Request{march1, march31, felderFuerFilter({nullptr, nullptr, customer}), Totals{}});
    EXPECT_TRUE(
        text.contains("&auftraggeber=B%C3%A4cker&auftraggeberNotiz=Line%201%0ALine%202&summeStunden="));
}

// The calendar year, not the year of the week: the last days of December stay in their year in
// every locale, and the first days of January too.
TEST_F(InvoiceUrl, DatesCarryTheCalendarYear)
{
    struct Case {
        const char *locale;
        Timestamp date;
        QString text;
    };
    // 28 to 31 December 2024 and 1 January 2021 and 2027 lie where the ISO week year differs from
    // the calendar year, or close to it. A week-year pattern would print the wrong year for them.
    const Case cases[] = {
        {"en_US", localTime(2024, 12, 28), QStringLiteral("28 December 2024")},
        {"en_US", localTime(2024, 12, 30), QStringLiteral("30 December 2024")},
        {"en_US", localTime(2024, 12, 31, 23, 59, 59), QStringLiteral("31 December 2024")},
        {"en_US", localTime(2024, 1, 1), QStringLiteral("01 January 2024")},
        {"de_DE", localTime(2024, 12, 30), QStringLiteral("30 Dezember 2024")},
        {"de_DE", localTime(2021, 1, 1), QStringLiteral("01 Januar 2021")},
        {"de_DE", localTime(2027, 1, 1), QStringLiteral("01 Januar 2027")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << ' ' << c.text.toStdString());
        // UserLocale is shared state. The month name follows it, as in Dezember for de_DE.
        UserLocale::set(QString::fromLatin1(c.locale));
        EXPECT_EQ(datumsText(c.date), c.text);
    }
    // Puts back en_US, which the English month names in the query below rely on.
    UserLocale::set(QStringLiteral("en_US"));
    // The range spans the new year, so the stop date must carry 2025.
    EXPECT_TRUE(query(
        Request{localTime(2024, 12, 30), localTime(2025, 1, 5, 23, 59, 59), felderFuerFilter({}), Totals{}})
                    .startsWith("startDatum=30%20December%202024&stopDatum=05%20January%202025&"));
}

TEST_F(InvoiceUrl, SecondsSumIsTheShortestDecimalText)
{
    // Each number is written as the shortest decimal text that reads back as the same double. 0.1
    // + 0.2 therefore keeps all 17 digits, and 1e21 is written out in full rather than with an
    // exponent.
    const std::pair<double, QString> cases[] = {
        {5400, QStringLiteral("5400")},
        {5400.5, QStringLiteral("5400.5")},
        {0, QStringLiteral("0")},
        {-30, QStringLiteral("-30")},
        {0.1 + 0.2, QStringLiteral("0.30000000000000004")},
        {1e21, QStringLiteral("1000000000000000000000")},
    };
    for (const auto &[seconds, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(sekundenText(seconds), text);
    }
}

TEST_F(InvoiceUrl, ArchivedRecordAmongTheShownOnesIsFound)
{
    OLAuftrag *website = job(QStringLiteral("Website"));
    OLEintrag *first = record(website);
    OLEintrag *second = record(website);
    // An empty list has no archived record.
    EXPECT_FALSE(checkForArchivierteEintraege({}));
    EXPECT_FALSE(checkForArchivierteEintraege(std::vector<OLEintrag *>{first, second}));
    second->setArchiviert(true);
    EXPECT_TRUE(checkForArchivierteEintraege(std::vector<OLEintrag *>{first, second}));
}

// The handoff first asks whether any application claims the scheme. Only on yes does it open the
// URL, and the result of open decides between opened and openFailed.
TEST_F(InvoiceUrl, HandOffOpensTheUrlOnlyWhenTheDesktopNamesAnApplication)
{
    const Request request{march1, march31, felderFuerFilter({}), Totals{60, Decimal::fromInt(1)}};
    const QByteArray expected = url(importCommand, request);

    RecordingOpener missing;
    missing.installed = false;
    EXPECT_EQ(startAppWithCommand(importCommand, request, missing), Outcome::noApplication);
    EXPECT_EQ(missing.asked, std::vector<QString>{QStringLiteral("orlwenapps-invoice")});
    EXPECT_TRUE(missing.opened.empty());

    RecordingOpener present;
    EXPECT_EQ(startAppWithCommand(importCommand, request, present), Outcome::opened);
    // The text as built: through QUrl the command would arrive in lower case.
    EXPECT_EQ(present.opened, std::vector<QByteArray>{expected});

    RecordingOpener refusing;
    refusing.opens = false;
    // Even with an application found, open returning false is reported as openFailed.
    EXPECT_EQ(startAppWithCommand(importCommand, request, refusing), Outcome::openFailed);

    RecordingOpener asked;
    asked.installed = false;
    // The install check asks about the same scheme and never opens anything.
    EXPECT_FALSE(isOrlwenFakturaInstalliert(asked));
    EXPECT_EQ(asked.asked, std::vector<QString>{QStringLiteral("orlwenapps-invoice")});
    EXPECT_TRUE(asked.opened.empty());
}

} // namespace
