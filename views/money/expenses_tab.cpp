/*
 * Builds the expense page and keeps its table and totals in step with the store. The constructor
 * creates the widgets, fills the two choice lists and then asks for a first refresh; clearing the
 * filters, the button of the capped list and the fuel shortcut all end in refresh(), which reads
 * the filter widgets anew and runs the queries. Adding, editing and deleting go through LedgerTab,
 * with this tab supplying the dialog, the texts and the store call. One column list serves the
 * titles, the cells, the lookup by field name and the printout.
 */
#include "views/money/expenses_tab.h"

#include "domain/clock.h"
#include "domain/fixed_texts.h"
#include "domain/formatters.h"
#include "domain/fuel_economy.h"
#include "views/field_builders.h"
#include "views/money/expense_dialog.h"
#include "views/record_columns.h"
#include "views/record_table.h"
#include "views/record_values.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>

namespace {

// Only the starting limit, handed to listing_ once. Queries ask listing_->limit() instead, because
// the limit changes when the user asks for the whole list.
constexpr int row_limit = 100;

// A fill-up's litres and the price per litre; empty for other rows.
RecordColumn litres_column()
{
    return {QStringLiteral("Литры"), QStringLiteral("litres"), [](const Record &record) {
                // A missing or null value converts to 0.0, so a row without litres gets a blank
                // cell, not a zero.
                const double litres = record.value(QStringLiteral("litres")).toDouble();
                QTableWidgetItem *item = record_table::text_item(litres > 0.0 ? format_amount(litres) : QString());
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                return item;
            }};
}

RecordColumn price_per_litre_column()
{
    // The price is worked out from two fields: an amount of 3000 for 50 litres gives 60 per litre.
    // No record field holds it, so the field name stays empty and column_of() has no name to find
    // this column by.
    return {QStringLiteral("Цена за литр"), QString(), [](const Record &record) {
                const double litres = record.value(QStringLiteral("litres")).toDouble();
                const double amount = record.value(QStringLiteral("amount")).toDouble();
                // The test on litres also guards the division, which is not evaluated for a row
                // with zero litres.
                QTableWidgetItem *item =
                    record_table::text_item(litres > 0.0 ? format_currency(amount / litres) : QString());
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                return item;
            }};
}

const RecordColumns &expense_columns()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The order here is the order on screen and in print; code that needs one cell asks
    // column_of(), so columns can be moved without touching it.
    static const RecordColumns columns = {
        record_columns::id(),
        record_columns::text(QStringLiteral("Дата"), "date"),
        record_columns::text(QStringLiteral("Категория"), "category"),
        record_columns::text(QStringLiteral("ТС"), "license_plate"),
        record_columns::money(QStringLiteral("Сумма"), "amount"),
        litres_column(),
        price_per_litre_column(),
        record_columns::text(QStringLiteral("Описание"), "description"),
    };
    return columns;
}

// The cell of `field` in a row, found among the declared columns.
int column_of(const char *field)
{
    static const RecordColumns columns = expense_columns();
    return record_columns::index_of(columns, field);
}

} // namespace

ExpensesTab::ExpensesTab(DatabaseManager &db, QWidget *parent) : LedgerTab(db, parent)
{
    setObjectName(QStringLiteral("expenses_tab"));
    // This has to come first: fill_filters() writes into the combo boxes and dates_, and refresh()
    // also uses listing_, the table and the labels, all of which are created here.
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
    add_action_button(buttons, "add_expense_button", QStringLiteral("➕ Добавить расход"), &ExpensesTab::add_expense)
        ->setToolTip(QStringLiteral("Горячая клавиша: Ctrl+E"));
    add_action_button(buttons, "edit_expense_button", QStringLiteral("✏️ Редактировать"),
                      &ExpensesTab::edit_expense);
    add_action_button(buttons, "delete_expense_button", QStringLiteral("🗑️ Удалить"),
                      &ExpensesTab::delete_expense);
    add_action_button(buttons, "refresh_expenses_button", QStringLiteral("🔄 Обновить"), &ExpensesTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    expenses_table_ = field_builders::make_record_table(this, QStringLiteral("expenses_table"),
                                                        record_columns::titles(expense_columns()));
    bind_row_actions(
        expenses_table_, [this] { edit_expense(); }, [this] { delete_expense(); });
    // The id is a declared column like the others, so it is filled with each row and merely hidden
    // from view.
    expenses_table_->setColumnHidden(column_of("id"), true);
    layout->addWidget(expenses_table_);
    layout->addLayout(build_totals_row());
}

// The returned row has no parent yet; the page layout takes ownership when build_page() adds it.
QBoxLayout *ExpensesTab::build_totals_row()
{
    auto *row = new QHBoxLayout();
    totals_line_ = field_builders::make_totals_line(this, QStringLiteral("expenses_totals_line"));
    capped_line_ = field_builders::make_capped_line(this, QStringLiteral("expenses_capped_line"));
    // The callback only refreshes: refresh() asks listing_ for its limit each time, so the button
    // needs no query of its own.
    listing_ = std::make_unique<CappedList>(this, QStringLiteral("expenses"), row_limit, [this] { refresh(); });
    row->addWidget(totals_line_);
    row->addWidget(capped_line_);
    row->addWidget(listing_->button());
    row->addStretch();
    return row;
}

QWidget *ExpensesTab::build_filters()
{
    auto *group = new QGroupBox(QStringLiteral("Фильтры"), this);
    group->setObjectName(QStringLiteral("expense_filters_group"));
    auto *rows = new QVBoxLayout(group);

    auto *dates = new QHBoxLayout();
    // The date fields are children of the group, while the DateRangeFilter object belongs to the
    // tab and just points at them.
    dates_ = std::make_unique<DateRangeFilter>(group, QStringLiteral("expense"));
    dates_->add_to(dates);
    dates->addStretch();
    rows->addLayout(dates);

    auto *choices = new QHBoxLayout();
    expense_category_filter_ = field_builders::make_combo_box(group, QStringLiteral("expense_category_filter"));
    expense_vehicle_filter_ = field_builders::make_combo_box(group, QStringLiteral("expense_vehicle_filter"));
    choices->addWidget(new QLabel(QStringLiteral("Категория:"), group));
    choices->addWidget(expense_category_filter_);
    choices->addWidget(new QLabel(QStringLiteral("ТС:"), group));
    choices->addWidget(expense_vehicle_filter_);
    add_filter_buttons(choices, group, "expense", &ExpensesTab::clear_expense_filters);
    choices->addStretch();
    rows->addLayout(choices);
    return group;
}

void ExpensesTab::fill_filters()
{
    // Filled once; a failed read leaves just "Все", which filters nothing.
    QStringList categories{fixed_texts::all_filter()};
    RecordList vehicles;
    // Both reads share one guard and their order matters on failure: if the vehicles fail, the
    // categories already read are kept; if the categories fail, the vehicles are not read at all.
    run_guarded([&] {
        categories = db_.get_expense_categories_with_all();
        vehicles = db_.get_all_vehicles();
    });

    expense_category_filter_->addItems(categories);
    set_vehicle_filter(expense_vehicle_filter_, fixed_texts::all_filter(), vehicles);
    reset_filter_values();
}

void ExpensesTab::reset_filter_values()
{
    // Changes the widgets only; the caller decides when to read. Index 0 must be the entry that
    // filters nothing, so both lists have to begin with it.
    dates_->reset();
    expense_category_filter_->setCurrentIndex(0);
    expense_vehicle_filter_->setCurrentIndex(0);
}

void ExpensesTab::clear_expense_filters()
{
    // Comes before refresh(), which takes its row limit from listing_; resetting afterwards would
    // leave the old limit in the query just run.
    listing_->reset();
    reset_filter_values();
    refresh();
}

void ExpensesTab::filters_applied()
{
    // New filters start from the short list again, even if the whole list was open under the
    // previous ones.
    listing_->reset();
}

void ExpensesTab::refresh()
{
    const OptionalText category = expense_category_filter_->currentText();
    const OptionalId vehicle_id = filtered_vehicle_id();

    RecordList expenses;
    LedgerTotal totals;
    // Results go into locals, and the widgets are touched only after both reads succeed. Otherwise
    // a failure of the second read could leave new rows beside old totals.
    if (!run_guarded([&] {
            expenses =
                db_.get_expenses(dates_->start_date(), dates_->end_date(), vehicle_id, category, listing_->limit());
            // Same filters as the list but no limit: with 754 matches and 100 rows in the table,
            // the total and the count still cover all 754.
            totals = db_.get_expenses_total(dates_->start_date(), dates_->end_date(), vehicle_id, category);
        })) {
        return;
    }

    record_columns::fill(expenses_table_, expense_columns(), expenses);
    totals_line_->setText(record_table::totals_text(totals.total, totals.count));
    record_table::show_capped_note(capped_line_, expenses.size(), totals.count);
    listing_->update(expenses.size(), totals.count);
    expenses_table_->setColumnHidden(column_of("id"), true);
}

void ExpensesTab::show_fuel_entries(qint64 vehicle_id)
{
    const QDate today = Clock::today();
    // The +1 counts today as one of the recent days: were that period 10 days, it would begin 9
    // days back. The months of usual consumption are then taken off from that first recent day,
    // not from today.
    dates_->start_edit()->setDate(
        today.addDays(-fuel_economy::anomaly_recent_days + 1).addMonths(-fuel_economy::anomaly_usual_months));
    dates_->end_edit()->setDate(today);
    const int fuel = expense_category_filter_->findText(fixed_texts::diesel_fuel());
    // findText() returns -1 when the list has no such entry, for instance after a failed read in
    // fill_filters(); the category filter then keeps its current choice.
    if (fuel >= 0) {
        expense_category_filter_->setCurrentIndex(fuel);
    }
    record_values::select_id(expense_vehicle_filter_, static_cast<qlonglong>(vehicle_id));
    refresh();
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
            // The amount is taken from the cell, so the question shows it formatted just as the
            // selected row does.
            return QStringLiteral("Вы уверены, что хотите удалить расход на сумму %1?")
                .arg(record_table::cell_text(expenses_table_, row, column_of("amount")));
        },
        [this](qint64 id, const QVariant &version) { db_.delete_expense(id, version); },
        QStringLiteral("Расход удален"));
}

TablePrintout ExpensesTab::printout() const
{
    // Reads the filters as they stand in the widgets, even if they have not been applied to the
    // table yet. There is no guard here, so a failed read reaches the caller as an exception.
    const RecordList expenses = db_.get_expenses(dates_->start_date(), dates_->end_date(), filtered_vehicle_id(),
                                                 expense_category_filter_->currentText(), CappedList::all_records);
    // The total is summed from the very rows being printed, with their number as the count, so the
    // list and its totals cannot disagree.
    return record_columns::printout(
        expense_columns(), expenses,
        {dates_->in_words(), TablePrintout::choice_in_words(QStringLiteral("Категория:"), expense_category_filter_),
         TablePrintout::choice_in_words(QStringLiteral("ТС:"), expense_vehicle_filter_)},
        record_table::totals_text(record_values::sum_of(expenses, QStringLiteral("amount")), expenses.size()));
}
