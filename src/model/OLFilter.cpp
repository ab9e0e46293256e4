/*
 * Stores a saved filter and turns its period settings into bounds and display texts. Its
 * attributes follow the shared identity attributes, and three optional to-one links name a client,
 * a job and a task. Codes 1 to 3 select a relative period that is evaluated against the current
 * clock with the stored shift. Any other code uses the stored filterVon and filterBis. The
 * destructor keeps the shared current filter from naming a freed object.
 */
#include "model/OLFilter.h"

#include "model/EntityLayout.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLFilterUtil.h"
#include "settings/TimestampText.h"
#include "util/Clock.h"
#include "util/DateTexts.h"
#include "util/Localization.h"
#include "util/PeriodBounds.h"

namespace {

using namespace EntityLayout;

// Attribute indexes continue after the identity attributes, so each enumerator is the position of
// its entry in the attributes array below; a new attribute must go into both at the same place.
enum Own : int {
    filterText = identityEnd,
    filterVon,
    filterBis,
    filterZeitraum,
    filterZeitraumShift,
    sicherungsDatum,
};

constexpr auto attributes = join(identityAttributes,
    std::to_array<AttributeDescription>({
        {"filterText", AttributeType::Text},
        {"filterVon", AttributeType::Timestamp},
        {"filterBis", AttributeType::Timestamp},
        {"filterZeitraum", AttributeType::Integer},
        {"filterZeitraumShift", AttributeType::Integer},
        {"sicherungsDatum", AttributeType::Timestamp},
    }));
static_assert(followsLayout(attributes, identityEnd));
// Fails the build if the enum and the array drift apart, since the last enumerator must still land
// on the sicherungsDatum entry.
static_assert(attributes[Own::sicherungsDatum].name == "sicherungsDatum");

namespace Rel {
enum : int { filterAuftraggeber, filterAuftrag, filterAufgabe };
}

constexpr auto relationships = std::to_array<RelationshipDescription>({
    {"filterAuftraggeber", OLAuftraggeber::entityName, "", false},
    {"filterAuftrag", OLAuftrag::entityName, "", false},
    {"filterAufgabe", OLAufgabe::entityName, "", false},
});

constexpr EntityDescription entityDescription{OLFilter::entityName, attributes, relationships};

// How the relative periods are named: the words for the last, this and the next period, and the
// period's name in the singular and the plural.
struct PeriodWords {
    std::string_view letzte;
    std::string_view diese;
    std::string_view naechste;
    std::string_view einheit;
    std::string_view einheiten;
};

// A period relative to the present: its bounds and its words.
struct RelativePeriod {
    Timestamp (*begin)(Timestamp, int);
    Timestamp (*end)(Timestamp, int);
    PeriodWords words;
};

constexpr RelativePeriod woche{beginOfTheWeekWithWeekShift, endOfTheWeekWithWeekShift,
    {"LETZTE", "DIESE", "NAECHSTE", "WOCHE", "WOCHEN"}};
constexpr RelativePeriod monat{beginOfTheMonthWithMonthShift, endOfTheMonthWithMonthShift,
    {"LETZTEN", "DIESER", "NAECHSTEN", "MONAT", "MONATEN"}};
constexpr RelativePeriod jahr{beginOfTheYearWithYearShift, endOfTheYearWithYearShift,
    {"LETZTES", "DIESES", "NAECHSTES", "JAHR", "JAHREN"}};

// Maps the stored code to its period. Code 0 and every unknown code give nullptr, which callers
// treat as the free period.
const RelativePeriod *relativePeriod(std::int32_t filterZeitraum)
{
    switch (filterZeitraum) {
    case OLFilter::woche:
        return &woche;
    case OLFilter::monat:
        return &monat;
    case OLFilter::jahr:
        return &jahr;
    default:
        return nullptr;
    }
}

// Shift -3 on weeks joins the texts of VOR, "3" and WOCHEN. Shifts -1, 0 and 1 join the last, this
// or next word with the singular, and shifts of 2 and above join IN, the number and the plural.
// Negating in 64 bits keeps the lowest int32 value from overflowing.
QString periodText(const PeriodWords &words, std::int32_t shift)
{
    using Localization::text;
    if (shift < -1)
        return text("VOR") + QString::number(-std::int64_t(shift)) + text(words.einheiten);
    if (shift == -1)
        return text(words.letzte) + text(words.einheit);
    if (shift == 0)
        return text(words.diese) + text(words.einheit);
    if (shift == 1)
        return text(words.naechste) + text(words.einheit);
    return text("IN") + QString::number(shift) + text(words.einheiten);
}

// An absent bound gives the empty text; otherwise the short date and the short time are joined by
// one space.
QString dateAndTimeText(std::optional<Timestamp> t)
{
    if (!t)
        return {};
    return formattedShortDateString(*t) + QLatin1Char(' ') + formattedShortTimestampString(*t);
}

} // namespace

const EntityDescription &OLFilter::description()
{
    return entityDescription;
}

OLFilter::OLFilter()
    : OLEntity(entityDescription)
{
}

// Clears the shared current filter when it is this object, so the views and queries that read it
// never reach a freed filter.
OLFilter::~OLFilter()
{
    if (OLFilterUtil::sharedInstance().filter() == this)
        OLFilterUtil::sharedInstance().setFilter(nullptr);
}

OLAuftraggeber *OLFilter::filterAuftraggeber() const
{
    return related<OLAuftraggeber>(Rel::filterAuftraggeber);
}

void OLFilter::setFilterAuftraggeber(OLAuftraggeber *client)
{
    setToOne(Rel::filterAuftraggeber, client);
}

OLAuftrag *OLFilter::filterAuftrag() const
{
    return related<OLAuftrag>(Rel::filterAuftrag);
}

void OLFilter::setFilterAuftrag(OLAuftrag *job)
{
    setToOne(Rel::filterAuftrag, job);
}

OLAufgabe *OLFilter::filterAufgabe() const
{
    return related<OLAufgabe>(Rel::filterAufgabe);
}

void OLFilter::setFilterAufgabe(OLAufgabe *task)
{
    setToOne(Rel::filterAufgabe, task);
}

QString OLFilter::filterText() const
{
    return text(Own::filterText);
}

void OLFilter::setFilterText(std::optional<QString> value)
{
    setText(Own::filterText, std::move(value));
}

std::optional<Timestamp> OLFilter::filterVon() const
{
    return timestamp(Own::filterVon);
}

void OLFilter::setFilterVon(std::optional<Timestamp> value)
{
    setTimestamp(Own::filterVon, value);
}

std::optional<Timestamp> OLFilter::filterBis() const
{
    return timestamp(Own::filterBis);
}

void OLFilter::setFilterBis(std::optional<Timestamp> value)
{
    setTimestamp(Own::filterBis, value);
}

std::int32_t OLFilter::filterZeitraum() const
{
    return integer(Own::filterZeitraum);
}

void OLFilter::setFilterZeitraum(std::int32_t value)
{
    setInteger(Own::filterZeitraum, value);
}

std::int32_t OLFilter::filterZeitraumShift() const
{
    return integer(Own::filterZeitraumShift);
}

void OLFilter::setFilterZeitraumShift(std::int32_t value)
{
    setInteger(Own::filterZeitraumShift, value);
}

std::optional<Timestamp> OLFilter::sicherungsDatum() const
{
    return timestamp(Own::sicherungsDatum);
}

OLFilter *OLFilter::erstellen(ObjectContext &context)
{
    auto *filter = insert<OLFilter>(context);
    // Stores the free-period code explicitly; it reads the same as an absent code (0), but the
    // attribute is then present.
    filter->setFilterZeitraum(frei);
    return filter;
}

Status OLFilter::loeschen(ObjectContext &context)
{
    context.deleteObject(this);
    return context.save();
}

// Recomputed from Clock::now() on every call, so one filter gives different bounds as time passes:
// code 2 with shift -1 is the begin of the month before the current one.
std::optional<Timestamp> OLFilter::filterZeitraumVon() const
{
    if (const RelativePeriod *period = relativePeriod(filterZeitraum()))
        return period->begin(Clock::now(), filterZeitraumShift());
    return filterVon();
}

std::optional<Timestamp> OLFilter::filterZeitraumBis() const
{
    if (const RelativePeriod *period = relativePeriod(filterZeitraum()))
        return period->end(Clock::now(), filterZeitraumShift());
    return filterBis();
}

// For a relative period the Von and Bis texts are the same phrase, since both come from the same
// words and shift.
QString OLFilter::filterZeitraumVonString() const
{
    if (const RelativePeriod *period = relativePeriod(filterZeitraum()))
        return periodText(period->words, filterZeitraumShift());
    return dateAndTimeText(filterVon());
}

QString OLFilter::filterZeitraumBisString() const
{
    if (const RelativePeriod *period = relativePeriod(filterZeitraum()))
        return periodText(period->words, filterZeitraumShift());
    return dateAndTimeText(filterBis());
}

// These four keys are derived, not stored, so they are answered here; an absent bound becomes an
// empty Value, and every other key goes to the inherited lookup.
Value OLFilter::value(std::string_view key) const
{
    if (key == "filterZeitraumVon")
        return valueOf(filterZeitraumVon());
    if (key == "filterZeitraumBis")
        return valueOf(filterZeitraumBis());
    if (key == "filterZeitraumVonString")
        return filterZeitraumVonString();
    if (key == "filterZeitraumBisString")
        return filterZeitraumBisString();
    return OLEntity::value(key);
}
