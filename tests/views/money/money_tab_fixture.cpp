#include "tests/views/money/money_tab_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QTest>

void MoneyTabFixture::SetUp()
{
    StoreFixture::SetUp();
    prompt = std::make_unique<ScriptedPrompt>();
}

void MoneyTabFixture::TearDown()
{
    window.reset();
    prompt.reset();
    StoreFixture::TearDown();
}

void MoneyTabFixture::open_window(const char *tab_name)
{
    window = std::make_unique<MainWindow>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    page = window->findChild<QWidget *>(QLatin1String(tab_name));
    ASSERT_NE(page, nullptr) << tab_name;
    window->tab_widget()->setCurrentWidget(page);
    prompt->clear();
}

qint64 MoneyTabFixture::add_vehicle(const QString &plate)
{
    return db->add_vehicle({{QStringLiteral("license_plate"), plate},
                            {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                            {QStringLiteral("model"), QStringLiteral("5490")}});
}

QString MoneyTabFixture::overview_figure(const char *name) const
{
    auto *label = window->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
}

void MoneyTabFixture::activate_window()
{
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

namespace money_tab_test {

QString typed_amount(const QString &whole, const QString &fraction)
{
    return whole + QLocale().decimalPoint() + fraction;
}

void select_row(QTableWidget *table, int row)
{
    ASSERT_GE(row, 0);
    ASSERT_LT(row, table->rowCount());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(row, 1)).center());
    ASSERT_EQ(table->currentRow(), row);
}

QString cell(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

QStringList row_cells(const QTableWidget *table, int row)
{
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column) {
        cells << cell(table, row, column);
    }
    return cells;
}

QStringList column_texts(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        texts << cell(table, row, column);
    }
    return texts;
}

QStringList header_texts(const QTableWidget *table)
{
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column) {
        headers << table->horizontalHeaderItem(column)->text();
    }
    return headers;
}

QStringList combo_texts(const QComboBox *combo)
{
    QStringList texts;
    for (int index = 0; index < combo->count(); ++index) {
        texts << combo->itemText(index);
    }
    return texts;
}

void choose(QComboBox *combo, const QString &text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

} // namespace money_tab_test
