/*
 * Shows incomes under the filters with a summary line above the table, and passes additions, edits
 * and deletions to LedgerTab. Widgets are built first, then the choice lists are filled, then a
 * first refresh is requested; every later refresh reads the filter widgets again. The summary
 * joins two scopes: a total of the listed rows, which follows all the filters, and a breakdown by
 * group, which follows the dates alone. The printout repeats the same queries without the row
 * limit.
 */
#include "views/money/incomes_tab.h"

#include "domain/fixed_texts.h"
#include "domain/formatters.h"
#include "views/field_builders.h"
#include "views/money/income_dialog.h"
#include "views/record_columns.h"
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

using field_builders::make_combo_box;
using record_values::plain_text;

// Used once, to create listing_. refresh() compares its row count with listing_->limit(), the
// limit really used in the query, and not with this number.
constexpr int row_limit = 100;

const RecordColumns &income_columns()
{
    // Position in this list is the column number in the table. The id and the amount are looked up
    // by field name through column_of(), so reordering the entries breaks neither the hiding of
    // the id nor the delete question.
    static const RecordColumns columns = {
        record_columns::id(),
        record_columns::text(QStringLiteral("Дата"), "date"),
        record_columns::text(QStringLiteral("Тип дохода"), "income_type"),
        record_columns::text(QStringLiteral("ТС"), "license_plate"),
        record_columns::money(QStringLiteral("Сумма"), "amount"),
        record_columns::text(QStringLiteral("Описание"), "description"),
    };
    return columns;
}

// The cell of `field` in a row, found among the declared columns.
int column_of(const char *field)
{
    static const RecordColumns columns = income_columns();
    return record_columns::index_of(columns, field);
}

// "Всего: 1 750,00 ₽ | Наработка ТС: 1 500,00 ₽ (3 шт.) Аренда ТС: 250,00 ₽ (1 шт.) "
QString summary_text(double shown_total, const QString &capped_note, const RecordList &groups)
{
    QString text = QStringLiteral("Всего: ") + format_currency(shown_total);
    // The note stands right after the total because on a capped list that total sums just the
    // listed rows. The printout, which has every row, passes an empty note.
    if (!capped_note.isEmpty()) {
        text += QLatin1Char(' ') + capped_note;
    }
    text += QStringLiteral(" | ");
    // Each group ends with a space that parts it from the next one. With no groups the text stops
    // after the bar.
    for (const Record &group : groups) {
        text += plain_text(group.value(QStringLiteral("category"))) + QStringLiteral(": ") +
                format_currency(group.value(QStringLiteral("total"))) + QStringLiteral(" (") +
                QString::number(group.value(QStringLiteral("count")).toLongLong()) + QStringLiteral(" шт.) ");
    }
    return text;
}

} // namespace

IncomesTab::IncomesTab(DatabaseManager &db, QWidget *parent) : LedgerTab(db, parent)
{
    setObjectName(QStringLiteral("incomes_tab"));
    // Creates everything the next two calls rely on: the combo boxes and dates_ for
    // fill_filters(), and the table, the label and listing_ for the refresh.
    build_page();
    fill_filters();
    request_refresh();
}

void IncomesTab::build_page()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(build_filters());

    auto *summary_group = new QGroupBox(QStringLiteral("Итоги по доходам"), this);
    summary_group->setObjectName(QStringLiteral("income_summary_group"));
    auto *summary_layout = new QHBoxLayout(summary_group);
    // This text stays until a refresh succeeds, since a failed one returns before it writes to the
    // label.
    income_summary_label_ = new QLabel(QStringLiteral("Загрузка..."), summary_group);
    income_summary_label_->setObjectName(QStringLiteral("income_summary_label"));
    income_summary_label_->setStyleSheet(
        QStringLiteral("background-color: #E8F5E9; color: #212121; padding: 5px; border-radius: 3px;"));
    summary_layout->addWidget(income_summary_label_, 1);
    // The button sits beside the summary, where the note about a capped list appears. Its callback
    // just refreshes, and the new limit is picked up from listing_ there.
    listing_ = std::make_unique<CappedList>(summary_group, QStringLiteral("incomes"), row_limit, [this] { refresh(); });
    summary_layout->addWidget(listing_->button());
    layout->addWidget(summary_group);

    auto *buttons = new QHBoxLayout();
    add_action_button(buttons, "add_income_button", QStringLiteral("➕ Добавить доход"), &IncomesTab::add_income)
        ->setToolTip(QStringLiteral("Горячая клавиша: Ctrl+I"));
    add_action_button(buttons, "edit_income_button", QStringLiteral("✏️ Редактировать"),
                      &IncomesTab::edit_income);
    add_action_button(buttons, "delete_income_button", QStringLiteral("🗑️ Удалить"),
                      &IncomesTab::delete_income);
    add_action_button(buttons, "refresh_incomes_button", QStringLiteral("🔄 Обновить"), &IncomesTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    incomes_table_ = field_builders::make_record_table(this, QStringLiteral("incomes_table"),
                                                       record_columns::titles(income_columns()));
    // Row actions call the same methods as the buttons above, so both ways run the same checks and
    // questions.
    bind_row_actions(
        incomes_table_, [this] { edit_income(); }, [this] { delete_income(); });
    incomes_table_->setColumnHidden(column_of("id"), true);
    layout->addWidget(incomes_table_);
}

QWidget *IncomesTab::build_filters()
{
    auto *group = new QGroupBox(QStringLiteral("Фильтры"), this);
    group->setObjectName(QStringLiteral("income_filters_group"));
    auto *rows = new QVBoxLayout(group);

    auto *dates = new QHBoxLayout();
    // dates_ is owned by the tab but its two fields by the group, so dates_ must not be used once
    // the group is gone.
    dates_ = std::make_unique<DateRangeFilter>(group, QStringLiteral("income"));
    dates_->add_to(dates);
    dates->addStretch();
    rows->addLayout(dates);

    auto *choices = new QHBoxLayout();
    income_category_filter_ = make_combo_box(group, QStringLiteral("income_category_filter"));
    income_vehicle_filter_ = make_combo_box(group, QStringLiteral("income_vehicle_filter"));
    choices->addWidget(new QLabel(QStringLiteral("Категория:"), group));
    choices->addWidget(income_category_filter_);
    choices->addWidget(new QLabel(QStringLiteral("ТС:"), group));
    choices->addWidget(income_vehicle_filter_);
    add_filter_buttons(choices, group, "income", &IncomesTab::clear_income_filters);
    choices->addStretch();
    rows->addLayout(choices);
    return group;
}

void IncomesTab::fill_filters()
{
    // Filled once; a failed read leaves just "Все", which filters nothing.
    QStringList categories{fixed_texts::all_filter()};
    RecordList vehicles;
    // Categories are assigned before the vehicles are read, so a failure of the second read still
    // leaves the full category list. Whatever was read is then put into the boxes, and the page
    // stays usable either way.
    run_guarded([&] {
        categories = db_.get_income_categories_with_all();
        vehicles = db_.get_all_vehicles();
    });

    income_category_filter_->addItems(categories);
    set_vehicle_filter(income_vehicle_filter_, fixed_texts::all_filter(), vehicles);
    reset_filter_values();
}

void IncomesTab::reset_filter_values()
{
    // Nothing is read here, and clear_income_filters() refreshes afterwards. Selecting index 0
    // relies on the entry for all records being first in both boxes.
    dates_->reset();
    income_category_filter_->setCurrentIndex(0);
    income_vehicle_filter_->setCurrentIndex(0);
}

void IncomesTab::clear_income_filters()
{
    // The limit must be back to its starting value before refresh() asks for it.
    listing_->reset();
    reset_filter_values();
    refresh();
}

void IncomesTab::filters_applied()
{
    // Drops a whole-list view opened under the earlier filters. It does not read anything itself.
    listing_->reset();
}

void IncomesTab::refresh()
{
    // The filters are taken once, so the list, the count and the summary below are all asked for
    // the same period and choices.
    const OptionalText start_date = dates_->start_date();
    const OptionalText end_date = dates_->end_date();
    const OptionalText category = income_category_filter_->currentText();
    const OptionalId vehicle_id = filtered_vehicle_id();

    RecordList incomes;
    RecordList summary;
    qint64 matched = 0;
    if (!run_guarded([&] {
            incomes = db_.get_incomes(start_date, end_date, vehicle_id, category, listing_->limit());
            // A list shorter than the limit is complete: 40 rows under a limit of 100 mean 40
            // matches, and the count query is spared. Exactly 100 rows may be a cut-off list, so
            // the store has to count.
            matched = incomes.size() < listing_->limit()
                          ? incomes.size()
                          : db_.count_incomes(start_date, end_date, vehicle_id, category);
            // Takes only the dates. Choosing a vehicle or a category therefore narrows the table
            // and the total but leaves the groups unchanged.
            summary = db_.get_incomes_summary(start_date, end_date);
        })) {
        return;
    }

    // Reached only when all the reads have succeeded, so the table and the summary change together
    // or not at all.
    record_columns::fill(incomes_table_, income_columns(), incomes);
    incomes_table_->setColumnHidden(column_of("id"), true);

    // Sums the listed rows: with 100 of 250 matches shown, the total covers those 100, and the
    // capped note beside it says so.
    income_summary_label_->setText(summary_text(record_values::sum_of(incomes, QStringLiteral("amount")),
                                                record_table::capped_note(incomes.size(), matched), summary));
    listing_->update(incomes.size(), matched);
}

void IncomesTab::add_income()
{
    add_record<IncomeDialog>(QStringLiteral("Доход добавлен"));
}

void IncomesTab::edit_income()
{
    edit_record<IncomeDialog>(incomes_table_, QStringLiteral("Выберите доход для редактирования"),
                              QStringLiteral("Доход обновлен"));
}

void IncomesTab::delete_income()
{
    // The first lambda words the question from the row's displayed amount; the second does the
    // deletion, with the id and version that delete_record() hands it.
    delete_record(
        incomes_table_, QStringLiteral("Выберите доход для удаления"),
        [this](int row) {
            return QStringLiteral("Вы уверены, что хотите удалить доход на сумму %1?")
                .arg(record_table::cell_text(incomes_table_, row, column_of("amount")));
        },
        [this](qint64 id, const QVariant &version) { db_.delete_income(id, version); }, QStringLiteral("Доход удален"));
}

TablePrintout IncomesTab::printout() const
{
    // Asks for all matching records whatever the table lists, using the current widget values.
    // Neither read is guarded, so the caller has to handle a failure.
    const RecordList incomes = db_.get_incomes(dates_->start_date(), dates_->end_date(), filtered_vehicle_id(),
                                               income_category_filter_->currentText(), CappedList::all_records);
    const RecordList summary = db_.get_incomes_summary(dates_->start_date(), dates_->end_date());
    return record_columns::printout(
        income_columns(), incomes,
        {dates_->in_words(), TablePrintout::choice_in_words(QStringLiteral("Категория:"), income_category_filter_),
         TablePrintout::choice_in_words(QStringLiteral("ТС:"), income_vehicle_filter_)},
        summary_text(record_values::sum_of(incomes, QStringLiteral("amount")), QString(), summary));
}

IncomesTab::~IncomesTab() = default;
