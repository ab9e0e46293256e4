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

TEST_F(OLMTransformersTest, StopTimeIsOneForFinishedRecordsOnly)
{
    EXPECT_EQ(OLMTransformers::stopzeitBool(*finished_), 1);
    EXPECT_EQ(OLMTransformers::stopzeitBool(*running_), 0);
}

TEST_F(OLMTransformersTest, BudgetIconsTakeTheIconColours)
{
    OLMStyleUtil style(ColorSet::shipped(), settings);
    EXPECT_EQ(
        OLMTransformers::budgetIconColor(*finished_, BudgetEbene::auftrag, style), style.iconColorNormal())
        << "no budget";
    job_->setBudget(Decimal::fromInt(10)); // hours; 1.5 of 10 used
    job_->setBudgetTyp(1);
    EXPECT_EQ(
        OLMTransformers::budgetIconColor(*finished_, BudgetEbene::auftrag, style), style.iconColorGruen());
    job_->setBudget(Decimal::fromInt(2));
    EXPECT_EQ(
        OLMTransformers::budgetIconColor(*finished_, BudgetEbene::auftrag, style), style.iconColorRot());

    using Step = RowViewSizes::BudgetStep;
    EXPECT_EQ(style.budgetStepColor(Step::percent75), style.iconColorGruen());
    EXPECT_EQ(style.budgetStepColor(Step::percent50), style.iconColorGelb());
    EXPECT_EQ(style.budgetStepColor(Step::percent25), style.iconColorRot());
}

} // namespace
