#include "presentation/OLMStyleUtil.h"
#include "model/ModelBuilders.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

class OLMStyleUtilTest : public ModelTest {
protected:
    QColor named(const char *name) const
    {
        return ColorSet::shipped().color(name, Appearance::light).value();
    }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    const ColorSet empty = ColorSet::fromJson("{}");
    OLMStyleUtil shipped{ColorSet::shipped(), settings};
    OLMStyleUtil bare{empty, settings};
};

TEST_F(OLMStyleUtilTest, SchemesPickTheirNamedColoursAndFallBackWithoutThem)
{
    const struct {
        int code;
        const char *background;
        QColor backgroundFallback;
        const char *accent;
        QColor accentFallback;
    } schemes[] = {
        {2, "grau2", rgb(80, 80, 80), "rot3", rgb(235, 10, 0)},
        {3, "grau3", rgb(165, 165, 165), "rot3", rgb(235, 10, 0)},
        {4, "grau4", rgb(225, 225, 225), "rot3", rgb(235, 10, 0)},
        {13, "blau3", rgb(0, 160, 230), "blau3", rgb(0, 160, 230)},
        {23, "gelb3", rgb(255, 190, 0), "gelb3", rgb(255, 190, 0)},
        {33, "gruen3", rgb(70, 195, 50), "gruen3", rgb(70, 195, 50)},
        {43, "rot3", rgb(235, 10, 0), "rot3", rgb(235, 10, 0)},
        {53, "orange3", rgb(255, 115, 0), "rot3", rgb(235, 10, 0)},
        {63, "lila3", rgb(170, 10, 150), "blau3", rgb(0, 160, 230)},
        // Codes no button gives: red, with the grey as its fallback, and the accent equal to it.
        {0, "rot3", rgb(165, 165, 165), "rot3", rgb(165, 165, 165)},
        {7, "rot3", rgb(165, 165, 165), "rot3", rgb(165, 165, 165)},
    };
    for (const auto &scheme : schemes) {
        settings.setBackgroundColor(scheme.code);
        EXPECT_EQ(shipped.backgroundColorApp(), named(scheme.background)) << "code " << scheme.code;
        EXPECT_EQ(shipped.textColorMarkiert(), named(scheme.accent)) << "code " << scheme.code;
        EXPECT_EQ(bare.backgroundColorApp(), scheme.backgroundFallback) << "code " << scheme.code;
        EXPECT_EQ(bare.textColorMarkiert(), scheme.accentFallback) << "code " << scheme.code;
    }
}

TEST_F(OLMStyleUtilTest, ASetWithoutOneColourFallsBackForThatColourOnly)
{
    const ColorSet withoutYellow
        = ColorSet::fromJson(R"({"gelb3": {"light": "nonsense"}, "rot3": {"light": "#102030"}})");
    OLMStyleUtil style(withoutYellow, settings);
    EXPECT_EQ(style.iconColorGelb(), rgb(255, 190, 0));
    EXPECT_EQ(style.iconColorRot(), rgb(0x10, 0x20, 0x30));
    EXPECT_EQ(style.iconColorGruen(), rgb(70, 195, 50));
    settings.setBackgroundColor(23);
    EXPECT_EQ(style.backgroundColorApp(), rgb(255, 190, 0));
    EXPECT_EQ(style.textColorMarkiert(), rgb(255, 190, 0));
    EXPECT_FALSE(style.named("gelb3")) << "plain accessors have no fallback";
    EXPECT_FALSE(style.weiss());
}

TEST_F(OLMStyleUtilTest, TextColoursOfObjects)
{
    settings.setBackgroundColor(63);
    OLAuftrag *plain = job("plain");
    OLAuftrag *archived = job("archived");
    archived->setArchiviert(true);
    OLAuftrag *marked = job("marked");
    marked->setMarkiert(true);
    OLAuftrag *both = job("both");
    both->setArchiviert(true);
    both->setMarkiert(true);
    EXPECT_EQ(shipped.textColorFor(*plain), shipped.textColorNormal());
    EXPECT_EQ(shipped.textColorFor(*archived), shipped.textColorArchiviert());
    EXPECT_EQ(shipped.textColorFor(*marked), named("blau3"));
    EXPECT_EQ(shipped.textColorFor(*both), named("blau3")) << "marked wins over archived";
    EXPECT_EQ(bare.textColorNormal(), QColor(Qt::black));
    EXPECT_EQ(bare.textColorArchiviert(), QColor::fromRgbF(0.65f, 0.65f, 0.65f));
}

TEST_F(OLMStyleUtilTest, TheDarkAppearanceHasReadableTextAndIcons)
{
    QPalette dark;
    dark.setColor(QPalette::Window, rgb(30, 30, 30));
    dark.setColor(QPalette::WindowText, rgb(230, 230, 230));
    EXPECT_EQ(appearanceOf(dark), Appearance::dark);
    EXPECT_EQ(appearanceOf(QPalette(rgb(240, 240, 240))), Appearance::light);

    const QColor window = dark.color(QPalette::Window);
    for (OLMStyleUtil *style : {&shipped, &bare}) {
        style->setAppearance(Appearance::dark);
        EXPECT_GT(style->textColorNormal().lightness() - window.lightness(), 150);
        EXPECT_GT(style->textColorArchiviert().lightness() - window.lightness(), 60);
        EXPECT_GT(style->iconColorNormal().lightness(), window.lightness());
    }
}

TEST_F(OLMStyleUtilTest, BudgetIconStatesBecomeTheIconColours)
{
    EXPECT_EQ(shipped.budgetIconColor(BudgetIconColor::gruen), shipped.iconColorGruen());
    EXPECT_EQ(shipped.budgetIconColor(BudgetIconColor::gelb), shipped.iconColorGelb());
    EXPECT_EQ(shipped.budgetIconColor(BudgetIconColor::rot), shipped.iconColorRot());
    EXPECT_EQ(shipped.budgetIconColor(BudgetIconColor::normal), QColor::fromRgbF(0, 0, 0, 0.25f));
    settings.setBackgroundColor(13);
    EXPECT_EQ(shipped.iconColorRot(), named("rot3")) << "icon colours ignore the scheme";
}

// CIE76 distance in Lab: about 2.3 is the smallest difference one notices side by side.
double distance(const QColor &a, const QColor &b)
{
    auto lab = [](const QColor &c) {
        auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const double r = linear(c.redF()), g = linear(c.greenF()), bl = linear(c.blueF());
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

TEST_F(OLMStyleUtilTest, ChartPalettesStayDistinguishable)
{
    using Hue = OLMStyleUtil::Hue;
    // The two charts' palettes in their order: six shades of five hues, and seven of five others.
    const struct {
        const char *chart;
        std::vector<Hue> hues;
        int shades;
    } palettes[] = {
        {"bar chart", {Hue::red, Hue::yellow, Hue::green, Hue::cyan, Hue::blue}, 6},
        {"pie chart", {Hue::green, Hue::blue, Hue::red, Hue::cyan, Hue::yellow}, 7},
    };
    for (const auto &palette : palettes) {
        std::vector<QColor> colors;
        for (Hue hue : palette.hues)
            for (int shade = 1; shade <= palette.shades; ++shade)
                colors.push_back(shipped.shade(hue, shade).value());
        for (std::size_t i = 0; i < colors.size(); ++i)
            for (std::size_t j = i + 1; j < colors.size(); ++j)
                EXPECT_GT(distance(colors[i], colors[j]), 8.0)
                    << palette.chart << ": " << colors[i].name().toStdString() << " and "
                    << colors[j].name().toStdString();
    }
    EXPECT_FALSE(shipped.shade(Hue::red, 8));
}

} // namespace
