#pragma once

#include <QByteArray>
#include <QColor>
#include <QPalette>

#include <map>
#include <optional>
#include <string>
#include <string_view>

// Light text on a dark window, or the other way round: which of a named colour's two variants the
// views use. Followed from the palette the desktop gives, so a dark desktop gets dark-fit colours.
enum class Appearance { light, dark };

Appearance appearanceOf(const QPalette &palette);

// The named colours the program ships (":/colors/colorset.json"): each name has a colour for the
// light appearance and optionally one for the dark; a name without a dark variant uses its light
// colour there. A name the set lacks reads as no colour.
class ColorSet {
public:
    // The set compiled into the program, read once.
    static const ColorSet &shipped();
    // {"name": {"light": "#rrggbb", "dark": "#rrggbb"}, ...}; entries that do not read are left out.
    static ColorSet fromJson(const QByteArray &json);

    std::optional<QColor> color(std::string_view name, Appearance appearance) const;

private:
    struct Variants {
        QColor light;
        std::optional<QColor> dark;
    };
    std::map<std::string, Variants, std::less<>> colors_;
};
