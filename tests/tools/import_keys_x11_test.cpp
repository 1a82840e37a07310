/*
 * Checks how the import window answers the wheel and the Tab key while it really holds the
 * keyboard. Both tests start from open_dialog(), which writes a CSV of thirty columns to a
 * temporary folder, runs the detector on it and shows the window. They then send input to child
 * widgets found by object name, and compare the focus, the current cell or the combo text with
 * what was there before.
 */
#include "tests/support/widget_driver.h"
#include "tests/support/x11_window_fixture.h"
#include "tools/core/import_detector.h"
#include "tools/import_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace widget_driver;

bool has_focus_in(const QWidget *widget)
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

class ImportKeysTest : public X11WindowFixture
{
protected:
    // An import window over a file of many columns, on screen with the keyboard.
    std::unique_ptr<ImportDialog> open_dialog()
    {
        QByteArray content("Дата;Тип дохода;Сумма;Описание");
        // The four named columns and numbers 5 to 30 make 30, enough for the mapping list to need
        // scrolling. The rows below match: 4 values followed by 26 semicolons are 30 fields, the
        // last 26 empty.
        for (int column = 5; column <= 30; ++column) {
            content += ";Поле " + QByteArray::number(column);
        }
        content += "\n";
        for (int day = 1; day <= 9; ++day) {
            content += "0" + QByteArray::number(day) + ".05.2026;Наработка ТС;1000;Рейс" + QByteArray(26, ';') + "\n";
        }
        path = files.filePath(QStringLiteral("wide.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closed before the detector opens the path, because written bytes may still sit in the
        // buffer of QFile.
        file.close();
        auto dialog = std::make_unique<ImportDialog>(*db, path, ImportDetector::detect(path), window.get());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        take_keyboard(*dialog);
        return dialog;
    }

    QTemporaryDir files;
    QString path;
};

// The wheel over a mapping combo the user has not clicked scrolls the list
// of columns instead of changing what the column fills.
TEST_F(ImportKeysTest, WheelChangesOnlyAFocusedMappingCombo)
{
    const std::unique_ptr<ImportDialog> dialog = open_dialog();
    auto *combo = child<QComboBox>(*dialog, "import_column_2");
    ASSERT_NE(combo, nullptr);
    // Upwards from the combo: the scrolled content, its viewport, then the scroll area itself.
    auto *scroll = qobject_cast<QScrollArea *>(combo->parentWidget()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    const QString before = combo->currentText();
    ASSERT_EQ(before, QStringLiteral("Сумма"));
    ASSERT_FALSE(combo->hasFocus());

    turn_wheel(combo, -1);
    EXPECT_EQ(combo->currentText(), before);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0) << "the list of columns scrolled";

    combo->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->hasFocus(); }));
    turn_wheel(combo, -1);
    EXPECT_NE(combo->currentText(), before);
}

// Tab and Shift+Tab leave the preview for the next and the previous field.
TEST_F(ImportKeysTest, TabLeavesThePreviewTable)
{
    const std::unique_ptr<ImportDialog> dialog = open_dialog();
    auto *preview = child<QTableWidget>(*dialog, "import_preview");
    ASSERT_NE(preview, nullptr);
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        // The pass before moved the focus away, so each pass starts again from the first cell.
        preview->setFocus(Qt::MouseFocusReason);
        preview->setCurrentCell(0, 0);
        ASSERT_TRUE(QTest::qWaitFor([preview] { return has_focus_in(preview); }));
        // The key goes to whichever widget has the focus, which may be a child of the table.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        EXPECT_FALSE(has_focus_in(preview)) << "modifiers " << int(modifiers);
        EXPECT_EQ(preview->currentColumn(), 0) << "no step to the next cell";
    }
}

} // namespace
