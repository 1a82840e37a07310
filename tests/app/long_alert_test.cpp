/*
 * Checks the message box used for long texts, first by itself and then as the alert raised while
 * the main window is being constructed. Text too tall for the screen must go into a scrolling
 * read-only field, while short text gets no such field. In both cases the box must sit at the
 * centre of its window. The startup test fills the database first, lets the real box open, and
 * reads it from a callback that runs while it is on screen.
 */
#include "app/base/long_message_box.h"
#include "app/base/user_prompt.h"
#include "app/main_window.h"
#include "app/splash_screen.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"
#include "tests/support/widget_driver.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <cstdlib>
#include <memory>

namespace {

// Numbers are padded to three digits from 0, so i = 7 gives Т007ТТ77. The text ends with a line
// break, which leaves an empty last block in a text document.
QString alert_lines(int count)
{
    QString text =
        QStringLiteral("⚠️ ВАЖНЫЕ СОБЫТИЯ\n\n🔴 СРОЧНАЯ ЗАМЕНА МАСЛА:\n");
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("• Т%1ТТ77: Пробег: 250000 км, план: 238000 км, перепробег: 12000 км\n")
                    .arg(i, 3, 10, QLatin1Char('0'));
    }
    return text;
}

// How far the box's centre is from its window's.
int off_centre(const QWidget &box, const QWidget &window)
{
    // The Manhattan length adds both axes, so the tolerance of 2 used below allows one pixel of
    // rounding in each direction.
    return (box.frameGeometry().center() - window.frameGeometry().center()).manhattanLength();
}

// Null when the box has no scrolling field, which is how the tests tell the two layouts apart.
QPlainTextEdit *text_scroll(const QMessageBox &box)
{
    return box.findChild<QPlainTextEdit *>(QStringLiteral("message_scroll"));
}

TEST(LongMessageBoxTest, TallTextScrollsInTheSameBoxCentredOnItsWindow)
{
    QWidget window;
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString text = alert_lines(150);
    LongMessageBox box(QMessageBox::Information, QStringLiteral("Важные события"), text, &window);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    EXPECT_EQ(box.windowTitle(), QStringLiteral("Важные события"));
    // The box still reports the whole text through text(), although the scrolling field is what
    // displays it.
    EXPECT_EQ(box.text(), text);
    EXPECT_EQ(box.icon(), QMessageBox::Information);
    ASSERT_EQ(box.buttons().size(), 1);
    EXPECT_EQ(box.standardButton(box.buttons().first()), QMessageBox::Ok);

    QPlainTextEdit *scroll = text_scroll(box);
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->isReadOnly());
    EXPECT_EQ(scroll->toPlainText(), text);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // The last line can be scrolled to.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QApplication::processEvents();
    // The very last block is the empty one after the final line break. With 150 vehicles the
    // blocks are three heading lines (0 to 2), vehicles 3 to 152 and the empty 153, so this is
    // 152. A bottom line of 151 is accepted too, as the lowest one may be partly hidden.
    const QTextBlock last = scroll->document()->lastBlock().previous();
    EXPECT_TRUE(scroll->cursorForPosition(QPoint(5, scroll->viewport()->height() - 5)).block().blockNumber() >=
                last.blockNumber() - 1);
    EXPECT_LE(box.frameGeometry().height(), window.screen()->availableGeometry().height());
    EXPECT_LE(off_centre(box, window), 2);

    // The window still settling (a window manager maximising it late): the
    // box keeps to its centre.
    window.showNormal();
    // Moves and shrinks the window while the box is open; the box has to follow without being
    // shown again.
    window.setGeometry(40, 30, 700, 500);
    QApplication::processEvents();
    EXPECT_LE(off_centre(box, window), 2);
}

TEST(LongMessageBoxTest, TextThatFitsNeedsNoScrolling)
{
    QWidget window;
    window.showMaximized();
    const QString text = alert_lines(3);
    LongMessageBox box(QMessageBox::Information, QStringLiteral("Важные события"), text, &window);
    box.show();
    EXPECT_EQ(text_scroll(box), nullptr);
    EXPECT_EQ(box.text(), text);
    EXPECT_LE(off_centre(box, window), 2);
}

class LongStartupAlertTest : public StoreFixture
{
protected:
    // Vehicles that are all overdue for an oil change.
    void add_overdue_vehicles(int count)
    {
        // Counts from 1 up to the bound value, so 150 gives Т001ТТ77 to Т150ТТ77. The first row
        // does not depend on the bound, so a count of 0 still inserts one vehicle. Numbering
        // restarts with each call, so a second call would repeat the plates.
        exec_sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                "INSERT INTO vehicles (license_plate, brand, model, current_mileage) "
                                "SELECT 'Т' || printf('%03d', i) || 'ТТ77', 'MAN', 'TGX', 250000 FROM n"),
                 {count});
        // Gives each vehicle in the table a change due at 200000 + 38000 = 238000 km, 12000 km
        // below its mileage of 250000.
        exec_sql(QStringLiteral("INSERT INTO oil_changes (date, vehicle_id, mileage, next_change_km) "
                                "SELECT '2024-01-10', id, 200000, 38000 FROM vehicles"));
    }
};

TEST_F(LongStartupAlertTest, LargeFleetsAlertScrollsOverTheWindowWithTheSplashGone)
{
    // The alert is raised from within the MainWindow constructor, so the vehicles have to be
    // stored before that.
    add_overdue_vehicles(150);
    ScriptedPrompt answers;
    // The real box this time.
    UserPrompt::set_handler(nullptr);
    SplashScreen splash;
    ASSERT_TRUE(splash.isVisible());

    std::unique_ptr<MainWindow> window;
    // These start at values that fail the checks below, so a callback that never ran cannot pass
    // unnoticed. They are copied out because the box is to be examined while it is open, not after
    // the call returns.
    bool splash_visible = true;
    bool scrolls = false;
    int distance = -1;
    QString title;
    QString text;
    const widget_driver::DialogRun run =
        widget_driver::drive_dialog<LongMessageBox>([&] { window = std::make_unique<MainWindow>(); },
                                                    [&](LongMessageBox &box) {
                                                        splash_visible = splash.isVisible();
                                                        title = box.windowTitle();
                                                        text = box.text();
                                                        QPlainTextEdit *scroll = text_scroll(box);
                                                        scrolls = scroll && scroll->verticalScrollBar()->maximum() > 0;
                                                        // Without a parent the distance stays at -1 and the
                                                        // lower bound check fails. The owner may be a widget
                                                        // inside the window, hence window() for the
                                                        // top-level one.
                                                        if (auto *owner = box.parentWidget()) {
                                                            distance = off_centre(box, *owner->window());
                                                        }
                                                        // Return presses the default button; closing the box
                                                        // lets the constructor that is waiting on it finish.
                                                        QTest::keyClick(&box, Qt::Key_Return);
                                                    });
    // Scripted answers take over again before the window is used or destroyed, so no later message
    // opens a real box that nobody would close.
    UserPrompt::set_handler(&answers);

    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_FALSE(splash_visible);
    EXPECT_EQ(title, QStringLiteral("Важные события"));
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "⚠️ ВАЖНЫЕ СОБЫТИЯ\n\n🔴 СРОЧНАЯ ЗАМЕНА МАСЛА:\n• Т001ТТ77: ")))
        << text.left(200).toStdString();
    // Each vehicle line, the first included, follows a line break, so this counts vehicles and
    // shows that the list is not shortened.
    EXPECT_EQ(text.count(QStringLiteral("\n• ")), 150);
    EXPECT_TRUE(scrolls);
    EXPECT_GE(distance, 0);
    EXPECT_LE(distance, 2);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->important_events_shown());
}

} // namespace
