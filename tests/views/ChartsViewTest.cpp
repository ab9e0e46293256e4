#include "views/ChartsView.h"

#include "fakes/ScriptedDialogs.h"
#include "model/ModelBuilders.h"
#include "presentation/OLMStyleUtil.h"
#include "support/LocalTime.h"
#include "support/QtPrinting.h"
#include "views/PieChart.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace {

// Acme with two jobs of booked hours; the view as the window shows it.
class ChartsViewTest : public ModelTest {
protected:
    ChartsViewTest()
    {
        OLAuftraggeber *acme = client(QStringLiteral("Acme"));
        OLAuftrag *site = job(QStringLiteral("Website"), acme);
        OLAuftrag *shop = job(QStringLiteral("Shop"), acme);
        record(site, nullptr, localTime(2024, 3, 5, 9), localTime(2024, 3, 5, 12));
        record(shop, nullptr, localTime(2024, 3, 6, 9), localTime(2024, 3, 6, 10));
        EXPECT_TRUE(context->save());
        presenter.pageWillAppear();
        view.show();
    }
    QStringList legend() const
    {
        QStringList lines;
        for (const QLabel *line : view.findChildren<QLabel *>())
            if (line->parentWidget()->accessibleName() == "Legend")
                lines << line->accessibleName();
        return lines;
    }
    QComboBox *dropdown(const QString &name) const
    {
        for (QComboBox *found : view.findChildren<QComboBox *>())
            if (found->accessibleName() == name)
                return found;
        return nullptr;
    }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    OLMStyleUtil style{ColorSet::shipped(), settings};
    ScriptedDialogs dialogs;
    ChartsViewPresenter presenter{*context, settings, dialogs};
    ChartsView view{presenter, style};
};

// The dropdowns are named by their labels; the legend reads each slice's name, share and hours; a
// client chosen by the user charts its jobs.
TEST_F(ChartsViewTest, TheLegendReadsAsTheSlicesAndFollowsTheChoice)
{
    QComboBox *clients = dropdown("Client filter");
    ASSERT_NE(clients, nullptr);
    ASSERT_NE(dropdown("Job filter"), nullptr);
    EXPECT_EQ(legend(), QStringList({"Acme (100.0 %): 4.00 h"}));

    clients->activated(clients->findText("Acme"));
    EXPECT_EQ(legend(), QStringList({"Shop (25.0 %): 1.00 h", "Website (75.0 %): 3.00 h"}));
    EXPECT_EQ(view.findChild<PieChart *>()->slices().size(), 2U);
}

// Sixteen clients are too many for a pie: the warning takes its place, and goes again with fewer.
TEST_F(ChartsViewTest, TooManySlicesShowTheWarning)
{
    std::vector<OLAuftraggeber *> more;
    for (int i = 0; i < 15; ++i)
        more.push_back(client(QStringLiteral("Client %1").arg(i)));
    EXPECT_TRUE(context->save());
    auto *stack = view.findChild<QStackedWidget *>();
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(qobject_cast<QLabel *>(stack->currentWidget())) << "the warning";
    EXPECT_TRUE(legend().isEmpty());

    context->deleteObject(more.back());
    EXPECT_TRUE(context->save());
    EXPECT_FALSE(qobject_cast<QLabel *>(stack->currentWidget())) << "the pie";
}

} // namespace
