#include "helper/HelperTray.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// The one drawing in one colour, as a template image is shown: light on a dark panel, dark on a
// light one, its background left clear for the panel.
TEST(HelperTray, TheIconIsTheDrawingInTheColourForThePanel)
{
    struct Case {
        bool darkPanel;
        bool lightGlyph;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.darkPanel ? "dark panel" : "light panel");
        const QImage image = HelperTray::iconFor(c.darkPanel)
                                 .pixmap(22, 22)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(22, 22));
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() < 128)
                    continue;
                ++drawn;
                EXPECT_EQ(pixel.lightness() > 128, c.lightGlyph) << x << "," << y;
            }
        EXPECT_GT(drawn, 22 * 22 / 8) << "the drawing is missing";
        EXPECT_LT(drawn, 22 * 22 / 2) << "no clear background";
        EXPECT_EQ(image.pixelColor(0, 21).alpha(), 0);
    }
}

} // namespace
