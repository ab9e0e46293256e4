/*
 * Resolves view colours from the named colour set for the current appearance, substituting fixed
 * components when a name is missing. The app scheme comes from the settings' integer code, looked
 * up in a table that pairs each code with a background name and an accent name. A code outside the
 * table uses unknownCodeBackground, and its accent is that same background. Text and icon colours
 * choose by appearance_, which setAppearance changes for all later calls.
 */
#include "presentation/OLMStyleUtil.h"

#include "model/OLBillableEntity.h"
#include "settings/OLBenutzerEinstellungen.h"

#include <array>
#include <cstdio>

namespace {

struct NamedWithFallback {
    const char *name;
    QColor fallback;
};

// The colours of each app colour code: the app background, then the accent text colour.
struct Scheme {
    int code;
    NamedWithFallback background;
    NamedWithFallback accent;
};

const QColor fallbackRed(235, 10, 0);
const QColor fallbackBlue(0, 160, 230);
const QColor fallbackYellow(255, 190, 0);
const QColor fallbackGreen(70, 195, 50);

// schemeFor scans this table in order, so a repeated code would take its first row.
const std::array<Scheme, 9> schemes{{
    {2, {"grau2", QColor(80, 80, 80)}, {"rot3", fallbackRed}},
    {3, {"grau3", QColor(165, 165, 165)}, {"rot3", fallbackRed}},
    {4, {"grau4", QColor(225, 225, 225)}, {"rot3", fallbackRed}},
    {13, {"blau3", fallbackBlue}, {"blau3", fallbackBlue}},
    {23, {"gelb3", fallbackYellow}, {"gelb3", fallbackYellow}},
    {33, {"gruen3", fallbackGreen}, {"gruen3", fallbackGreen}},
    {43, {"rot3", fallbackRed}, {"rot3", fallbackRed}},
    {53, {"orange3", QColor(255, 115, 0)}, {"rot3", fallbackRed}},
    {63, {"lila3", QColor(170, 10, 150)}, {"blau3", fallbackBlue}},
}};

// A code that no button gives: red from the set, but grey when the set has no red.
const NamedWithFallback unknownCodeBackground{"rot3", QColor(165, 165, 165)};

const Scheme *schemeFor(int code)
{
    for (const Scheme &scheme : schemes)
        if (scheme.code == code)
            return &scheme;
    return nullptr;
}

} // namespace

OLMStyleUtil::OLMStyleUtil(
    const ColorSet &colors, const OLBenutzerEinstellungen &settings, Appearance appearance)
    : colors_(colors)
    , settings_(settings)
    , appearance_(appearance)
{
}

std::optional<QColor> OLMStyleUtil::named(std::string_view name) const
{
    return colors_.color(name, appearance_);
}

std::optional<QColor> OLMStyleUtil::shade(Hue hue, int number) const
{
    // Indexed by the Hue value, so this order must match the enum.
    static constexpr std::array<const char *, 5> hueNames{"red", "yellow", "green", "cyan", "blue"};
    // Outside 1 to 7 there is no name to build, and the caller gets no colour.
    if (number < 1 || number > 7)
        return std::nullopt;
    char name[16];
    // %02d zero-pads, so Hue::cyan with 4 gives "cyan04". The longest name, "yellow07", fits the
    // buffer.
    std::snprintf(name, sizeof name, "%s%02d", hueNames[std::size_t(hue)], number);
    return named(name);
}

QColor OLMStyleUtil::backgroundColorApp() const
{
    return backgroundColorApp(settings_.backgroundColor());
}

QColor OLMStyleUtil::backgroundColorApp(int code) const
{
    const Scheme *scheme = schemeFor(code);
    const NamedWithFallback &background = scheme ? scheme->background : unknownCodeBackground;
    return namedOr(background.name, background.fallback);
}

QColor OLMStyleUtil::textColorMarkiert() const
{
    const Scheme *scheme = schemeFor(settings_.backgroundColor());
    // An unknown code has no accent of its own, so marked text takes the fallback background.
    if (!scheme)
        return backgroundColorApp();
    return namedOr(scheme->accent.name, scheme->accent.fallback);
}

QColor OLMStyleUtil::textColorNormal() const
{
    // The fallback follows the appearance: white on dark, black on light.
    return namedOr("fontColorForNormalItems", appearance_ == Appearance::dark ? Qt::white : Qt::black);
}

QColor OLMStyleUtil::textColorArchiviert() const
{
    return namedOr("fontColorForArchivedItems", QColor::fromRgbF(0.65f, 0.65f, 0.65f));
}

QColor OLMStyleUtil::iconColorNormal() const
{
    // A quarter of the text's strength, on either background.
    return appearance_ == Appearance::dark ? QColor::fromRgbF(1, 1, 1, 0.25f)
                                           : QColor::fromRgbF(0, 0, 0, 0.25f);
}

QColor OLMStyleUtil::iconColorGruen() const
{
    return namedOr("gruen3", fallbackGreen);
}

QColor OLMStyleUtil::iconColorGelb() const
{
    return namedOr("gelb3", fallbackYellow);
}

QColor OLMStyleUtil::iconColorRot() const
{
    return namedOr("rot3", fallbackRed);
}

QColor OLMStyleUtil::textColorFor(const OLBillableEntity &object) const
{
    if (object.getMarkiert())
        return textColorMarkiert();
    return object.getArchiviert() ? textColorArchiviert() : textColorNormal();
}

QColor OLMStyleUtil::budgetIconColor(BudgetIconColor state) const
{
    // normal, and any value outside the listed enumerators, leaves the switch and gets the plain
    // icon colour.
    switch (state) {
    case BudgetIconColor::rot:
        return iconColorRot();
    case BudgetIconColor::gelb:
        return iconColorGelb();
    case BudgetIconColor::gruen:
        return iconColorGruen();
    case BudgetIconColor::normal:
        break;
    }
    return iconColorNormal();
}

QColor OLMStyleUtil::budgetStepColor(RowViewSizes::BudgetStep step) const
{
    using Step = RowViewSizes::BudgetStep;
    // percent100 and percent75 are green, percent50 is yellow, and every other step is red.
    if (step == Step::percent100 || step == Step::percent75)
        return iconColorGruen();
    return step == Step::percent50 ? iconColorGelb() : iconColorRot();
}

QColor OLMStyleUtil::namedOr(std::string_view name, QColor fallback) const
{
    // Every fallback path in this file goes through here, so a missing name never yields an empty
    // colour.
    return named(name).value_or(fallback);
}
