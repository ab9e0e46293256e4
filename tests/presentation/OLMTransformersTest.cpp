#include "presentation/OLMTransformers.h"
#include "model/ModelBuilders.h"
#include "presentation/OLMStyleUtil.h"

#include <QTemporaryDir>

namespace {

class OLMTransformersTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        const Timestamp start = Timestamp::fromSecondsSinceEpoch(1'700'000'000);
        job_ = job(QStringLiteral("Website"));
        job_->setStundensatz(Decimal::fromInt(60));
        finished_ = record(job_, nullptr, start, start.addingSeconds(5'400));
        running_ = record(job_, nullptr, start);
        Clock::fix(start.addingSeconds(600));
    }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    OLAuftrag *job_ = nullptr;
    OLEintrag *finished_ = nullptr;
    OLEintrag *running_ = nullptr;
};

TEST_F(OLMTransformersTest, DurationAndRevenueFollowTheTimeFormatAtEveryConversion)
{
    EXPECT_EQ(OLMTransformers::duration(*finished_, settings), QStringLiteral("01h 30m"));
    EXPECT_EQ(OLMTransformers::revenue(*finished_, settings), QStringLiteral("90.00"));
    settings.setZeitFormatDezimal(true);
    EXPECT_EQ(OLMTransformers::duration(*finished_, settings), QStringLiteral("1.50h"));
    EXPECT_EQ(OLMTransformers::revenue(*finished_, settings), QStringLiteral("90.00"));
}

// The budget icon of a record's level: red below 50 % of the budget left, yellow from 50 % to below
// 75 %, green from 75 %, the faint normal colour without a budget; the named colours of the set, or
// their fixed components when the set lacks them.
TEST_F(OLMTransformersTest, BudgetIconsFollowTheShareOfTheBudgetLeft)
{
    const ColorSet empty = ColorSet::fromJson("{}");
    OLMStyleUtil bare(empty, settings);
    OLMStyleUtil shipped(ColorSet::shipped(), settings);
    const QColor normal = QColor::fromRgbF(0, 0, 0, 0.25f);
    const struct {
        const char *name;
        std::optional<int> budgetHours; // 1.5 hours of it are used
        QColor bare;
        QColor shipped;
    } cases[] = {
        {"no budget", std::nullopt, normal, normal},
        {"85 % left", 10, QColor(70, 195, 50), QColor(0x3a, 0x9a, 0x2e)},
        {"75 % left", 6, QColor(70, 195, 50), QColor(0x3a, 0x9a, 0x2e)},
        {"70 % left", 5, QColor(255, 190, 0), QColor(0xd6, 0x9a, 0x00)},
        {"50 % left", 3, QColor(255, 190, 0), QColor(0xd6, 0x9a, 0x00)},
        {"25 % left", 2, QColor(235, 10, 0), QColor(0xd3, 0x28, 0x1c)},
    };
    running_->setStopZeit(running_->startZeit()); // the job's hours are the finished record's alone
    job_->setBudgetTyp(1); // hours
    for (const auto &c : cases) {
        job_->setBudget(c.budgetHours ? std::optional(Decimal::fromInt(*c.budgetHours)) : std::nullopt);
        EXPECT_EQ(OLMTransformers::budgetIconColor(*finished_, BudgetEbene::auftrag, bare), c.bare) << c.name;
        EXPECT_EQ(OLMTransformers::budgetIconColor(*finished_, BudgetEbene::auftrag, shipped), c.shipped)
            << c.name;
    }
}

} // namespace
