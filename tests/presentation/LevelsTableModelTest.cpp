/*
 * Checks how LevelsTableModel turns a ListController's arranged objects into table rows. A
 * parameterised table pins how the budget step is rounded. The fixture tests build clients, jobs,
 * tasks and records in the model context, wrap them in a controller and a model, call follow(),
 * and then read headers, cells and roles. Each test calls follow() before reading, and again after
 * a save, to bring the rows up to date. The fixture's style reads its settings from a file in a
 * fresh temporary folder, so no test sees another test's settings.
 */
#include "presentation/LevelsTableModel.h"

#include "model/ModelBuilders.h"
#include "presentation/ColorSet.h"
#include "presentation/ListController.h"
#include "presentation/OLMStyleUtil.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"
#include "util/Localization.h"

#include <QColor>
#include <QTemporaryDir>

namespace {

using Step = RowViewSizes::BudgetStep;

struct StepCase {
    // False means no budget is set, which must give no step at all, whatever rest holds.
    bool defined;
    // Share of the budget still left, in percent; it is negative once the budget is overspent.
    double rest;
    std::optional<Step> step;
};

class BudgetStepTest : public testing::TestWithParam<StepCase> { };

// The icon shows the share left, rounded down to its step; the steps' colours follow the rule of
// the record lists (red below 50 %, yellow below 75 %, green from there).
TEST_P(BudgetStepTest, StepOfTheShareLeft)
{
    EXPECT_EQ(LevelsTableModel::budgetStepFor(GetParam().defined, GetParam().rest), GetParam().step);
}

// Each bound belongs to the step it names (75 gives percent75), and anything just under it falls
// one step down (74.9 gives percent50). Values below zero stay at percent0, and 100 alone reaches
// percent100.
INSTANTIATE_TEST_SUITE_P(Steps, BudgetStepTest,
    testing::Values(StepCase{false, 100, std::nullopt}, StepCase{true, 100, Step::percent100},
        StepCase{true, 99.9, Step::percent75}, StepCase{true, 75, Step::percent75},
        StepCase{true, 74.9, Step::percent50}, StepCase{true, 50, Step::percent50},
        StepCase{true, 49.9, Step::percent25}, StepCase{true, 25, Step::percent25},
        StepCase{true, 24.9, Step::percent0}, StepCase{true, -30, Step::percent0}));

class LevelsTableModelTest : public ModelTest {
protected:
    // Reads one cell as text through the same data() path a view uses, with DisplayRole unless
    // another role is given.
    QString cell(const LevelsTableModel &model, int row, int column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row, column), role).toString();
    }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    OLMStyleUtil style{ColorSet::shipped(), settings};
};

// Two jobs of 90 and 30 minutes at 60 an hour; a money budget of 100 leaves 10 %.
TEST_F(LevelsTableModelTest, RowsShowTheirColumnsTotalsBudgetStepAndColour)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    acme->setStundensatz(Decimal::fromInt(60));
    OLAuftrag *site = job(QStringLiteral("Website"), acme);
    site->setNotiz(QStringLiteral("relaunch"));
    site->setBudget(Decimal::fromInt(100));
    OLAuftrag *shop = job(QStringLiteral("Shop"), acme);
    shop->setMarkiert(true);
    shop->setArchiviert(true);
    // The site's record lasts 90 minutes and the shop's 30, both without a task. At 60 an hour the
    // site earns 90.00 of its 100 budget, leaving (100 − 90) / 100 = 10 %, which the step table
    // rounds down to percent0.
    record(site, nullptr, localTime(2024, 3, 1, 9), localTime(2024, 3, 1, 10, 30));
    record(shop, nullptr, localTime(2024, 3, 1, 11), localTime(2024, 3, 1, 11, 30));
    ListController jobs(*context, std::string(OLAuftrag::entityName));
    jobs.setSortDescriptors({{QStringLiteral("name"), false, false}}); // Website first
    LevelsTableModel model(jobs, &style);
    model.follow();

    ASSERT_EQ(model.rowCount(), 2);
    // Nine columns for jobs; the client and task models in the next test have their own column
    // sets.
    ASSERT_EQ(model.columnCount(), 9);
    QStringList headers;
    QStringList row;
    for (int column = 0; column < model.columnCount(); ++column) {
        headers << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        row << cell(model, 0, column);
        // Checked for every column of the first row, so no column may give an accessible text that
        // differs from its display text.
        EXPECT_EQ(cell(model, 0, column, Qt::AccessibleTextRole), row.back())
            << "a figure reads as the figure";
    }
    EXPECT_EQ(headers,
        QStringList({"Client", "Job", "Note", "Hourly rate", "Surcharge", "Deduction", "Budget", "Revenue",
            "Duration"}));
    EXPECT_EQ(row.mid(0, 4), QStringList({"Acme", "Website", "relaunch", "60.00"}));
    // The budget shows without decimals, while the rate and the revenue show two.
    EXPECT_EQ(row[6], "100");
    EXPECT_EQ(row[7], site->totalRevenueString());
    EXPECT_EQ(row[8], site->totalHoursString());
    EXPECT_EQ(row[7], "90.00");

    EXPECT_EQ(model.data(model.index(0, model.budgetColumn()), LevelsTableModel::budgetStepRole),
        QVariant(int(Step::percent0)));
    // The shop has no budget set, so its budget cell carries no step value at all.
    EXPECT_FALSE(
        model.data(model.index(1, model.budgetColumn()), LevelsTableModel::budgetStepRole).isValid());
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), style.textColorNormal());
    EXPECT_EQ(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), style.textColorMarkiert())
        << "marked wins over archived";
    // With the marked flag cleared, only the archived flag is left, so its colour is the one that
    // shows.
    shop->setMarkiert(false);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), style.textColorArchiviert());

    // A save that changes what a row earns shows at the next follow.
    site->setStundensatz(Decimal::fromInt(100));
    ASSERT_TRUE(context->save());
    model.follow();
    // 1.5 hours at the job's own rate of 100 give 150.00; the rate set on the job takes over from
    // the client's 60.
    EXPECT_EQ(cell(model, 0, 7), "150.00");
    // Row 5 lies past the two rows, and data() answers with an empty QVariant instead of a value.
    EXPECT_EQ(model.data(model.index(5, 0), Qt::DisplayRole), QVariant());
}

TEST_F(LevelsTableModelTest, ClientsAndTasksHaveTheirOwnColumns)
{
    OLAuftraggeber *acme = client(QStringLiteral("Acme"));
    acme->setAdressbuchId(42);
    task(QStringLiteral("Design"), job(QStringLiteral("Website"), acme));
    ListController clients(*context, std::string(OLAuftraggeber::entityName));
    ListController tasks(*context, std::string(OLAufgabe::entityName));
    // A null style is accepted; the model then gives no foreground colour, as the last check
    // shows.
    LevelsTableModel clientRows(clients, nullptr);
    LevelsTableModel taskRows(tasks, nullptr);
    clientRows.follow();
    taskRows.follow();
    // Client rows have eight columns, with the address book id in column 1.
    EXPECT_EQ(clientRows.columnCount(), 8);
    EXPECT_EQ(cell(clientRows, 0, 1), "42");
    EXPECT_EQ(clientRows.headerData(1, Qt::Horizontal, Qt::DisplayRole), "Address book id");
    // A task row starts with its job's name and puts the task's own name second.
    EXPECT_EQ(cell(taskRows, 0, 0), "Website");
    EXPECT_EQ(cell(taskRows, 0, 1), "Design");
    EXPECT_FALSE(clientRows.data(clientRows.index(0, 0), Qt::ForegroundRole).isValid())
        << "no style, no colour";
}

} // namespace
