/*
 * Builds the tab for infrastructure costs and keeps its table, totals and printout tied to the
 * same filters. The constructor lays out the page and then asks for a first refresh. The filter
 * buttons, the list's own button and an accepted cost-item dialog lead back to refresh(), which
 * reads the store and derives the rows, the totals and the capped-list state from that one read.
 * The column declaration is shared by the table, the delete question and the printout, so a column
 * added or moved there reaches all three. The printout reads the store again instead of copying
 * the table.
 */
#include "views/money/infrastructure_tab.h"

#include "domain/formatters.h"
#include "domain/infra_category_type.h"
#include "views/field_builders.h"
#include "views/money/infrastructure_category_dialog.h"
#include "views/money/infrastructure_expense_dialog.h"
#include "views/numeric_sort_item.h"
#include "views/record_columns.h"
#include "views/record_table.h"
#include "views/record_values.h"
#include "views/text_contrast.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace {

using record_values::plain_text;

// The list shows the latest thousand costs under the filters.
constexpr int row_limit = 1000;

// The confirmation quotes this much of the description.
constexpr int quoted_description_length = 30;

// Expects the stored code, not the display name shown in the cell. A code that matches none of the
// three kinds gets black, so a new kind needs its own branch here to stand out.
QColor kind_colour(const QString &code)
{
    if (code == InfraCategoryType::PURCHASE.code()) {
        return QColor(QStringLiteral("#2196F3"));
    }
    if (code == InfraCategoryType::SALARY.code()) {
        return QColor(QStringLiteral("#4CAF50"));
    }
    if (code == InfraCategoryType::BUILDING.code()) {
        return QColor(QStringLiteral("#FF9800"));
    }
    return QColor(QStringLiteral("#000000"));
}

// Sortable by number: the id column (the newest on top until a header is
// clicked) and the amounts.
const RecordColumns &cost_columns()
{
    // Built once, on the first call, and shared by reference from then on. The cell makers capture
    // nothing and work from the record alone, which lets the table and the printout use the same
    // list.
    static const RecordColumns columns = {
        {QStringLiteral("ID"), QStringLiteral("id"),
         [](const Record &cost) {
             const qint64 id = cost.value(QStringLiteral("id")).toLongLong();
             // The number is kept beside the text because text order would put "10" before "9". A
             // double holds whole ids exactly up to 2^53, far beyond a usual row id.
             return new NumericSortItem(QString::number(id), static_cast<double>(id));
         }},
        record_columns::text(QStringLiteral("Дата"), "date"),
        {QStringLiteral("Вид затрат"), QStringLiteral("category_type"),
         [](const Record &cost) {
             // The cell holds the display name, so code that needs the kind itself, such as
             // paint_kind() and summary_of(), must take it from the record and not from the cell.
             return record_table::text_item(
                 InfraCategoryType::get_display_name(plain_text(cost.value(QStringLiteral("category_type")))));
         }},
        record_columns::text(QStringLiteral("Статья расходов"), "category_name"),
        {QStringLiteral("Сумма"), QStringLiteral("amount"),
         [](const Record &cost) {
             const QVariant amount = cost.value(QStringLiteral("amount"));
             // The shown text carries currency formatting and can't be compared as a number, so
             // the raw amount goes in as the sort key. A null amount sorts as 0.
             auto *item = new NumericSortItem(format_currency(amount), amount.toDouble());
             item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
             return item;
         }},
        record_columns::text(QStringLiteral("Описание"), "description"),
    };
    return columns;
}

// The cell of `field` in a row, found among the declared columns.
int column_of(const char *field)
{
    static const RecordColumns columns = cost_columns();
    // Looking the position up by field name keeps callers right when columns are reordered in
    // cost_columns(); no column number is written out anywhere in this code.
    return record_columns::index_of(columns, field);
}

// The first characters of a text, never half of a surrogate pair.
QString leading_characters(const QString &text, int count)
{
    // With a count of 30 and an emoji taking units 30 and 31, left(30) ends on the emoji's first
    // half; dropping it returns 29 units. A text of 30 units or fewer comes back whole, since the
    // size check below sees that nothing was cut.
    QString cut = text.left(count);
    if (cut.size() < text.size() && !cut.isEmpty() && cut.at(cut.size() - 1).isHighSurrogate()) {
        cut.chop(1);
    }
    return cut;
}

// Each row in the colour of its kind.
void paint_kind(const Record &cost, QTableWidgetItem *item)
{
    // Handed to both the table fill and the printout, so a kind has the same colour on screen and
    // on paper.
    item->setForeground(QBrush(kind_colour(plain_text(cost.value(QStringLiteral("category_type"))))));
}

// "ИТОГО: …" (with the capped note, when there is one) and the totals per
// kind, in the order each kind first occurs (its latest cost).
struct CostSummary
{
    QString total;
    QString kinds;
};

// Adds up only the costs it is given, so the caller decides whether the figures cover the listed
// rows or all of them. For a purchase of 100, a salary of 50 and a purchase of 25 the total is
// 175, followed by purchases 125 and salaries 50. An empty list gives a zero total and the bare
// lead-in for the kinds.
CostSummary summary_of(const RecordList &costs, const QString &capped_note)
{
    double total = 0.0;
    // A vector keeps the order in which kinds first occur; a map would reorder them by code. The
    // search through it is linear, which is cheap while there are only a few kinds.
    QVector<std::pair<QString, double>> kind_totals;
    for (const Record &cost : costs) {
        const QString code = plain_text(cost.value(QStringLiteral("category_type")));
        const double value = cost.value(QStringLiteral("amount")).toDouble();
        total += value;
        // Grouping compares codes, not display names, so two kinds that happened to share a name
        // would still be totalled apart.
        auto found = std::find_if(kind_totals.begin(), kind_totals.end(),
                                  [&code](const std::pair<QString, double> &entry) { return entry.first == code; });
        if (found == kind_totals.end()) {
            kind_totals.append({code, value});
        } else {
            found->second += value;
        }
    }
    CostSummary summary;
    // The separating space belongs to the note, so a text without a note has no trailing blank.
    summary.total = QStringLiteral("ИТОГО: ") + format_currency(total) +
                    (capped_note.isEmpty() ? QString() : QLatin1Char(' ') + capped_note);
    summary.kinds = QStringLiteral("По видам затрат: ");
    for (const auto &[code, kind_total] : kind_totals) {
        summary.kinds += InfraCategoryType::get_display_name(code) + QStringLiteral(": ") +
                         format_currency(kind_total) + QStringLiteral("  ");
    }
    return summary;
}

} // namespace

// The page has to exist before the refresh is requested, because refresh() uses the filters, the
// table, the labels and listing_ without checking them for null.
InfrastructureTab::InfrastructureTab(DatabaseManager &db, QWidget *parent) : LedgerTab(db, parent)
{
    setObjectName(QStringLiteral("infrastructure_tab"));
    build_page();
    request_refresh();
}

InfrastructureTab::~InfrastructureTab() = default;

void InfrastructureTab::build_page()
{
    auto *layout = new QVBoxLayout(this);

    title_ = new QLabel(QStringLiteral("🏢 Расходы на содержание внутренней инфраструктуры"), this);
    title_->setObjectName(QStringLiteral("infrastructure_title"));
    title_->setAlignment(Qt::AlignCenter);
    layout->addWidget(title_);
    layout->addWidget(build_filters());
    layout->addWidget(build_totals());
    // Styles both the title and the total label, so it can only run once build_totals() has made
    // the latter.
    colour_headings();

    auto *buttons = new QHBoxLayout();
    // Buttons appear in the row in the order of these calls, which makes the order of the connect
    // statements below the visible order too.
    const auto add_button = [this, buttons](const char *name, const QString &text) {
        QPushButton *button = field_builders::make_button(this, QLatin1String(name), text);
        buttons->addWidget(button);
        return button;
    };
    connect(add_button("add_infrastructure_expense_button", QStringLiteral("➕ Добавить расход")), &QPushButton::clicked,
            this, &InfrastructureTab::add_infrastructure_expense);
    connect(add_button("edit_infrastructure_expense_button", QStringLiteral("✏️ Редактировать")),
            &QPushButton::clicked, this, &InfrastructureTab::edit_infrastructure_expense);
    connect(add_button("delete_infrastructure_expense_button", QStringLiteral("🗑️ Удалить")),
            &QPushButton::clicked, this, &InfrastructureTab::delete_infrastructure_expense);
    buttons->addStretch();
    struct ItemButton
    {
        const char *name;
        QString text;
        QString code;
    };
    // The three buttons differ only in name, text and code; each opens the same cost-item dialog.
    // Another kind needs one more entry and a larger array size.
    const std::array<ItemButton, 3> item_buttons = {{
        {"new_purchase_button", QStringLiteral("➕ Новая покупка"), InfraCategoryType::PURCHASE.code()},
        {"new_salary_button", QStringLiteral("➕ Новая должность"), InfraCategoryType::SALARY.code()},
        {"new_building_button", QStringLiteral("➕ Новый расход"), InfraCategoryType::BUILDING.code()},
    }};
    for (const ItemButton &item : item_buttons) {
        // The lambda needs its own copy of the code: `item` refers into a local array that is gone
        // when build_page() returns, while the connection lives as long as the button.
        const QString code = item.code;
        connect(add_button(item.name, item.text), &QPushButton::clicked, this,
                [this, code] { add_infrastructure_category(code); });
    }
    connect(add_button("refresh_infrastructure_button", QStringLiteral("🔄 Обновить")), &QPushButton::clicked, this,
            &InfrastructureTab::refresh);
    layout->addLayout(buttons);

    infrastructure_table_ = field_builders::make_record_table(this, QStringLiteral("infrastructure_table"),
                                                              record_columns::titles(cost_columns()));
    // Until the user clicks a header: the newest id on top.
    infrastructure_table_->horizontalHeader()->setSortIndicator(column_of("id"), Qt::DescendingOrder);
    bind_row_actions(
        infrastructure_table_, [this] { edit_infrastructure_expense(); }, [this] { delete_infrastructure_expense(); });
    // Hidden, not left out: the column is still the sort key for the initial order set above.
    infrastructure_table_->setColumnHidden(column_of("id"), true);
    layout->addWidget(infrastructure_table_);
    // listing_ is null until this point. The filter buttons made earlier use it only when clicked,
    // which can't happen before the page is built. The callback lets the list's button rerun the
    // read with the new limit.
    listing_ = std::make_unique<CappedList>(this, QStringLiteral("infrastructure"), row_limit, [this] { refresh(); });
    auto *more = new QHBoxLayout();
    more->addWidget(listing_->button());
    more->addStretch();
    layout->addLayout(more);
}

QWidget *InfrastructureTab::build_filters()
{
    auto *group = new QGroupBox(QStringLiteral("Фильтры"), this);
    group->setObjectName(QStringLiteral("infrastructure_filters_group"));
    // One row, the fields at their own width, as on the other ledger tabs.
    auto *row = new QHBoxLayout(group);

    dates_ = std::make_unique<DateRangeFilter>(group, QStringLiteral("infrastructure"));
    dates_->add_to(row);

    infrastructure_type_filter_ = field_builders::make_combo_box(group, QStringLiteral("infrastructure_type_filter"));
    // The code travels as the item's data and is what refresh() and printout() read back; the text
    // is for display only. The order given here also decides what index 0, the reset choice,
    // means.
    for (const auto &[code, text] : InfraCategoryType::get_all_for_combo()) {
        infrastructure_type_filter_->addItem(text, code);
    }
    QPushButton *apply_button = field_builders::make_button(
        group, QStringLiteral("apply_infrastructure_filters_button"), QStringLiteral("Применить фильтры"));
    connect(apply_button, &QPushButton::clicked, this, [this] {
        // The limit is reset first because refresh() takes it from listing_; in the other order
        // the new filters would still be read with the old limit.
        listing_->reset();
        refresh();
    });
    QPushButton *clear_button = field_builders::make_button(
        group, QStringLiteral("clear_infrastructure_filters_button"), QStringLiteral("Очистить"));
    connect(clear_button, &QPushButton::clicked, this, &InfrastructureTab::clear_infrastructure_filters);
    row->addWidget(new QLabel(QStringLiteral("Вид затрат:"), group));
    row->addWidget(infrastructure_type_filter_);
    row->addWidget(apply_button);
    row->addWidget(clear_button);
    row->addStretch();
    // Sets the starting values through the same function the clear button uses. It has to come
    // after both the dates and the combo box exist.
    reset_filter_values();
    return group;
}

QWidget *InfrastructureTab::build_totals()
{
    auto *group = new QGroupBox(QStringLiteral("Итоги за период"), this);
    group->setObjectName(QStringLiteral("infrastructure_totals_group"));
    auto *column = new QVBoxLayout(group);
    // This text and the one below it are placeholders until the first successful refresh()
    // replaces them.
    infrastructure_total_label_ = new QLabel(QStringLiteral("Общая сумма: 0,00 ₽"), group);
    infrastructure_total_label_->setObjectName(QStringLiteral("infrastructure_total_label"));
    infrastructure_total_label_->setAlignment(Qt::AlignCenter);
    infrastructure_summary_label_ = new QLabel(QStringLiteral("По видам затрат: загрузка..."), group);
    infrastructure_summary_label_->setObjectName(QStringLiteral("infrastructure_summary_label"));
    infrastructure_summary_label_->setStyleSheet(
        QStringLiteral("background-color: #F5F5F5; color: #212121; padding: 5px; border-radius: 3px;"));
    column->addWidget(infrastructure_total_label_);
    column->addWidget(infrastructure_summary_label_);
    return group;
}

void InfrastructureTab::colour_headings()
{
    // The light theme keeps the blue #1976D2; on the dark theme a deeper blue
    // reads at 4.5 : 1 on the headings' pale backgrounds.
    const QString blue = text_contrast::is_dark(palette()) ? QStringLiteral("#1565C0") : QStringLiteral("#1976D2");
    title_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1; "
                                         "background-color: #E3F2FD; padding: 10px; border-radius: 5px; margin: 5px;")
                              .arg(blue));
    // setStyleSheet() replaces the label's whole sheet, so each call repeats the complete style
    // even though only the blue varies.
    infrastructure_total_label_->setStyleSheet(
        QStringLiteral("font-size: 16px; font-weight: bold; color: %1; background-color: #E8F5E9; "
                       "padding: 10px; border-radius: 5px;")
            .arg(blue));
}

void InfrastructureTab::changeEvent(QEvent *event)
{
    TabBase::changeEvent(event);
    // title_ is null until build_page() creates it, so a palette event that arrives earlier is
    // passed over; build_page() picks the right blue itself.
    if (event->type() == QEvent::PaletteChange && title_) {
        colour_headings();
    }
}

// Neither refreshes nor touches listing_. That is what allows build_filters() to call it while
// listing_ doesn't exist yet.
void InfrastructureTab::reset_filter_values()
{
    dates_->reset();
    infrastructure_type_filter_->setCurrentIndex(0);
}

// The refresh comes last so that it reads the emptied filters and the reset limit together, in a
// single read.
void InfrastructureTab::clear_infrastructure_filters()
{
    listing_->reset();
    reset_filter_values();
    refresh();
}

void InfrastructureTab::refresh()
{
    const OptionalText category_type = infrastructure_type_filter_->currentData().toString();
    RecordList costs;
    qint64 matched = 0;
    // Both reads go into locals inside the guard, and no widget is touched before they have
    // succeeded. A failure in the second read therefore can't leave new rows beside old totals.
    if (!run_guarded([&] {
            costs = db_.get_infrastructure_expenses(dates_->start_date(), dates_->end_date(), category_type,
                                                    listing_->limit());
            // Fewer rows than the limit means nothing was cut off, so the row count is the answer
            // and the second query is saved. With a limit of 1000, 240 rows give 240 at once; a
            // full 1000 could be all of them or part of 1350, and only the count can tell.
            matched = costs.size() < listing_->limit()
                          ? costs.size()
                          : db_.count_infrastructure_expenses(dates_->start_date(), dates_->end_date(), category_type);
        })) {
        return;
    }

    QTableWidget *table = infrastructure_table_;
    // Filled unsorted, so each row is built whole; switching sorting back on
    // applies the header's column and order.
    table->setSortingEnabled(false);
    record_columns::fill(table, cost_columns(), costs, paint_kind);
    // The widths are measured by the fill; the sort only moves the rows.
    table->setSortingEnabled(true);
    table->setColumnHidden(column_of("id"), true);

    // Sums the listed rows only. When the list is capped, the note beside the total is what tells
    // the user that more costs matched.
    const CostSummary summary = summary_of(costs, record_table::capped_note(costs.size(), matched));
    infrastructure_total_label_->setText(summary.total);
    infrastructure_summary_label_->setText(summary.kinds);
    listing_->update(costs.size(), matched);
}

void InfrastructureTab::add_infrastructure_category(const QString &category_type)
{
    // Nothing is read while the dialog is built; the overview has no figure
    // to follow, since no money changed.
    InfrastructureCategoryDialog dialog(db_, category_type, window());
    if (dialog.exec() == QDialog::Accepted) {
        refresh();
        Q_EMIT status_message(QStringLiteral("Новая позиция добавлена"));
    }
}

void InfrastructureTab::add_infrastructure_expense()
{
    add_record<InfrastructureExpenseDialog>(QStringLiteral("Расход добавлен"));
}

void InfrastructureTab::edit_infrastructure_expense()
{
    // Editing uses the same dialog class as adding; the expense id passed to its constructor is
    // what makes it an edit.
    edit_record<InfrastructureExpenseDialog>(
        infrastructure_table_, QStringLiteral("Выберите расход для редактирования"), QStringLiteral("Расход обновлен"));
}

void InfrastructureTab::delete_infrastructure_expense()
{
    // The first callable words the question from the selected row, the second does the deletion.
    // The store gets the row's version along with its id.
    delete_record(
        infrastructure_table_, QStringLiteral("Выберите расход для удаления"),
        [this](int row) {
            // Taken from the cells, so the question quotes the amount exactly as the user sees it
            // in the table, currency format included.
            const QString amount =
                record_table::cell_text(infrastructure_table_, row, record_columns::index_of(cost_columns(), "amount"));
            const QString description =
                leading_characters(record_table::cell_text(infrastructure_table_, row,
                                                           record_columns::index_of(cost_columns(), "description")),
                                   quoted_description_length);
            // One pass, so a "%1" typed into the description stays as typed.
            return QStringLiteral("Вы уверены, что хотите удалить расход на сумму %1\n(%2...) ?")
                .arg(amount, description);
        },
        [this](qint64 id, const QVariant &version) { db_.delete_infrastructure_expense(id, version); },
        QStringLiteral("Расход удален"));
}

TablePrintout InfrastructureTab::printout() const
{
    // Filters are read from the widgets at the time of the call. There is no run_guarded() here,
    // so an exception from the store goes on to the caller.
    const RecordList costs =
        db_.get_infrastructure_expenses(dates_->start_date(), dates_->end_date(),
                                        infrastructure_type_filter_->currentData().toString(), CappedList::all_records);
    // No capped note, since this read has no limit and the total covers every matching cost.
    const CostSummary summary = summary_of(costs, QString());
    TablePrintout printed =
        record_columns::printout(cost_columns(), costs,
                                 {dates_->in_words(), TablePrintout::choice_in_words(QStringLiteral("Вид затрат:"),
                                                                                     infrastructure_type_filter_)},
                                 summary.total + QStringLiteral(" | ") + summary.kinds, paint_kind);
    return printed;
}
