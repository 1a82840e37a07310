/*
 * Checks the infrastructure cost page and its two dialogs by clicking real widgets and comparing
 * labels, cells, prompts and database rows. Costs belong to an item, and each item belongs to one
 * of three kinds, which set the row colour and the grouping in the summary. Tests that need
 * existing costs insert them through the database before opening the page, because the page reads
 * its rows when it opens or is refreshed. Prompts are scripted: an answer has to be queued before
 * the click that asks the question, and the text is read afterwards. Failures are provoked by
 * renaming a table or deleting items, so the real database errors reach the user interface.
 */
#include "domain/formatters.h"
#include "tests/support/log_capture.h"
#include "tests/views/money/money_tab_fixture.h"
#include "views/money/infrastructure_category_dialog.h"
#include "views/money/infrastructure_expense_dialog.h"
#include "views/money/infrastructure_tab.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using namespace widget_driver;
using namespace money_tab_test;

// These are the names the user sees. The database stores the codes purchase, salary and building
// instead, and the helpers below take those codes.
const QString purchase_name = QStringLiteral("Покупки на содержание ремонт");
const QString salary_name = QStringLiteral("Зарплата сотрудников");
const QString building_name = QStringLiteral("Содержание зданий и территории");

// Position of the sum in the table, counted with the hidden id column at 0.
constexpr int amount_column = 4;

// The widget pointers are null until open_infrastructure() has run, so helpers that use the table
// or the tab can't be called before it. The database helpers work at any time.
class InfrastructureTabTest : public MoneyTabFixture
{
protected:
    // Besides finding the widgets, this makes sure that the window's accessor returns the very
    // page that was opened. A failed assertion leaves only this helper, not the calling test.
    void open_infrastructure()
    {
        open_window("infrastructure_tab");
        tab = window->infrastructure_tab();
        ASSERT_EQ(tab, page);
        table = child<QTableWidget>(*tab, "infrastructure_table");
        total = child<QLabel>(*tab, "infrastructure_total_label");
        summary = child<QLabel>(*tab, "infrastructure_summary_label");
        ASSERT_NE(table, nullptr);
        ASSERT_NE(total, nullptr);
        ASSERT_NE(summary, nullptr);
    }

    // Needs the kind as well as the name, because the same name may exist under two kinds, as
    // Уголь does in one of the tests.
    qint64 item_id(const QString &kind, const QString &name)
    {
        return scalar(QStringLiteral("SELECT id FROM infrastructure_categories WHERE category_type = ? AND name = ?"),
                      {kind, name})
            .toLongLong();
    }

    // Stores the cost behind the page's back, so a page that is already open won't show it until
    // it reads again. The item must exist under the given kind, since its id is looked up by name.
    qint64 add_cost(const QString &date, const QString &kind, const QString &item, double amount,
                    const QString &description = QString())
    {
        db->add_infrastructure_expense({{QStringLiteral("date"), date},
                                        {QStringLiteral("category_id"), item_id(kind, item)},
                                        {QStringLiteral("amount"), amount},
                                        {QStringLiteral("description"), description}});
        // The row just inserted has the highest id, so the maximum identifies it.
        return scalar(QStringLiteral("SELECT MAX(id) FROM infrastructure_expenses")).toLongLong();
    }

    qlonglong cost_count()
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_expenses")).toLongLong();
    }
    qlonglong item_count()
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_categories")).toLongLong();
    }

    // Sends a real mouse click to the middle of the section, so sorting runs through the header's
    // own handling. The header is a scroll area, so the click has to go to its viewport and use
    // viewport coordinates.
    void click_header(int column)
    {
        QHeaderView *header = table->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    }

    // Gives the text colour as upper-case #RRGGBB so that it compares directly with the literals
    // in the tests. The cell must have an item.
    QString colour(int row, int column) const
    {
        return table->item(row, column)->foreground().color().name(QColor::HexRgb).toUpper();
    }

    // The confirmation a delete of `row` asks, answered No.
    QString confirmation_for(int row)
    {
        // Clearing first makes sure the returned text comes from this click. The No keeps the row,
        // so the helper can be called for one row after another.
        select_row(table, row);
        prompt->clear();
        prompt->answer_question(QMessageBox::No);
        click(*tab, "delete_infrastructure_expense_button");
        return prompt->last().text;
    }

    InfrastructureTab *tab = nullptr;
    QTableWidget *table = nullptr;
    QLabel *total = nullptr;
    QLabel *summary = nullptr;
};

TEST_F(InfrastructureTabTest, PageStartsWithItsFiltersTotalsAndASortableTable)
{
    open_infrastructure();
    // The position among the window's tabs is fixed, so inserting a tab before this one fails
    // here.
    EXPECT_EQ(window->tab_widget()->indexOf(tab), 10);
    EXPECT_EQ(window->tab_widget()->tabText(10), QStringLiteral("🏗️ Инфраструктура"));
    auto *title = child<QLabel>(*tab, "infrastructure_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("🏢 Расходы на содержание внутренней инфраструктуры"));
    EXPECT_TRUE(title->styleSheet().contains(QStringLiteral("#E3F2FD")));
    // The light theme keeps the heading's own blue.
    EXPECT_TRUE(title->styleSheet().contains(QStringLiteral("color: #1976D2")));
    EXPECT_TRUE(
        child<QLabel>(*tab, "infrastructure_total_label")->styleSheet().contains(QStringLiteral("color: #1976D2")));
    // The default range is one month ending on 2024-03-15. Costs in the other tests are dated to
    // fall inside it unless they are meant to be left out.
    EXPECT_EQ(child<QDateEdit>(*tab, "infrastructure_start_date")->date(), QDate(2024, 2, 15));
    EXPECT_EQ(child<QDateEdit>(*tab, "infrastructure_end_date")->date(), QDate(2024, 3, 15));

    auto *kind = child<QComboBox>(*tab, "infrastructure_type_filter");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(combo_texts(kind), (QStringList{QStringLiteral("Все"), purchase_name, salary_name, building_name}));
    QStringList codes;
    // Each entry carries the code stored in the database as its data. The entry for all kinds has
    // no code and carries its own label.
    for (int index = 0; index < kind->count(); ++index) {
        codes << kind->itemData(index).toString();
    }
    EXPECT_EQ(codes, (QStringList{QStringLiteral("Все"), QStringLiteral("purchase"), QStringLiteral("salary"),
                                  QStringLiteral("building")}));

    const std::pair<const char *, QString> buttons[] = {
        {"add_infrastructure_expense_button", QStringLiteral("➕ Добавить расход")},
        {"edit_infrastructure_expense_button", QStringLiteral("✏️ Редактировать")},
        {"delete_infrastructure_expense_button", QStringLiteral("🗑️ Удалить")},
        {"new_purchase_button", QStringLiteral("➕ Новая покупка")},
        {"new_salary_button", QStringLiteral("➕ Новая должность")},
        {"new_building_button", QStringLiteral("➕ Новый расход")},
        {"refresh_infrastructure_button", QStringLiteral("🔄 Обновить")},
        {"apply_infrastructure_filters_button", QStringLiteral("Применить фильтры")},
        {"clear_infrastructure_filters_button", QStringLiteral("Очистить")},
    };
    for (const auto &[name, text] : buttons) {
        auto *button = child<QPushButton>(*tab, name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), text);
        EXPECT_TRUE(button->toolTip().isEmpty()) << name;
    }

    // The id column is hidden from the user but stays in the table, where the default order and
    // several tests depend on it.
    EXPECT_EQ(header_texts(table),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Дата"), QStringLiteral("Вид затрат"),
                           QStringLiteral("Статья расходов"), QStringLiteral("Сумма"), QStringLiteral("Описание")}));
    EXPECT_TRUE(table->isColumnHidden(0));
    EXPECT_TRUE(table->isSortingEnabled());
    // Sorting by the hidden id in descending order puts the latest entry on top.
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorSection(), 0);
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(total->text(), QStringLiteral("ИТОГО: 0,00 ₽"));
    // With no costs the label keeps its prefix and lists no kinds, rather than showing zeros for
    // them.
    EXPECT_EQ(summary->text(), QStringLiteral("По видам затрат: "));
}

TEST_F(InfrastructureTabTest, TotalsAndColoursFollowTheListedCostsAndTheKindFilter)
{
    // The first three costs lie in the default range and add up to 1000 + 500 + 2500 = 4000. The
    // January one lies outside it and must stay out of both totals until the range is widened.
    add_cost(QStringLiteral("2024-03-01"), QStringLiteral("purchase"), QStringLiteral("Уголь"), 1000);
    add_cost(QStringLiteral("2024-03-05"), QStringLiteral("purchase"), QStringLiteral("Болты"), 500,
             QStringLiteral("М8"));
    add_cost(QStringLiteral("2024-03-10"), QStringLiteral("salary"), QStringLiteral("Бухгалтер"), 2500);
    add_cost(QStringLiteral("2024-01-10"), QStringLiteral("building"), QStringLiteral("Ремонт кровли"), 9000);
    open_infrastructure();

    EXPECT_EQ(total->text(), QStringLiteral("ИТОГО: 4 000,00 ₽"));
    // The two purchases are merged into 1 500. A kind with no cost in the range, here the
    // buildings, isn't mentioned at all.
    EXPECT_EQ(summary->text(),
              QStringLiteral("По видам затрат: Зарплата сотрудников: 2 500,00 ₽  "
                             "Покупки на содержание ремонт: 1 500,00 ₽  "));
    ASSERT_EQ(table->rowCount(), 3);
    // Colours are collected by kind name, so the checks below don't depend on which row a cost
    // ends up in.
    std::map<QString, QString> colour_of_kind;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            ASSERT_NE(table->item(row, column), nullptr);
            // The whole row has one colour, so every cell is compared with the first one, which is
            // hidden.
            EXPECT_EQ(colour(row, column), colour(row, 0));
        }
        colour_of_kind[cell(table, row, 2)] = colour(row, 0);
    }
    EXPECT_EQ(colour_of_kind[purchase_name], QStringLiteral("#2196F3"));
    EXPECT_EQ(colour_of_kind[salary_name], QStringLiteral("#4CAF50"));
    const int bolts = column_texts(table, 3).indexOf(QStringLiteral("Болты"));
    // indexOf gives -1 for a missing text, and that must not be used as a row below.
    ASSERT_GE(bolts, 0);
    // The id is dropped from the comparison, as its value doesn't matter here.
    EXPECT_EQ(row_cells(table, bolts).mid(1),
              (QStringList{QStringLiteral("2024-03-05"), purchase_name, QStringLiteral("Болты"),
                           QStringLiteral("500,00 ₽"), QStringLiteral("М8")}));
    EXPECT_EQ(table->item(bolts, amount_column)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

    // With the filter on salaries both labels shrink to the single listed row, so the totals
    // describe the table and not the whole period.
    choose(child<QComboBox>(*tab, "infrastructure_type_filter"), salary_name);
    click(*tab, "apply_infrastructure_filters_button");
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(colour(0, 5), QStringLiteral("#4CAF50"));
    EXPECT_EQ(total->text(), QStringLiteral("ИТОГО: 2 500,00 ₽"));
    EXPECT_EQ(summary->text(),
              QStringLiteral("По видам затрат: Зарплата сотрудников: 2 500,00 ₽  "));

    // The building cost of January comes in with the wider range.
    child<QDateEdit>(*tab, "infrastructure_start_date")->setDate(QDate(2024, 1, 1));
    choose(child<QComboBox>(*tab, "infrastructure_type_filter"), QStringLiteral("Все"));
    // The refresh button is used here instead of the apply button, and it has to read with the
    // filters as they now stand.
    click(*tab, "refresh_infrastructure_button");
    ASSERT_EQ(table->rowCount(), 4);
    // Ordered by id, not date: the January cost was entered last.
    EXPECT_EQ(cell(table, 0, 2), building_name);
    EXPECT_EQ(colour(0, 1), QStringLiteral("#FF9800"));
    // The 4 000 from before plus the 9 000 of January.
    EXPECT_EQ(total->text(), QStringLiteral("ИТОГО: 13 000,00 ₽"));

    // A failed read keeps the table and both labels.
    const QString summary_before = summary->text();
    // Renaming the table makes the next read fail with a genuine database error. It gets its name
    // back at the end of the test.
    exec_sql(QStringLiteral("ALTER TABLE infrastructure_expenses RENAME TO away"));
    LogCapture log;
    prompt->clear();
    // Clearing the filters triggers a new read. When that fails, the error is both shown and
    // logged, and the old rows stay together with the totals that belong to them.
    click(*tab, "clear_infrastructure_filters_button");
    EXPECT_EQ(prompt->last().text, QStringLiteral("no such table: infrastructure_expenses"));
    EXPECT_TRUE(log.contains(QStringLiteral("no such table: infrastructure_expenses")));
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(total->text(), QStringLiteral("ИТОГО: 13 000,00 ₽"));
    EXPECT_EQ(summary->text(), summary_before);
    exec_sql(QStringLiteral("ALTER TABLE away RENAME TO infrastructure_expenses"));
}

TEST_F(InfrastructureTabTest, NewCostItemsJoinTheirKindAndADuplicateAddsNothing)
{
    open_infrastructure();
    // One run of the new item dialog: the button that opens it, the kind's code for the database,
    // the kind's name for the dialog, and whether the number of items should grow.
    struct Case
    {
        const char *button;
        QString kind;
        QString kind_name;
        QString name;
        bool added;
    };
    // Уголь already exists as a purchase, so adding it there again changes nothing. Added as a
    // building item, the same name makes a new row, because names are told apart within their
    // kind.
    const QVector<Case> cases = {
        {"new_purchase_button", QStringLiteral("purchase"), purchase_name, QStringLiteral("Дрова"), true},
        {"new_purchase_button", QStringLiteral("purchase"), purchase_name, QStringLiteral("Уголь"), false},
        {"new_salary_button", QStringLiteral("salary"), salary_name, QStringLiteral("Дворник-садовник"), true},
        // A name of another kind is a new item there.
        {"new_building_button", QStringLiteral("building"), building_name, QStringLiteral("Уголь"), true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name.toStdString() + " " + test.button);
        const qlonglong items_before = item_count();
        // The message and the prompts of the previous case are wiped, otherwise they could satisfy
        // the checks of this one.
        window->status_bar()->clearMessage();
        prompt->clear();
        const DialogRun run = widget_driver::drive_dialog<InfrastructureCategoryDialog>(
            [&] { click(*tab, test.button); },
            [&](InfrastructureCategoryDialog &dialog) {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить новую позицию"));
                EXPECT_EQ(dialog.size(), QSize(400, 150));
                EXPECT_EQ(child<QLabel>(dialog, "heading")->text(),
                          QStringLiteral("Добавление новой позиции в раздел:"));
                EXPECT_EQ(child<QLabel>(dialog, "kind_name")->text(), test.kind_name);
                EXPECT_TRUE(child<QLabel>(dialog, "kind_name")->font().bold());
                auto *name = child<QLineEdit>(dialog, "name");
                EXPECT_EQ(name->placeholderText(), QStringLiteral("Введите наименование"));
                // A blank name is refused first.
                type_text(name, QStringLiteral("   "));
                click(dialog, "ok_button");
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(prompt->last().text, QStringLiteral("Введите наименование"));
                // The name is typed with a space on each side. The lookup after the dialog uses
                // the bare name, so it finds the item only if the spaces were trimmed.
                retype(name, QStringLiteral(" ") + test.name + QStringLiteral(" "));
                click(dialog, "ok_button");
            });
        ASSERT_TRUE(run.opened);
        EXPECT_FALSE(run.still_open);
        // A duplicate is not treated as an error: the dialog closes and the status bar shows the
        // same message, but the count stays as it was.
        EXPECT_EQ(item_count(), items_before + (test.added ? 1 : 0));
        EXPECT_NE(item_id(test.kind, test.name), 0);
        EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Новая позиция добавлена"));
    }

    // The cost dialog offers the new item under its kind.
    const DialogRun run = widget_driver::drive_dialog<InfrastructureExpenseDialog>(
        [&] { click(*tab, "add_infrastructure_expense_button"); },
        [&](InfrastructureExpenseDialog &dialog) {
            // The dialog starts with purchases, so the new purchase item is found without choosing
            // a kind. The new salary item needs the switch first.
            EXPECT_GE(child<QComboBox>(dialog, "category_id")->findText(QStringLiteral("Дрова")), 0);
            choose(child<QComboBox>(dialog, "category_type"), salary_name);
            EXPECT_GE(child<QComboBox>(dialog, "category_id")->findText(QStringLiteral("Дворник-садовник")), 0);
        });
    EXPECT_TRUE(run.opened);
}

TEST_F(InfrastructureTabTest, CostDialogRefillsItsItemsByKindAndEditLoadsBoth)
{
    open_infrastructure();
    // The overview's figure is read before the cost is entered, so the 30 000,00 ₽ checked later
    // can only come from this save.
    ASSERT_EQ(overview_figure("total_infrastructure"), QStringLiteral("0,00 ₽"));
    const DialogRun added = widget_driver::drive_dialog<InfrastructureExpenseDialog>(
        [&] { click(*tab, "add_infrastructure_expense_button"); },
        [&](InfrastructureExpenseDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить расход"));
            EXPECT_EQ(dialog.size(), QSize(500, 300));
            auto *kind = child<QComboBox>(dialog, "category_type");
            auto *item = child<QComboBox>(dialog, "category_id");
            EXPECT_FALSE(kind->isEditable());
            // Unlike the page's filter, the dialog has no entry for all kinds, since a cost must
            // belong to exactly one.
            EXPECT_EQ(combo_texts(kind), (QStringList{purchase_name, salary_name, building_name}));
            EXPECT_EQ(item->currentText(), QStringLiteral("Болты"));
            choose(kind, salary_name);
            QStringList names;
            // The expected items come from the database call for the same kind, so the comparison
            // covers both the content and the order of the refilled list.
            for (const Record &record : db->get_infrastructure_categories_by_type(QStringLiteral("salary"))) {
                names << record.value(QStringLiteral("name")).toString();
            }
            EXPECT_EQ(combo_texts(item), names);
            EXPECT_EQ(item->currentText(), QStringLiteral("Бухгалтер"));
            child<QDateEdit>(dialog, "date")->setDate(QDate(2024, 3, 9));
            retype(child<QDoubleSpinBox>(dialog, "amount"), QStringLiteral("30000"));
            // The spaces around the text are there to be trimmed: the stored description is
            // checked without them.
            type_text(child<QTextEdit>(dialog, "description"), QStringLiteral(" за февраль "));
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(added.opened);
    EXPECT_FALSE(added.still_open);
    const RecordList stored = rows(QStringLiteral("SELECT * FROM infrastructure_expenses"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().value(QStringLiteral("category_id")).toLongLong(),
              item_id(QStringLiteral("salary"), QStringLiteral("Бухгалтер")));
    EXPECT_EQ(stored.first().value(QStringLiteral("description")).toString(), QStringLiteral("за февраль"));
    EXPECT_EQ(stored.first().value(QStringLiteral("date")).toString(), QStringLiteral("2024-03-09"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Расход добавлен"));
    EXPECT_EQ(overview_figure("total_infrastructure"), QStringLiteral("30 000,00 ₽"));
    // The date chosen in the dialog, 2024-03-09, lies inside the page's default range, so the new
    // cost appears without touching the filters.
    ASSERT_EQ(table->rowCount(), 1);

    select_row(table, 0);
    const DialogRun edited = widget_driver::drive_dialog<InfrastructureExpenseDialog>(
        [&] { click(*tab, "edit_infrastructure_expense_button"); },
        [&](InfrastructureExpenseDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать расход"));
            // A cost refers only to its item, so the dialog has to derive the kind from that item
            // and fill the item list for it before it can select the item.
            EXPECT_EQ(child<QComboBox>(dialog, "category_type")->currentText(), salary_name);
            EXPECT_EQ(child<QComboBox>(dialog, "category_id")->currentText(), QStringLiteral("Бухгалтер"));
            EXPECT_EQ(child<QDateEdit>(dialog, "date")->date(), QDate(2024, 3, 9));
            EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dialog, "amount")->value(), 30000.0);
            // Changing just the kind is enough to move the cost: the item list is refilled for
            // buildings, and the save takes the item selected there.
            choose(child<QComboBox>(dialog, "category_type"), building_name);
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(edited.opened);
    EXPECT_FALSE(edited.still_open);
    EXPECT_EQ(cell(table, 0, 2), building_name);
    // The colour follows the new kind, so the row has been redrawn after the edit and not merely
    // given new text.
    EXPECT_EQ(colour(0, 3), QStringLiteral("#FF9800"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Расход обновлен"));
}

TEST_F(InfrastructureTabTest, IdsAndAmountsSortByValueAndActionsFollowThePickedRow)
{
    // The lengths are mixed so that sorting as text would go wrong: as text, 900 comes after
    // 10000. No amount occurs twice, so each direction has exactly one right order.
    const double amounts[] = {2000, 10000, 900, 15000, 300, 1000, 50, 7000, 100000, 20, 3000, 500};
    std::map<QString, QString> amount_of_id;
    for (int index = 0; index < 12; ++index) {
        // The day is padded to two digits, giving 2024-03-01 to 2024-03-12, all inside the default
        // range. Odd indexes become salaries and even ones purchases, so both kinds are mixed in
        // every order.
        const qint64 id = add_cost(QStringLiteral("2024-03-%1").arg(index + 1, 2, 10, QLatin1Char('0')),
                                   index % 2 ? QStringLiteral("salary") : QStringLiteral("purchase"),
                                   index % 2 ? QStringLiteral("Бухгалтер") : QStringLiteral("Уголь"), amounts[index],
                                   QStringLiteral("затрата %1").arg(index + 1));
        // Remembers the amount by the id as text, because that is how the id is read back from the
        // table. The descriptions are numbered from 1 and later compared with the ids, so the test
        // counts on the ids running from 1 to 12.
        amount_of_id[QString::number(id)] = QString::number(amounts[index]);
    }
    open_infrastructure();
    ASSERT_EQ(table->rowCount(), 12);

    // Newest id on top, by number: 12 before 9 and 10 before 2.
    QStringList expected_ids;
    for (int id = 12; id >= 1; --id) {
        expected_ids << QString::number(id);
    }
    EXPECT_EQ(column_texts(table, 0), expected_ids);

    // Returns the amounts from top to bottom, taken from the map by each row's id and not parsed
    // from the cell. It also checks that amount and description still belong to that id, which
    // would fail if a sort moved some cells of a row without the others.
    const auto shown_values = [&] {
        QVector<double> values;
        for (int row = 0; row < table->rowCount(); ++row) {
            // Every row still holds the cells of one cost.
            const QString id = cell(table, row, 0);
            values << amount_of_id[id].toDouble();
            EXPECT_EQ(cell(table, row, amount_column), format_currency(values.last()));
            EXPECT_EQ(cell(table, row, 5), QStringLiteral("затрата %1").arg(id));
        }
        return values;
    };
    click_header(amount_column);
    // The direction of the first click is read, not assumed. Both expected orders are prepared,
    // and the indicator decides which one applies.
    const Qt::SortOrder first_order = table->horizontalHeader()->sortIndicatorOrder();
    QVector<double> values = shown_values();
    QVector<double> ascending = values;
    std::sort(ascending.begin(), ascending.end());
    // Built from the reversed iterators of the ascending list.
    QVector<double> descending(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(values, first_order == Qt::AscendingOrder ? ascending : descending);

    click_header(amount_column);
    EXPECT_NE(table->horizontalHeader()->sortIndicatorOrder(), first_order);
    EXPECT_EQ(shown_values(), first_order == Qt::AscendingOrder ? descending : ascending);
    // Brings the table to descending order whichever direction came first: if the first click
    // sorted ascending, the second has already done it, otherwise a third is needed.
    if (table->horizontalHeader()->sortIndicatorOrder() != Qt::DescendingOrder) {
        click_header(amount_column);
    }
    // This must hold before going on, because the edit and the delete below pick their rows by
    // position in this order.
    ASSERT_EQ(shown_values(), descending);
    EXPECT_EQ(cell(table, 0, amount_column), QStringLiteral("100 000,00 ₽"));
    EXPECT_EQ(cell(table, 1, amount_column), QStringLiteral("15 000,00 ₽"));
    EXPECT_EQ(cell(table, 2, amount_column), QStringLiteral("10 000,00 ₽"));

    // A refresh keeps the user's sort.
    click(*tab, "refresh_infrastructure_button");
    // Reading the rows again must not fall back to the default order by id.
    EXPECT_EQ(shown_values(), descending);

    // Edit opens the picked row's cost.
    select_row(table, 1);
    // Row 1 holds 15 000. Its id is noted so the dialog's description can be checked against it,
    // which shows that the edit follows the sorted row and not the original position.
    const QString picked = cell(table, 1, 0);
    const DialogRun run = widget_driver::drive_dialog<InfrastructureExpenseDialog>(
        [&] { click(*tab, "edit_infrastructure_expense_button"); },
        [&](InfrastructureExpenseDialog &dialog) {
            EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dialog, "amount")->value(), 15000.0);
            EXPECT_EQ(child<QTextEdit>(dialog, "description")->toPlainText(), QStringLiteral("затрата %1").arg(picked));
        });
    ASSERT_TRUE(run.opened);

    // Delete removes the picked row's cost and quotes its amount and description.
    select_row(table, 2);
    // The id has to be read before the click, because the row is gone afterwards.
    const QString doomed = cell(table, 2, 0);
    prompt->clear();
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_infrastructure_expense_button");
    // The dots after the description are part of the fixed text and appear even though this
    // description is short enough to be quoted whole.
    EXPECT_EQ(prompt->last().text,
              QStringLiteral(
                  "Вы уверены, что хотите удалить расход на сумму 10 000,00 ₽\n"
                  "(затрата %1...) ?")
                  .arg(doomed));
    // The id is queried on its own as well as the count, so deleting a different cost would be
    // noticed.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_expenses WHERE id = ?"), {doomed}).toLongLong(), 0);
    EXPECT_EQ(cost_count(), 11);
    EXPECT_EQ(table->rowCount(), 11);
    // With 10 000 gone, the next amount in descending order, 7 000, moves up to row 2. The sort
    // has survived the delete.
    EXPECT_EQ(cell(table, 2, amount_column), QStringLiteral("7 000,00 ₽"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Расход удален"));
}

TEST_F(InfrastructureTabTest, ConfirmationQuotesTheFirstThirtyCharactersOfTheDescription)
{
    // Ten characters longer than the quote may be, so the cut shows.
    const QString forty = QStringLiteral("Замена труб отопления в гараже №2 и окна");
    ASSERT_EQ(forty.size(), 40);
    // The emoji takes two UTF-16 units, at positions 29 and 30. A plain cut after 30 units would
    // keep only its first half, so the expected quote stops after 29.
    const QString emoji_at_thirty = QStringLiteral("Ремонт крыши над боксом номер🚚 и ворот");
    ASSERT_TRUE(emoji_at_thirty.at(29).isHighSurrogate());
    add_cost(QStringLiteral("2024-03-01"), QStringLiteral("building"), QStringLiteral("Ремонт кровли"), 100, forty);
    add_cost(QStringLiteral("2024-03-02"), QStringLiteral("building"), QStringLiteral("Ремонт кровли"), 200);
    add_cost(QStringLiteral("2024-03-03"), QStringLiteral("building"), QStringLiteral("Ремонт кровли"), 300,
             QStringLiteral("Краска"));
    add_cost(QStringLiteral("2024-03-04"), QStringLiteral("building"), QStringLiteral("Ремонт кровли"), 400,
             emoji_at_thirty);
    open_infrastructure();

    // Each case finds its row by the amount, which is different for every cost, and states the
    // part of the description the question should quote.
    struct Case
    {
        const char *name;
        QString amount;
        QString quoted;
    };
    const Case cases[] = {
        {"forty Cyrillic characters", QStringLiteral("100,00 ₽"), forty.left(30)},
        {"no description", QStringLiteral("200,00 ₽"), QString()},
        {"short description", QStringLiteral("300,00 ₽"), QStringLiteral("Краска")},
        // A character outside the basic plane is kept whole or left out, never halved.
        {"emoji on the cut", QStringLiteral("400,00 ₽"), emoji_at_thirty.left(29)},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Looked up by the displayed amount, so the default order with the newest cost on top
        // doesn't matter.
        const int row = column_texts(table, amount_column).indexOf(test.amount);
        // The brackets and dots stay even when there is nothing to quote: the cost without a
        // description is asked about with (...) ?
        EXPECT_EQ(confirmation_for(row), QStringLiteral("Вы уверены, что хотите удалить расход на сумму ") +
                                             test.amount + QStringLiteral("\n(") + test.quoted +
                                             QStringLiteral("...) ?"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Подтверждение удаления"));
    }
    // Spells out the expected cut, since the case above builds it with the same kind of operation
    // that it is meant to check.
    EXPECT_EQ(forty.left(30), QStringLiteral("Замена труб отопления в гараже"));
    // Every question was answered No, so all four costs are still there.
    EXPECT_EQ(cost_count(), 4);

    // Without a picked row, a warning and nothing else.
    open_infrastructure();
    // Opening the page again has to drop the selection left by the last confirmation, otherwise
    // these buttons would act on that row.
    for (const auto &[button, message] :
         {std::pair{"edit_infrastructure_expense_button", QStringLiteral("Выберите расход для редактирования")},
          std::pair{"delete_infrastructure_expense_button", QStringLiteral("Выберите расход для удаления")}}) {
        // Starting from an empty record lets the count show that exactly one message appears and
        // no dialog or question follows.
        prompt->clear();
        click(*tab, button);
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, message);
    }
}

TEST_F(InfrastructureTabTest, CostDialogRefusesAZeroAmountAndShowsAStoreRefusal)
{
    open_infrastructure();
    // No cost item of this kind is left: the store refuses the row.
    exec_sql(QStringLiteral("DELETE FROM infrastructure_categories WHERE category_type = 'building'"));
    const DialogRun run = widget_driver::drive_dialog<InfrastructureExpenseDialog>(
        [&] { click(*tab, "add_infrastructure_expense_button"); },
        [&](InfrastructureExpenseDialog &dialog) {
            auto *amount = child<QDoubleSpinBox>(dialog, "amount");
            // A spin box raises any value below its minimum, so the minimum is lowered first to
            // make sure zero really gets in and the dialog's own check is reached.
            amount->setMinimum(0.0);
            amount->setValue(0.0);
            click(dialog, "ok_button");
            EXPECT_EQ(prompt->last().text, QStringLiteral("Введите сумму расхода (больше 0)"));
            // A valid amount gets past that check, so the second attempt reaches the database.
            amount->setValue(10.0);
            choose(child<QComboBox>(dialog, "category_type"), building_name);
            // Without items nothing can be selected, so the cost is sent without an item id and
            // the database's NOT NULL rule rejects it.
            EXPECT_EQ(child<QComboBox>(dialog, "category_id")->count(), 0);
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(run.opened);
    // A refused save leaves the dialog open, so the user's entries aren't lost.
    EXPECT_TRUE(run.still_open);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    // The database's own message is appended to the dialog's text, so the exact constraint and
    // column are part of what is expected.
    EXPECT_EQ(
        prompt->last().text,
        QStringLiteral("Не удалось сохранить расход: NOT NULL constraint failed: infrastructure_expenses.category_id"));
    EXPECT_EQ(cost_count(), 0);
}

TEST_F(InfrastructureTabTest, AFailedReadOfTheCostItemsIsShownAndTheDialogStaysUsable)
{
    open_infrastructure();
    // Has to exist before the failing read, so that the error is written while the log is being
    // captured.
    LogCapture log;
    const DialogRun run = widget_driver::drive_dialog<InfrastructureExpenseDialog>(
        [&] { click(*tab, "add_infrastructure_expense_button"); },
        [&](InfrastructureExpenseDialog &dialog) {
            // The table is renamed while the dialog is open, so the first filling of the list has
            // already succeeded and only the refill fails.
            exec_sql(QStringLiteral("ALTER TABLE infrastructure_categories RENAME TO away"));
            choose(child<QComboBox>(dialog, "category_type"), salary_name);
            // The list ends up empty instead of keeping the purchase items, which could otherwise
            // be saved under the wrong kind.
            EXPECT_EQ(child<QComboBox>(dialog, "category_id")->count(), 0);
            EXPECT_TRUE(dialog.isVisible());
            // The name is put back while the dialog is still open, because the next choice is
            // expected to read successfully in the same dialog.
            exec_sql(QStringLiteral("ALTER TABLE away RENAME TO infrastructure_categories"));
            // Choosing again reads the list afresh.
            choose(child<QComboBox>(dialog, "category_type"), building_name);
            EXPECT_GT(child<QComboBox>(dialog, "category_id")->count(), 0);
        });
    ASSERT_TRUE(run.opened);
    // Calling first() on an empty list is not allowed, so the test stops here if no message was
    // shown.
    ASSERT_FALSE(prompt->shown().isEmpty());
    EXPECT_EQ(prompt->shown().first().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompt->shown().first().text, QStringLiteral("no such table: infrastructure_categories"));
    EXPECT_TRUE(log.contains(QStringLiteral("no such table: infrastructure_categories")));
    // The dialog's OK button was never clicked, so neither the failed read nor the later choice
    // may leave a cost behind.
    EXPECT_EQ(cost_count(), 0);
}

} // namespace
