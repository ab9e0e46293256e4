/*
 * Tests the widget's presenter and window against a JSON file that is published the way the app
 * publishes it, by renaming a fresh file over the old one. Each test gets a new WidgetTest
 * fixture: a temporary folder, a RecordingUrlOpener passed in as the desktop, and an English text
 * table. A WidgetPresenter is built over the file path, and a WidgetWindow is built over that
 * presenter. Checks then read named child widgets and the URLs the opener recorded. The cases
 * cover row contents, short summaries, refused identifiers, missing or malformed files, rereading,
 * and the window's saved position.
 */
#include "widget/WidgetRows.h"
#include "shared/TextTable.h"
#include "support/RecordingUrlOpener.h"
#include "widget/WidgetPresenter.h"
#include "widget/WidgetWindow.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono_literals;

// A record summary as chronell publishes it: identifier, job, task, start date, time, date and
// time, stop date, time, date and time, client, duration.
QJsonArray summary(const QString &identifier, const QString &stop = QStringLiteral("07.03.24 11:30"))
{
    // stop.left(8) and stop.mid(9) split "07.03.24 11:30" into "07.03.24" and "11:30". Passing an
    // empty stop leaves the stop date, time and combined value empty, which the tests treat as a
    // running record.
    return QJsonArray{identifier, "Website", "Design", "07.03.24", "09:00", "07.03.24 09:00", stop.left(8),
        stop.mid(9), stop, "Acme", "2:30"};
}

class WidgetTest : public testing::Test {
protected:
    QTemporaryDir home;
    // Works only because home is declared first, so the temporary folder exists before filePath is
    // called on it.
    QString path = home.filePath(QStringLiteral("suite.json"));
    RecordingUrlOpener desktop;
    TextTable texts{QStringLiteral("en")};

    // An ASSERT_TRUE that fails here returns from publish, not from the test, but the test is
    // still marked failed.
    void publish(const QByteArray &bytes)
    {
        // As chronell does: a new file renamed over the old one.
        const QString part = path + QStringLiteral(".new");
        QFile file(part);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // QFile::rename does not overwrite an existing file, so the old one is removed first. On
        // the first publish there is nothing to remove, and the false result is ignored.
        QFile::remove(path);
        ASSERT_TRUE(QFile::rename(part, path));
    }
    void publish(const QJsonArray &summaries)
    {
        // The list of summaries sits under the key "eintraege"; the malformed cases below vary
        // this shape.
        publish(QJsonDocument(QJsonObject{{"eintraege", summaries}}).toJson());
    }
};

TEST_F(WidgetTest, ThreeSummariesGiveThreeRecordRowsAndTheNewRecordRow)
{
    // C-3 has an empty stop, so its row is the running one and its button reads "Stop".
    publish(QJsonArray{summary("A-1"), summary("B-2"), summary("C-3", "")});
    WidgetPresenter presenter(desktop, path);
    WidgetWindow window(presenter, texts, home.filePath(QStringLiteral("place.conf")));
    // Rows are named record0, record1 and so on; the anchored pattern leaves out the newRecord
    // button.
    const QList<QWidget *> rows = window.findChildren<QWidget *>(QRegularExpression("^record\\d+$"));
    ASSERT_EQ(rows.size(), 3);
    ASSERT_TRUE(window.findChild<QPushButton *>("newRecord"));
    // The note label stays hidden when a publication was read successfully.
    EXPECT_FALSE(window.findChild<QLabel *>("note")->isVisibleTo(&window));

    const auto text = [&window](int row, const char *field) {
        return window.findChild<QWidget *>(QStringLiteral("record%1").arg(row))
            ->findChild<QLabel *>(field)
            ->text();
    };
    EXPECT_EQ(text(0, "start"), "07.03.24 09:00");
    EXPECT_EQ(text(0, "stop"), "07.03.24 11:30");
    EXPECT_EQ(text(0, "duration"), "2:30");
    EXPECT_EQ(text(0, "client"), "Acme");
    EXPECT_EQ(text(0, "job"), "Website");
    EXPECT_EQ(text(0, "task"), "Design");
    EXPECT_EQ(text(2, "stop"), "") << "a running record has no stop";
    const auto button = [&window](int row) {
        return window.findChild<QWidget *>(QStringLiteral("record%1").arg(row))
            ->findChild<QPushButton *>("startStop");
    };
    EXPECT_EQ(button(0)->text(), "Start again");
    EXPECT_EQ(button(2)->text(), "Stop");

    // The running row sends startStop-record with its identifier, and newRecord sends
    // startChronell; the opener records them in click order.
    QTest::mouseClick(button(2), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton *>("newRecord"), Qt::LeftButton);
    EXPECT_EQ(desktop.opened,
        (QByteArrayList{
            "orlwenapps-chronell://startStop-record?C-3", "orlwenapps-chronell://startChronell"}));
}

TEST_F(WidgetTest, ASummaryShorterThanItsFullFormShowsEmptyFields)
{
    // A two-element summary fills only the job, and its identifier still goes into the URL. An
    // empty array gives a default WidgetRow.
    publish(QJsonArray{QJsonArray{"A-1", "Website"}, QJsonArray{}});
    WidgetPresenter presenter(desktop, path);
    ASSERT_EQ(presenter.rows().size(), 2);
    EXPECT_EQ(presenter.rows()[0],
        (WidgetRow{"", "", "", "", "Website", "", "orlwenapps-chronell://startStop-record?A-1"}));
    EXPECT_EQ(presenter.rows()[1], (WidgetRow{}));
    EXPECT_TRUE(presenter.published());
}

TEST_F(WidgetTest, AHostileIdentifierIsNeverSent)
{
    // Covers an empty identifier, whitespace and control characters, URL separators, percent
    // escapes, path steps and non-ASCII characters. Only the appended mixed-case identifier is
    // accepted.
    const char *hostile[] = {"", "A 1", "A\t1", "A\n1", "A\x01Z", "A?x=1", "A#1", "A&b", "A/../b", "A%20",
        "A:1", "A@b", "A+b", "A;b", "A\u00e91", "A\u202e1"};
    QJsonArray summaries;
    for (const char *identifier : hostile)
        summaries.append(summary(QString::fromUtf8(identifier)));
    summaries.append(summary("3C42F139-7D89-4afe-936E-5140E6C5EF4E"));
    publish(summaries);
    WidgetPresenter presenter(desktop, path);
    WidgetWindow window(presenter, texts, home.filePath(QStringLiteral("place.conf")));
    ASSERT_EQ(presenter.rows().size(), qsizetype(std::size(hostile)) + 1);
    for (qsizetype row = 0; row < presenter.rows().size(); ++row) {
        auto *button = window.findChild<QWidget *>(QStringLiteral("record%1").arg(row))
                           ->findChild<QPushButton *>("startStop");
        // Only the last row's button is enabled. startStop is still called on every row, so the
        // presenter's own refusal is tested and not just the disabled button.
        EXPECT_EQ(button->isEnabled(), row == qsizetype(std::size(hostile))) << "row " << row;
        presenter.startStop(row);
    }
    EXPECT_EQ(desktop.opened,
        QByteArrayList{"orlwenapps-chronell://startStop-record?3C42F139-7D89-4afe-936E-5140E6C5EF4E"})
        << "letter case kept, nothing else sent";
}

TEST_F(WidgetTest, NoOrAMalformedPublicationShowsOnlyTheNewRecordRowAndSaysSo)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> file; // none: no file
    };
    const Case cases[] = {
        {"no file", std::nullopt},
        {"not JSON", QByteArray("eintraege=1")},
        {"cut off", QByteArray(R"({"eintraege": [["A-1", "Web)")},
        {"no list of records", QByteArray(R"({"eintraege": "A-1"})")},
        {"a list at the top", QByteArray(R"([["A-1"]])")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first makes "no file" truly empty; every other case then publishes a
        // fresh file.
        QFile::remove(path);
        if (c.file)
            publish(*c.file);
        WidgetPresenter presenter(desktop, path);
        WidgetWindow window(presenter, texts, home.filePath(QStringLiteral("place.conf")));
        EXPECT_FALSE(presenter.published());
        EXPECT_TRUE(window.findChildren<QWidget *>(QRegularExpression("^record\\d+$")).isEmpty());
        EXPECT_TRUE(window.findChild<QLabel *>("note")->isVisibleTo(&window));
        EXPECT_TRUE(window.findChild<QPushButton *>("newRecord"));
    }
}

TEST_F(WidgetTest, RereadsWhenTheFileIsReplacedAndAfterEveryCommandItSends)
{
    // Started before chronell first publishes: the folder's watch sees the file come.
    WidgetPresenter presenter(desktop, path);
    QSignalSpy changed(&presenter, &WidgetPresenter::changed);
    // "A 2" contains a space, so row 1 is the refused row in the command cases below. The long
    // wait gives the folder watch time to report the new file.
    publish(QJsonArray{summary("A-1", ""), summary("A 2")});
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_TRUE(presenter.rows()[0].running());

    // The file is replaced by a rename, so the presenter must notice a replaced file and not only
    // an edited one.
    publish(QJsonArray{summary("A-1"), summary("A 2")}); // replaced by a rename
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_FALSE(presenter.rows()[0].running());
    EXPECT_FALSE(presenter.rereadPending());

    struct Case {
        const char *name;
        std::function<void()> command;
        bool sent;
    };
    // A command that was sent still marks a reread as pending, even though the desktop fails to
    // open it.
    desktop.opens = false; // a desktop that cannot open the URL: the list is read again all the same
    const Case cases[] = {
        {"start/stop", [&] { presenter.startStop(0); }, true},
        {"new record", [&] { presenter.newRecord(); }, true},
        {"a row whose identifier is refused", [&] { presenter.startStop(1); }, false},
        {"no such row", [&] { presenter.startStop(2); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop.opened.clear();
        c.command();
        EXPECT_EQ(desktop.opened.size(), c.sent ? 1 : 0);
        // A reread is pending only after a URL went out. The 600 ms wait is enough in this test
        // for that pending reread to clear.
        EXPECT_EQ(presenter.rereadPending(), c.sent);
        QTest::qWait(600);
        EXPECT_FALSE(presenter.rereadPending());
    }
}

TEST_F(WidgetTest, KeepsThePlaceTheUserMovedItTo)
{
    const QString placement = home.filePath(QStringLiteral("place.conf"));
    WidgetPresenter presenter(desktop, path);
    {
        WidgetWindow window(presenter, texts, placement);
        EXPECT_FALSE(window.savedPlace());
        window.placeOnScreen();
        window.show();
        const QPoint start = window.pos();
        // Dragged by its background 40 pixels to the left and 30 down.
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(5, 5));
        // QTest::mouseMove carries no held button, so the drag is built by hand: the left button
        // is held and the global position is moved by (-40, 30).
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5),
            QPointF(window.mapToGlobal(QPoint(5, 5)) + QPoint(-40, 30)), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(5, 5) + QPoint(-40, 30));
        EXPECT_EQ(window.pos(), start + QPoint(-40, 30));
    }
    // By the time the first window's scope closes, its position has been stored in place.conf, so
    // a new window over the same file finds a saved place.
    WidgetWindow again(presenter, texts, placement);
    ASSERT_TRUE(again.savedPlace());
    again.placeOnScreen();
    EXPECT_EQ(again.pos(), *again.savedPlace());
}

} // namespace
