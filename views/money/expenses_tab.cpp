#include "views/money/expenses_tab.h"

#include "domain/fixed_texts.h"
#include "views/field_builders.h"
#include "views/money/expense_dialog.h"
#include "views/record_table.h"
#include "views/record_values.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using record_values::plain_text;

constexpr int row_limit = 100;

// The actions read only these two cells of a row.
constexpr int id_column = 0;
constexpr int amount_column = 4;

} // namespace

ExpensesTab::ExpensesTab(DatabaseManager &db, QWidget *parent) : LedgerTab(db, parent)
{
    setObjectName(QStringLiteral("expenses_tab"));
    build_page();
    fill_filters();
    request_refresh();
}

ExpensesTab::~ExpensesTab() = default;

void ExpensesTab::build_page()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(build_filters());

    auto *buttons = new QHBoxLayout();
    const auto add_button = [this, buttons](const char *name, const QString &text, void (ExpensesTab::*action)()) {
        QPushButton *button = field_builders::make_button(this, QLatin1String(name), text);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    add_button("add_expense_button", QStringLiteral("➕ Добавить расход"), &ExpensesTab::add_expense)
        ->setToolTip(QStringLiteral("Горячая клавиша: Ctrl+E"));
    add_button("edit_expense_button", QStringLiteral("✏️ Редактировать"), &ExpensesTab::edit_expense);
    add_button("delete_expense_button", QStringLiteral("🗑️ Удалить"), &ExpensesTab::delete_expense);
    add_button("refresh_expenses_button", QStringLiteral("🔄 Обновить"), &ExpensesTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    const QStringList headers = {QStringLiteral("ID"), QStringLiteral("Дата"),  QStringLiteral("Категория"),
                                 QStringLiteral("ТС"), QStringLiteral("Сумма"), QStringLiteral("Описание")};
    expenses_table_ = field_builders::make_record_table(this, QStringLiteral("expenses_table"), headers);
    edit_on_double_click(expenses_table_, [this] { edit_expense(); });
    expenses_table_->setColumnHidden(id_column, true);
    layout->addWidget(expenses_table_);
}

QWidget *ExpensesTab::build_filters()
{
    auto *group = new QGroupBox(QStringLiteral("Фильтры"), this);
    group->setObjectName(QStringLiteral("expense_filters_group"));
    auto *rows = new QVBoxLayout(group);

    auto *dates = new QHBoxLayout();
    dates_ = std::make_unique<DateRangeFilter>(group, QStringLiteral("expense"));
    dates_->add_to(dates);
    dates->addStretch();
    rows->addLayout(dates);

    auto *choices = new QHBoxLayout();
    expense_category_filter_ = field_builders::make_combo_box(group, QStringLiteral("expense_category_filter"));
    expense_vehicle_filter_ = field_builders::make_combo_box(group, QStringLiteral("expense_vehicle_filter"));
    QPushButton *apply_button =
        field_builders::make_button(group, QStringLiteral("apply_expense_filters_button"), QStringLiteral("Применить"));
    connect(apply_button, &QPushButton::clicked, this, &ExpensesTab::refresh);
    QPushButton *clear_button =
        field_builders::make_button(group, QStringLiteral("clear_expense_filters_button"), QStringLiteral("Очистить"));
    connect(clear_button, &QPushButton::clicked, this, &ExpensesTab::clear_expense_filters);
    choices->addWidget(new QLabel(QStringLiteral("Категория:"), group));
    choices->addWidget(expense_category_filter_);
    choices->addWidget(new QLabel(QStringLiteral("ТС:"), group));
    choices->addWidget(expense_vehicle_filter_);
    choices->addWidget(apply_button);
    choices->addWidget(clear_button);
    choices->addStretch();
    rows->addLayout(choices);
    return group;
}

void ExpensesTab::fill_filters()
{
    // Filled once; a failed read leaves just "Все", which filters nothing.
    QStringList categories{fixed_texts::all_filter()};
    RecordList vehicles;
    run_guarded([&] {
        categories = db_.get_expense_categories_with_all();
        vehicles = db_.get_all_vehicles();
    });

    expense_category_filter_->addItems(categories);
    record_values::fill_vehicle_filter(expense_vehicle_filter_, fixed_texts::all_filter(), vehicles);
    reset_filter_values();
}

void ExpensesTab::reset_filter_values()
{
    dates_->reset();
    expense_category_filter_->setCurrentIndex(0);
    expense_vehicle_filter_->setCurrentIndex(0);
}

void ExpensesTab::clear_expense_filters()
{
    reset_filter_values();
    refresh();
}

void ExpensesTab::refresh()
{
    const OptionalText category = expense_category_filter_->currentText();
    const QVariant vehicle_data = expense_vehicle_filter_->currentData();
    const OptionalId vehicle_id = vehicle_data.isNull() ? OptionalId() : OptionalId(vehicle_data.toLongLong());

    RecordList expenses;
    if (!run_guarded([&] {
            expenses = db_.get_expenses(dates_->start_date(), dates_->end_date(), vehicle_id, category, row_limit);
        })) {
        return;
    }

    expenses_table_->setRowCount(expenses.size());
    for (int row = 0; row < expenses.size(); ++row) {
        const Record &expense = expenses.at(row);
        record_table::set_row_items(expenses_table_, row,
                                    {
                                        QString::number(expense.value(QStringLiteral("id")).toLongLong()),
                                        plain_text(expense.value(QStringLiteral("date"))),
                                        plain_text(expense.value(QStringLiteral("category"))),
                                        plain_text(expense.value(QStringLiteral("license_plate"))),
                                    });
        expenses_table_->setItem(row, amount_column, record_table::money_item(expense.value(QStringLiteral("amount"))));
        expenses_table_->setItem(row, amount_column + 1,
                                 record_table::text_item(plain_text(expense.value(QStringLiteral("description")))));
    }
    record_table::finish_fill(expenses_table_);
    expenses_table_->setColumnHidden(id_column, true);
}

void ExpensesTab::add_expense()
{
    add_record<ExpenseDialog>(QStringLiteral("Расход добавлен"));
}

void ExpensesTab::edit_expense()
{
    edit_record<ExpenseDialog>(expenses_table_, QStringLiteral("Выберите расход для редактирования"),
                               QStringLiteral("Расход обновлен"));
}

void ExpensesTab::delete_expense()
{
    delete_record(
        expenses_table_, QStringLiteral("Выберите расход для удаления"),
        [this](int row) {
            return QStringLiteral("Вы уверены, что хотите удалить расход на сумму %1?")
                .arg(record_table::cell_text(expenses_table_, row, amount_column));
        },
        [this](qint64 id) { db_.delete_expense(id); }, QStringLiteral("Расход удален"));
}

TablePrintout ExpensesTab::printout() const
{
    return TablePrintout::of_table(
        expenses_table_,
        {dates_->in_words(), TablePrintout::choice_in_words(QStringLiteral("Категория:"), expense_category_filter_),
         TablePrintout::choice_in_words(QStringLiteral("ТС:"), expense_vehicle_filter_)});
}
