#include "SyncComputers.h"

#include <algorithm>

namespace {

constexpr std::int64_t day = 24 * 60 * 60 * 1000;

bool anyWithCode(const SyncReport &report, int code)
{
    return std::any_of(report.skipped.begin(), report.skipped.end(),
        [code](const Error &skipped) { return skipped.code == code; });
}

// A file is quarantined only when it is stamped far ahead of this computer's clock and of every
// other computer's changes, and the report names the computer whose clock seems wrong. Three
// computers: the laptop and the desktop each write a file, the third takes them in.
TEST(ClockSkewTest, OnlyAClockAheadOfEveryOtherIsQuarantinedAndItIsNamed)
{
    const std::int64_t now = 1'765'612'800'000;
    const struct {
        const char *name;
        std::int64_t laptopOffset;
        std::int64_t thirdOffset;
        bool laptopQuarantined;
        bool thirdBehind;
    } rows[] = {
        {"this computer's clock a year behind", 0, -365 * day, false, true},
        {"the laptop's clock ten days ahead", 10 * day, 0, true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Computer laptop{now + row.laptopOffset};
        Computer desktop{now};
        Computer third{now + row.thirdOffset};
        for (Computer *computer : {&laptop, &desktop, &third})
            computer->attach();
        laptop.insert<OLAuftraggeber>()->setName(QStringLiteral("From the laptop"));
        laptop.save();
        desktop.insert<OLAuftraggeber>()->setName(QStringLiteral("From the desktop"));
        desktop.save();
        third.receiveAll(laptop);
        third.receiveAll(desktop);

        const SyncReport report = third.merge();
        const bool quarantined
            = std::any_of(report.skipped.begin(), report.skipped.end(), [&](const Error &skipped) {
                  return skipped.code == SyncErrors::FarFuture
                      && skipped.message.contains(
                          QStringLiteral("clock of computer ") + laptop.engine.device());
              });
        EXPECT_EQ(quarantined, row.laptopQuarantined);
        EXPECT_EQ(anyWithCode(report, SyncErrors::FarFuture), row.laptopQuarantined);
        EXPECT_EQ(anyWithCode(report, SyncErrors::ClockBehind), row.thirdBehind);
        EXPECT_EQ(third.context->count(OLAuftraggeber::entityName), row.laptopQuarantined ? 1u : 2u);
        EXPECT_TRUE(third.merge().skipped.empty()); // told once
    }
}

} // namespace
