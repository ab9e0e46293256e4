#include "views/ButtonBar.h"

#include "presentation/ButtonBarPresenter.h"
#include "presentation/ColorSet.h"
#include "presentation/OLMStyleUtil.h"
#include "settings/OLBenutzerEinstellungen.h"
#include "util/Localization.h"
#include "util/UserLocale.h"

#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A view at every tab, so that the bar offers every button it has.
class AnyPage final : public WorkspacePage {
public:
    bool hasHelpLayer() const override { return true; }
};

class ButtonBarTest : public testing::Test {
protected:
    ~ButtonBarTest() override { UserLocale::set(QStringLiteral("en_US")); }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    OLMStyleUtil style{ColorSet::shipped(), settings};
    AnyPage page;
};

// Every label shows whole in either language: the bar is as wide as its widest button needs,
// not a width that cuts the long German words ("Einstellungen", "Auftraggeber") in the middle.
TEST_F(ButtonBarTest, EveryLabelShowsWholeInEachLanguage)
{
    const struct {
        const char *locale;
        const char *settingsLabel;
    } languages[] = {{"en_US", "Settings"}, {"de_DE", "Einstellungen"}};
    for (const auto &language : languages) {
        SCOPED_TRACE(language.locale);
        UserLocale::set(QString::fromLatin1(language.locale));
        ButtonBarPresenter presenter(settings);
        for (WorkspaceTab tab : {WorkspaceTab::calendar, WorkspaceTab::clients, WorkspaceTab::jobs,
                 WorkspaceTab::tasks, WorkspaceTab::records, WorkspaceTab::charts, WorkspaceTab::settings})
            presenter.addPage(tab, page);
        ButtonBar bar(presenter, style);
        bar.rebuild();
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        for (int tag : presenter.offeredTags()) {
            QToolButton *button = bar.button(tag);
            ASSERT_TRUE(button) << tag;
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
        EXPECT_EQ(bar.button(BarTag::settings)->text(), QString::fromLatin1(language.settingsLabel));
    }
}

} // namespace
