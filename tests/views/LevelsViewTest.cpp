#include "views/LevelsView.h"

#include "fakes/ScriptedDialogs.h"
#include "model/ModelBuilders.h"
#include "presentation/ClientsViewPresenter.h"
#include "presentation/ColorSet.h"
#include "presentation/JobsViewPresenter.h"
#include "presentation/OLMStyleUtil.h"
#include "presentation/TasksViewPresenter.h"
#include "support/QtPrinting.h"
#include "util/DecimalFormatting.h"
#include "util/Localization.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Two clients with a job "Website" each, Acme's job with a task; Acme has a rate. Each of the three
// views over its own presenter, as the window holds them.
class LevelsViewTest : public ModelTest {
protected:
    LevelsViewTest()
    {
        acme = client(QStringLiteral("Acme"));
        acme->setStundensatz(Decimal::fromInt(80));
        other = client(QStringLiteral("Other"));
        acmeSite = job(QStringLiteral("Website"), acme);
        otherSite = job(QStringLiteral("Website"), other);
        design = task(QStringLiteral("Design"), acmeSite);
        EXPECT_TRUE(context->save());
    }
    ~LevelsViewTest() override { settings.setVersteckeArchivierteObjekte(false); }

    // Shows the view as the window does when its tab is chosen.
    LevelsView &show(LevelViewPresenter &presenter, LevelsView &view)
    {
        view.show();
        presenter.pageWillAppear();
        return view;
    }
    template <class Control> static Control *control(QWidget &view, const char *accessibleNameKey)
    {
        const QString name = Localization::text(accessibleNameKey);
        for (Control *found : view.findChildren<Control *>())
            if (found->accessibleName() == name)
                return found;
        ADD_FAILURE() << accessibleNameKey;
        return nullptr;
    }
    static void activateWindow(QWidget &view)
    {
        QApplication::setActiveWindow(&view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    // As a screen reader presses a button: the focus stays where it is, the click comes a moment
    // later.
    static void press(QAbstractButton *button)
    {
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(clicked.wait());
    }
    static void clickRow(QTableView *table, int row)
    {
        const QModelIndex cell = table->model()->index(row, 0);
        table->scrollTo(cell);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    }

    QTemporaryDir folder;
    OLBenutzerEinstellungen settings{folder.filePath(QStringLiteral("chronell.conf"))};
    ScriptedDialogs dialogs;
    OLMStyleUtil style{ColorSet::shipped(), settings};
    ClientsViewPresenter clientsPresenter{*context, settings, dialogs};
    JobsViewPresenter jobsPresenter{*context, settings, dialogs};
    TasksViewPresenter tasksPresenter{*context, settings, dialogs};
    LevelsView clients{clientsPresenter, style};
    LevelsView jobs{jobsPresenter, style};
    LevelsView tasks{tasksPresenter, style};
    OLAuftraggeber *acme = nullptr;
    OLAuftraggeber *other = nullptr;
    OLAuftrag *acmeSite = nullptr;
    OLAuftrag *otherSite = nullptr;
    OLAufgabe *design = nullptr;
};

// A screen reader announces each control by the label a sighted user reads beside it: every
// labelled control is named as its label says, every button as its text, and each segment of a
// type switch after its row ("Surcharge: Minutes"), so that the three "Amount" segments differ.
TEST_F(LevelsViewTest, EveryControlIsNamedByItsVisibleLabel)
{
    const struct {
        const char *name;
        LevelViewPresenter &presenter;
        LevelsView &view;
        int labelledControls; // the form's rows and the filter bar's dropdowns
    } views[] = {
        {"clients", clientsPresenter, clients, 9},
        {"jobs", jobsPresenter, jobs, 11},
        {"tasks", tasksPresenter, tasks, 12},
    };
    for (const auto &each : views) {
        SCOPED_TRACE(each.name);
        show(each.presenter, each.view);
        int labelled = 0;
        for (QLabel *label : each.view.findChildren<QLabel *>()) {
            if (!label->buddy())
                continue;
            ++labelled;
            EXPECT_EQ(label->buddy()->accessibleName(), label->text());
        }
        EXPECT_EQ(labelled, each.labelledControls);
        for (QAbstractButton *button : each.view.findChildren<QAbstractButton *>()) {
            if (button->text().isEmpty())
                continue;
            if (qobject_cast<QToolButton *>(button))
                EXPECT_TRUE(button->accessibleName().endsWith(QStringLiteral(": ") + button->text()))
                    << button->accessibleName().toStdString();
            else
                EXPECT_EQ(button->accessibleName(), button->text());
        }
    }

    // "Hourly rate" of the client form, found as assistive technology finds it: down the tree of
    // accessible objects from the view.
    const std::function<QAccessibleInterface *(QAccessibleInterface *)> find
        = [&](QAccessibleInterface *node) -> QAccessibleInterface * {
        if (node->text(QAccessible::Name) == QStringLiteral("Hourly rate")
            && node->role() == QAccessible::EditableText)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface *found = find(node->child(i)))
                return found;
        return nullptr;
    };
    QAccessibleInterface *rate = find(QAccessible::queryAccessibleInterface(&clients));
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->text(QAccessible::Value), "80");
}

// Typed into the form for the selected job, then a command that selects another: the text goes to
// the job it was typed for, before the command, and leaving the field afterwards changes nothing.
TEST_F(LevelsViewTest, WhatIsTypedGoesToTheEntityItWasTypedFor)
{
    show(jobsPresenter, jobs);
    activateWindow(jobs);
    auto *table = jobs.findChild<QTableView *>();
    const struct {
        const char *name;
        std::function<void()> command;
    } commands[] = {
        {"Ctrl+D", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier); }},
        {"New", [&] { press(control<QPushButton>(jobs, "RECORDS_NEW")); }},
        {"a row clicked",
            [&] {
                const std::vector<ManagedObject *> &rows = jobsPresenter.list().arrangedObjects();
                clickRow(table, int(std::ranges::find(rows, otherSite) - rows.begin()));
            }},
    };
    const struct {
        const char *field;
        const char *typed;
        std::function<QString(const OLAuftrag *)> value;
    } fields[] = {
        {"CSV_EXPORT_SPALTE_NOTIZ", "for Acme's site", [](const OLAuftrag *job) { return job->notiz(); }},
        {"CSV_EXPORT_SPALTE_STUNDENSATZ", "95",
            [](const OLAuftrag *job) {
                return job->stundensatz() ? decimalNumberToString(job->stundensatz()) : QString();
            }},
    };
    for (const auto &field : fields) {
        for (const auto &command : commands) {
            SCOPED_TRACE(std::string(field.field) + ", " + command.name);
            acmeSite->setNotiz(std::nullopt);
            acmeSite->setStundensatz(std::nullopt);
            ASSERT_TRUE(context->save());
            jobsPresenter.selectAndShow(acmeSite);
            QLineEdit *edit = control<QLineEdit>(jobs, field.field);
            edit->setFocus();
            QTest::keyClicks(edit, QString::fromUtf8(field.typed));
            command.command();
            auto *now = static_cast<OLAuftrag *>(jobsPresenter.selectedEntity());
            ASSERT_TRUE(now);
            ASSERT_NE(now, acmeSite) << "the command selected another job";
            const QString valueBefore = field.value(now);
            EXPECT_EQ(edit->text(), valueBefore) << "the field shows the job selected now";
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_EQ(field.value(acmeSite), QString::fromUtf8(field.typed));
            EXPECT_EQ(field.value(now), valueBefore) << "leaving the field took nothing to the other job";
        }
    }
}

// Text that cannot be an amount is refused with the record form's message, and the field shows the
// client's value again; an empty field leaves the amount absent.
TEST_F(LevelsViewTest, AnAmountThatIsNoNumberIsRefusedAndAnEmptyOneIsAbsent)
{
    show(clientsPresenter, clients);
    clientsPresenter.selectAndShow(acme);
    QLineEdit *rate = control<QLineEdit>(clients, "CSV_EXPORT_SPALTE_STUNDENSATZ");
    ASSERT_EQ(rate->text(), "80");
    const struct {
        const char *typed;
        std::optional<Decimal> expected;
        QString shownAfter;
        bool refused;
    } cases[] = {
        {"eighty", Decimal::fromInt(80), QStringLiteral("80"), true},
        {"", std::nullopt, QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        rate->setFocus();
        rate->selectAll();
        if (*c.typed)
            QTest::keyClicks(rate, QString::fromUtf8(c.typed));
        else
            QTest::keyClick(rate, Qt::Key_Delete);
        QTest::keyClick(rate, Qt::Key_Return);
        EXPECT_EQ(acme->stundensatz(), c.expected);
        EXPECT_EQ(rate->text(), c.shownAfter);
        const QString message = clients.findChild<QLabel *>(QStringLiteral("formError"))->text();
        if (c.refused)
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.typed))) << message.toStdString();
        else
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    }
}

// The rows' context menu offers duplicate, mark, archive and delete in this order, each acting on
// the row under the mouse.
TEST_F(LevelsViewTest, TheRowMenuOffersTheFourActionsInOrder)
{
    show(clientsPresenter, clients);
    auto *table = clients.findChild<QTableView *>();
    const std::vector<ManagedObject *> &rows = clientsPresenter.list().arrangedObjects();
    const int otherRow = int(std::ranges::find(rows, other) - rows.begin());
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction *action : menu->actions())
            offered << action->text();
        menu->actions().at(1)->trigger();
        menu->close();
    });
    Q_EMIT table->customContextMenuRequested(table->visualRect(table->model()->index(otherRow, 0)).center());
    EXPECT_EQ(offered, QStringList({"Duplicate", "Mark", "Archive", "Delete"}));
    EXPECT_TRUE(other->getMarkiert()) << "the row under the mouse";
    EXPECT_FALSE(acme->getMarkiert());
}

// Delete asks first, telling what stays behind; cancel deletes nothing and saves nothing.
TEST_F(LevelsViewTest, DeleteAsksAndCancelChangesNothing)
{
    show(clientsPresenter, clients);
    activateWindow(clients);
    clientsPresenter.selectAndShow(acme);
    auto *table = clients.findChild<QTableView *>();
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Delete);
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_TRUE(dialogs.alertTexts().join(QLatin1Char('\n')).contains(QStringLiteral("without a client")))
        << dialogs.alertTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count<OLAuftraggeber>(), 2u);
    EXPECT_FALSE(context->hasChanges());

    dialogs.alertAnswers.push_back(0); // OK
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(count<OLAuftraggeber>(), 1u);
    EXPECT_EQ(acmeSite->auftraggeber(), nullptr) << "its job stays, without a client";
    EXPECT_EQ(count<OLAuftrag>(), 2u);
    EXPECT_FALSE(context->hasChanges());
}

// A job whose client is archived while archived clients are hidden: the dropdown shows that
// client, a refresh does not put another in its place, and only the user's choice moves the job.
TEST_F(LevelsViewTest, AnArchivedParentStaysShownAndOnlyTheUsersChoiceMovesTheJob)
{
    other->setArchiviert(true);
    ASSERT_TRUE(context->save());
    settings.setVersteckeArchivierteObjekte(false); // the job is listed; its client's flag counts
    show(jobsPresenter, jobs);
    jobsPresenter.selectAndShow(otherSite);
    settings.setVersteckeArchivierteObjekte(true);
    jobsPresenter.updateView();
    jobsPresenter.selectAndShow(otherSite);
    ASSERT_EQ(jobsPresenter.selectedEntity(), otherSite);
    QComboBox *parent = control<QComboBox>(jobs, "CSV_EXPORT_SPALTE_AUFTRAGGEBER");
    EXPECT_EQ(parent->currentText(), "Other");

    ASSERT_TRUE(context->save()); // every view refreshes after a save
    jobsPresenter.updateView();
    EXPECT_EQ(parent->currentText(), "Other");
    EXPECT_EQ(otherSite->auftraggeber(), other);

    const int acmeItem = parent->findText(QStringLiteral("Acme"));
    ASSERT_GE(acmeItem, 0);
    parent->setCurrentIndex(acmeItem);
    EXPECT_EQ(otherSite->auftraggeber(), other) << "a control set by the program moves nothing";
    Q_EMIT parent->activated(acmeItem);
    EXPECT_EQ(otherSite->auftraggeber(), acme);
    EXPECT_FALSE(context->hasChanges());
}

// Where the task leaves a value empty, its field shows greyed what applies and from where, and
// follows at once when a parent's value changes; a value of its own leaves nothing to show.
TEST_F(LevelsViewTest, EmptyFieldsShowTheValuesInForce)
{
    show(tasksPresenter, tasks);
    tasksPresenter.selectAndShow(design);
    QLineEdit *rate = control<QLineEdit>(tasks, "CSV_EXPORT_SPALTE_STUNDENSATZ");
    auto *rounding = tasks.findChild<QLabel *>(QStringLiteral("roundingInForce"));
    const struct {
        const char *name;
        std::function<void()> change;
        QString rateHint;
        bool roundingFromJob; // else none
    } steps[] = {
        {"the client's rate", [] {}, QStringLiteral("80.00 from Acme"), false},
        {"the job's rate and rounding",
            [&] {
                acmeSite->setStundensatz(Decimal::fromInt(95));
                acmeSite->setRundungsInterval(3);
                acmeSite->setRundungsModus(7);
            },
            QStringLiteral("95.00 from Acme/Website"), true},
        {"a rate of its own", [&] { design->setStundensatz(Decimal::fromInt(60)); }, QString(), true},
        {"nothing anywhere",
            [&] {
                design->setStundensatz(std::nullopt);
                acmeSite->setStundensatz(std::nullopt);
                acmeSite->setRundungsInterval(0);
                acmeSite->setRundungsModus(0);
                acme->setStundensatz(std::nullopt);
            },
            QStringLiteral("none"), false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_TRUE(context->save()); // a save refreshes the view shown
        EXPECT_EQ(rate->placeholderText(), step.rateHint);
        EXPECT_EQ(rate->accessibleDescription(), step.rateHint) << "what a screen reader adds";
        EXPECT_TRUE(rounding->isVisible());
        EXPECT_EQ(rounding->text().contains(QStringLiteral("Acme/Website")), step.roundingFromJob)
            << rounding->text().toStdString();
    }
}

// The panel takes the form's place while nothing is selected, and the buttons that act on an
// entity go with the form; New stays. The help takes the form's place until it is closed.
TEST_F(LevelsViewTest, TheFormGivesWayToTheNothingSelectedPanelAndToTheHelp)
{
    show(tasksPresenter, tasks);
    tasksPresenter.selectAndShow(design);
    auto *panel = tasks.findChild<QLabel *>(QStringLiteral("nothingSelected"));
    auto *help = tasks.findChild<QWidget *>(QStringLiteral("help"));
    QLineEdit *name = control<QLineEdit>(tasks, "EDITOR_NAME");
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), "Design");
    EXPECT_FALSE(panel->isVisible());

    tasksPresenter.toggleHelpLayer(); // the bar's Help button
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(name->isVisible());
    QTest::mouseClick(control<QPushButton>(tasks, "BUTTON_TITLE_CLOSE"), Qt::LeftButton);
    EXPECT_FALSE(tasksPresenter.helpLayerShown());
    EXPECT_TRUE(name->isVisible());

    tasksPresenter.selectAndShow(nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(name->isVisible());
    for (QPushButton *button : {control<QPushButton>(tasks, "BUTTON_TITLE_DELETE"),
             control<QPushButton>(tasks, "EDITOR_NEW_RECORD")})
        EXPECT_FALSE(button->isVisible()) << "nothing to act on";
    EXPECT_TRUE(control<QPushButton>(tasks, "RECORDS_NEW")->isVisible());
}

} // namespace
