/*
 * Tests the colours OLMStyleUtil hands out, each read once from the shipped colour set and once
 * from a set built from an empty JSON object. The empty set's lookups fail, so the fixed fallback
 * components show. Both styles share one settings object, so a setBackgroundColor call changes the
 * scheme both of them read. The settings file lives in a fresh temporary folder. The tests cover
 * background and accent per scheme code, a set missing single entries, text colours of jobs by
 * their flags, the dark appearance, budget icon colours, and whether chart shades stay apart by a
 * CIE76 measure.
 */
#include "presentation/OLMStyleUtil.h"
#include "model/ModelBuilders.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

// Builds an opaque colour from 0–255 components, the form in which the fallbacks are compared.
QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

class OLMStyleUtilTest : public ModelTest {
protected:
    // Looks a name up in the shipped set for the light appearance; value() assumes the name is
    // present.
    QColor named(const char *name) const
    {
        return ColorSet::shipped().color(name, Appearance::light).value();
    }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    const ColorSet empty = ColorSet::fromJson("{}");
    OLMStyleUtil shipped{ColorSet::shipped(), settings};
    // Reads the same settings as shipped, so the two styles differ only in their colour set.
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
    // Settings change before each read, so both styles must pick up the scheme code on each call,
    // not only when they were built.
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
    // An entry whose value does not parse counts as missing. Yellow therefore falls back to 255,
    // 190, 0, the given red is used as written, and the absent green falls back too.
    const ColorSet withoutYellow
        = ColorSet::fromJson(R"({"gelb3": {"light": "nonsense"}, "rot3": {"light": "#102030"}})");
    OLMStyleUtil style(withoutYellow, settings);
    EXPECT_EQ(style.iconColorGelb(), rgb(255, 190, 0));
    EXPECT_EQ(style.iconColorRot(), rgb(0x10, 0x20, 0x30));
    EXPECT_EQ(style.iconColorGruen(), rgb(70, 195, 50));
    settings.setBackgroundColor(23);
    // Code 23 takes yellow for both background and accent, so both land on the fixed yellow here.
    EXPECT_EQ(style.backgroundColorApp(), rgb(255, 190, 0));
    EXPECT_EQ(style.textColorMarkiert(), rgb(255, 190, 0));
    // named() and weiss() give nothing when the set lacks the entry, instead of substituting a
    // colour.
    EXPECT_FALSE(style.named("gelb3")) << "plain accessors have no fallback";
    EXPECT_FALSE(style.weiss());
    EXPECT_EQ(shipped.weiss(), QColor(Qt::white));
}

// Marked wins over archived: the accent of the scheme (blue for lilac), else the archived grey, else
// the normal text colour; each from the set, or its fixed components without it.
TEST_F(OLMStyleUtilTest, TextColoursOfObjects)
{
    // Code 63, whose accent in the scheme table is blue, so the marked job's colour shows the
    // scheme at work.
    settings.setBackgroundColor(63);
    OLAuftrag *plain = job("plain");
    OLAuftrag *archived = job("archived");
    archived->setArchiviert(true);
    OLAuftrag *marked = job("marked");
    marked->setMarkiert(true);
    OLAuftrag *both = job("both");
    both->setArchiviert(true);
    both->setMarkiert(true);
    const struct {
        OLAuftrag *object;
        QColor shipped;
        // Expected with the empty set; the archived grey there is built from float components of
        // 0.65.
        QColor bare;
    } cases[] = {
        {plain, QColor(0x1d, 0x1d, 0x1f), QColor(Qt::black)},
        {archived, QColor(0x9a, 0x9a, 0x9e), QColor::fromRgbF(0.65f, 0.65f, 0.65f)},
        {marked, QColor(0x0a, 0x84, 0xc6), rgb(0, 160, 230)},
        {both, QColor(0x0a, 0x84, 0xc6), rgb(0, 160, 230)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shipped.textColorFor(*c.object), c.shipped) << c.object->name().toStdString();
        EXPECT_EQ(bare.textColorFor(*c.object), c.bare) << c.object->name().toStdString();
    }
}

TEST_F(OLMStyleUtilTest, TheDarkAppearanceHasReadableTextAndIcons)
{
    // A dark window with light text, which appearanceOf classifies as dark; a palette built from
    // one light colour classifies as light.
    QPalette dark;
    dark.setColor(QPalette::Window, rgb(30, 30, 30));
    dark.setColor(QPalette::WindowText, rgb(230, 230, 230));
    EXPECT_EQ(appearanceOf(dark), Appearance::dark);
    EXPECT_EQ(appearanceOf(QPalette(rgb(240, 240, 240))), Appearance::light);

    const QColor window = dark.color(QPalette::Window);
    for (OLMStyleUtil *style : {&shipped, &bare}) {
        // The thresholds are measured against the window's lightness of 30. Text must exceed 180
        // and archived text 90, for either set.
        style->setAppearance(Appearance::dark);
        EXPECT_GT(style->textColorNormal().lightness() - window.lightness(), 150);
        EXPECT_GT(style->textColorArchiviert().lightness() - window.lightness(), 60);
        // The normal icon colour only needs to be lighter than the window.
        EXPECT_GT(style->iconColorNormal().lightness(), window.lightness());
    }
}

// The icon colours ignore the scheme: green, yellow and red of the set or their fixed components,
// the normal one black at a quarter's strength. The five budget icons of a row: green for 100 and
// 75 % left, yellow for 50 %, red for 25 and 0 %.
TEST_F(OLMStyleUtilTest, BudgetIconsTakeTheFixedIconColours)
{
    const QColor green(0x3a, 0x9a, 0x2e), yellow(0xd6, 0x9a, 0x00), red(0xd3, 0x28, 0x1c);
    const QColor greenFallback(70, 195, 50), yellowFallback(255, 190, 0), redFallback(235, 10, 0);
    // Black at alpha 0.25, expected alike from both styles.
    const QColor faint = QColor::fromRgbF(0, 0, 0, 0.25f);
    // A scheme code is set only to show that the icon colours do not follow it.
    settings.setBackgroundColor(13);
    const struct {
        BudgetIconColor state;
        QColor shipped;
        QColor bare;
    } states[] = {
        {BudgetIconColor::gruen, green, greenFallback},
        {BudgetIconColor::gelb, yellow, yellowFallback},
        {BudgetIconColor::rot, red, redFallback},
        {BudgetIconColor::normal, faint, faint},
    };
    for (const auto &c : states) {
        EXPECT_EQ(shipped.budgetIconColor(c.state), c.shipped) << int(c.state);
        EXPECT_EQ(bare.budgetIconColor(c.state), c.bare) << int(c.state);
    }
    using Step = RowViewSizes::BudgetStep;
    // The step colours reuse the expected icon colours above, so a step must agree with the icon
    // state of the same colour.
    const struct {
        Step step;
        QColor shipped;
        QColor bare;
    } steps[] = {
        {Step::percent100, green, greenFallback},
        {Step::percent75, green, greenFallback},
        {Step::percent50, yellow, yellowFallback},
        {Step::percent25, red, redFallback},
        {Step::percent0, red, redFallback},
    };
    for (const auto &c : steps) {
        EXPECT_EQ(shipped.budgetStepColor(c.step), c.shipped) << int(c.step);
        EXPECT_EQ(bare.budgetStepColor(c.step), c.bare) << int(c.step);
    }
}

// CIE76 distance in Lab: about 2.3 is the smallest difference one notices side by side.
double distance(const QColor &a, const QColor &b)
{
    // Converts a colour from sRGB to CIE Lab with a D65 white point.
    auto lab = [](const QColor &c) {
        // Undoes the sRGB transfer curve: a straight division up to 0.04045, a 2.4 power above it.
        auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const double r = linear(c.redF()), g = linear(c.greenF()), bl = linear(c.blueF());
        // Rows of the sRGB-to-XYZ matrix. X and Z are divided by the white point's values so that
        // white maps to 1 on each axis; Y's white value is already 1.
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        // Cube root above the threshold and a linear segment below it. Black gives f = 16/116 and
        // so L = 0; white gives L = 100.
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto p = lab(a), q = lab(b);
    // Euclidean distance in Lab; black against white comes to about 100.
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
    // For each chart, every pair of its colours must differ by more than 8, well above the
    // smallest noticeable step.
    for (const auto &palette : palettes) {
        std::vector<QColor> colors;
        // value() requires each hue to have every shade up to the palette's count, which is seven
        // for the pie chart.
        for (Hue hue : palette.hues)
            for (int shade = 1; shade <= palette.shades; ++shade)
                colors.push_back(shipped.shade(hue, shade).value());
        // That makes 30 × 29 / 2 = 435 pairs for the bar chart and 35 × 34 / 2 = 595 for the pie
        // chart.
        for (std::size_t i = 0; i < colors.size(); ++i)
            for (std::size_t j = i + 1; j < colors.size(); ++j)
                EXPECT_GT(distance(colors[i], colors[j]), 8.0)
                    << palette.chart << ": " << colors[i].name().toStdString() << " and "
                    << colors[j].name().toStdString();
    }
    // Shades end at seven, so asking for an eighth gives nothing.
    EXPECT_FALSE(shipped.shade(Hue::red, 8));
}

} // namespace
