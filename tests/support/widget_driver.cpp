/*
 * Sends widgets the key, mouse and wheel events that a user would cause, and prints QString values
 * readably in test failures.
 */
#include "tests/support/widget_driver.h"

#include <QPushButton>
#include <QTabWidget>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace widget_driver {

void open_every_tab(QTabWidget *tabs)
{
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tabs->window()));
    QApplication::processEvents();
    for (int index = 0; index < tabs->count(); ++index) {
        // Making a page current is what shows it. The window has to be exposed by now, or the
        // pages would not really be shown.
        tabs->setCurrentIndex(index);
    }
    tabs->setCurrentIndex(0);
}

void type_text(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        // Latin key codes equal the capital letter's code, so "a" is sent as Key_A with the text
        // "a".
        QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(ch.toUpper().unicode()), QString(ch),
                            Qt::NoModifier);
    }
}

void retype(QWidget *widget, const QString &text)
{
    // Selects everything first, so that Delete empties the field before the typing.
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    type_text(widget, text);
}

void turn_wheel(QWidget *widget, int steps)
{
    const QPoint at = widget->rect().center();
    // One notch is 120 units of angle: two steps towards the user give -240.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Qt passes an ignored wheel on to the parents only for a spontaneous
    // event, which sendEvent would make ordinary again.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(widget, &wheel);
}

void double_click(QWidget *widget, const QPoint &pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

void click(QWidget &parent, const char *button_name)
{
    auto *button = child<QPushButton>(parent, button_name);
    // A fatal check returns from this function alone; the calling test goes on.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace widget_driver
