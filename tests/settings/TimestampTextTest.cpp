/*
 * Checks that formattedShortTimestampString reads the shared 24-hour setting and the current
 * UserLocale at every call. It uses one fixed instant and switches both settings between cases.
 */
#include "settings/TimestampText.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "util/UserLocale.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

class TimestampTextTest : public testing::Test {
protected:
    void TearDown() override
    {
        // Both settings are process-wide, so they are set back to 12-hour and en_US here, and
        // later tests never see this test's last case.
        OLBenutzerEinstellungen::sharedInstance().setZeitFormat24h(false);
        UserLocale::set(QStringLiteral("en_US"));
    }
};

TEST_F(TimestampTextTest, FollowsTheTwentyFourHourSettingAtEachCall)
{
    // 14:07 in Berlin, where the tests run.
    const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 30), QTimeZone("Europe/Berlin"));
    // The timestamp is an absolute instant, so the expected clock times hold only when the local
    // time zone matches the one it was built in.
    const Timestamp t = Timestamp::fromMillisecondsSinceEpoch(double(afternoon.toMSecsSinceEpoch()));
    const struct {
        const char *locale;
        bool zeitFormat24h;
        const char *expected;
    } cases[] = {
        {"en_US", true, "14:07"},
        {"en_US", false, "2:07\u202fPM"},
        {"en_US", true, "14:07"},
        {"de_DE", false, "14:07"},
    };
    OLBenutzerEinstellungen &settings = OLBenutzerEinstellungen::sharedInstance();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << ' ' << c.zeitFormat24h);
        UserLocale::set(QString::fromLatin1(c.locale));
        settings.setZeitFormat24h(c.zeitFormat24h);

        // The third case repeats the first after a 12-hour case, which would fail if the format
        // had been kept from an earlier call. The de_DE case gives 24-hour text although the flag
        // is off, so the locale's own form applies then. The en_US 12-hour text has a narrow
        // no-break space before PM.
        EXPECT_EQ(formattedShortTimestampString(t), QString::fromUtf8(c.expected));
    }
}

} // namespace
