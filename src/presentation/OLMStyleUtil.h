#pragma once

#include "model/OLBudget.h"
#include "presentation/ColorSet.h"
#include "presentation/RowViewSizes.h"

#include <QColor>

#include <optional>
#include <string_view>

class OLBenutzerEinstellungen;
class OLBillableEntity;

// The colours of the views: the named colours of the shipped set, the colours of the app colour
// scheme chosen by the setting "backgroundColor", and the text and icon colours. The scheme colours
// read the setting on every call, so a new app colour takes effect at the next call.
class OLMStyleUtil {
public:
    OLMStyleUtil(const ColorSet &colors, const OLBenutzerEinstellungen &settings,
        Appearance appearance = Appearance::light);

    void setAppearance(Appearance appearance) { appearance_ = appearance; }
    Appearance appearance() const { return appearance_; }

    // A colour of the set by its name ("grau3", "red04"); no colour when the set lacks it.
    std::optional<QColor> named(std::string_view name) const;
    std::optional<QColor> weiss() const { return named("white"); }

    // The shades 1 (darkest) to 7 of the chart hues ("red01" ... "yellow07").
    enum class Hue { red, yellow, green, cyan, blue };
    std::optional<QColor> shade(Hue hue, int number) const;

    // The app background (the button bar, the views' button groups) and the accent text colour
    // (marked objects) of the chosen scheme; each falls back to fixed components when the set
    // lacks its named colour.
    QColor backgroundColorApp() const;
    QColor textColorMarkiert() const;
    // The app background of any code, as the colour buttons show their schemes.
    QColor backgroundColorApp(int code) const;

    QColor textColorNormal() const;
    QColor textColorArchiviert() const;
    QColor iconColorNormal() const;
    QColor iconColorGruen() const;
    QColor iconColorGelb() const;
    QColor iconColorRot() const;

    // The text colour of a client, job, task or record in a list: the accent when marked (even
    // when archived), else the archived colour when archived, else the normal colour.
    QColor textColorFor(const OLBillableEntity &object) const;
    QColor budgetIconColor(BudgetIconColor state) const;
    // The fixed colour of each of a row's five budget icons.
    QColor budgetStepColor(RowViewSizes::BudgetStep step) const;

private:
    QColor namedOr(std::string_view name, QColor fallback) const;

    const ColorSet &colors_;
    const OLBenutzerEinstellungen &settings_;
    Appearance appearance_;
};
