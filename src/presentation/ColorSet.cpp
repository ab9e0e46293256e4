/*
 * Reads named colours with a light and an optional dark variant from JSON, and picks the variant
 * by an appearance judged from the desktop palette's lightness.
 */
#include "presentation/ColorSet.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

Appearance appearanceOf(const QPalette &palette)
{
    // Dark when the window is darker than its text, say window lightness 40 against text 220;
    // equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness()
        ? Appearance::dark
        : Appearance::light;
}

const ColorSet &ColorSet::shipped()
{
    // Built once on first use; an unreadable resource gives an empty set, in which every name
    // reads as no colour.
    static const ColorSet set = [] {
        QFile file(QStringLiteral(":/colors/colorset.json"));
        return fromJson(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }();
    return set;
}

ColorSet ColorSet::fromJson(const QByteArray &json)
{
    ColorSet set;
    const QJsonObject entries = QJsonDocument::fromJson(json).object();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject variants = it.value().toObject();
        const QColor light = QColor::fromString(variants.value(QStringLiteral("light")).toString());
        // A name needs a valid light colour to enter the set; a dark value that does not parse
        // counts as absent.
        if (!light.isValid())
            continue;
        std::optional<QColor> dark;
        if (const QColor read = QColor::fromString(variants.value(QStringLiteral("dark")).toString());
            read.isValid())
            dark = read;
        set.colors_.emplace(it.key().toStdString(), Variants{light, dark});
    }
    return set;
}

std::optional<QColor> ColorSet::color(std::string_view name, Appearance appearance) const
{
    const auto found = colors_.find(name);
    if (found == colors_.end())
        return std::nullopt;
    if (appearance == Appearance::dark && found->second.dark)
        return found->second.dark;
    return found->second.light;
}
