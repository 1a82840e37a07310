/*
 * Lists tax payments of a date range in a capped table with a totals line, and adds, edits,
 * deletes and prints them. The date filter and the capped list hold the state that decides what is
 * read: refresh() takes the range from one and the limit from the other, so whoever changes them
 * does it before refreshing. One list of column definitions serves the table, the lookups by field
 * name and the printout. The dialogs and row selection are left to the templates and helpers of
 * the base class.
 */
#include "views/money/taxes_tab.h"

#include "views/field_builders.h"
#include "views/money/tax_dialog.h"
#include "views/record_columns.h"
#include "views/record_table.h"
#include "views/record_values.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// How many payments the table starts with; the totals and the printout are not bound by it.
constexpr int row_limit = 100;

// Built at the first call and shared afterwards. The order here is the order of the columns in the
// table and on paper, while other code finds a column by its field name, so columns can be moved
// without touching that code.
const RecordColumns &tax_columns()
{
    static const RecordColumns columns = {
        record_columns::id(),
        record_columns::text(QStringLiteral("Дата уплаты"), "date"),
        record_columns::text(QStringLiteral("Вид налога"), "tax_type"),
        record_columns::money(QStringLiteral("Сумма"), "amount"),
        record_columns::text(QStringLiteral("Описание"), "description"),
    };
    return columns;
}

// The cell of `field` in a row, found among the declared columns.
int column_of(const char *field)
{
    static const RecordColumns columns = tax_columns();
    return record_columns::index_of(columns, field);
}

} // namespace

TaxesTab::TaxesTab(DatabaseManager &db, QWidget *parent) : LedgerTab(db, parent)
{
    setObjectName(QStringLiteral("taxes_tab"));
    // The page comes first, because a refresh reads the filter and the capped list and writes to
    // the table and labels that build_page() creates.
    build_page();
    request_refresh();
}

TaxesTab::~TaxesTab() = default;

void TaxesTab::build_page()
{
    auto *layout = new QVBoxLayout(this);

    auto *filters = new QGroupBox(QStringLiteral("Фильтры по дате"), this);
    filters->setObjectName(QStringLiteral("tax_filters_group"));
    auto *row = new QHBoxLayout(filters);
    dates_ = std::make_unique<DateRangeFilter>(filters, QStringLiteral("tax"));
    dates_->add_to(row);
    add_filter_buttons(row, filters, "tax", &TaxesTab::clear_tax_filters);
    row->addStretch();
    layout->addWidget(filters);

    auto *banner =
        new QLabel(QStringLiteral("💡 Налоги автоматически учитываются в расходах и влияют на рентабельность"), this);
    banner->setObjectName(QStringLiteral("tax_banner"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral(
        "background-color: #FFF3CD; color: #212121; border: 1px solid #FFECB5; border-radius: 5px; padding: 10px;"));
    layout->addWidget(banner);

    auto *buttons = new QHBoxLayout();
    // The returned button is used at once to set the tooltip, which is only a text: changing it
    // does not change a shortcut.
    add_action_button(buttons, "add_tax_button", QStringLiteral("➕ Добавить налог"), &TaxesTab::add_tax)
        ->setToolTip(QStringLiteral("Горячая клавиша: Ctrl+T"));
    add_action_button(buttons, "edit_tax_button", QStringLiteral("✏️ Редактировать"),
                      &TaxesTab::edit_tax);
    add_action_button(buttons, "delete_tax_button", QStringLiteral("🗑️ Удалить"), &TaxesTab::delete_tax);
    add_action_button(buttons, "refresh_taxes_button", QStringLiteral("🔄 Обновить"), &TaxesTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    taxes_table_ =
        field_builders::make_record_table(this, QStringLiteral("taxes_table"), record_columns::titles(tax_columns()));
    bind_row_actions(
        taxes_table_, [this] { edit_tax(); }, [this] { delete_tax(); });
    taxes_table_->setColumnHidden(column_of("id"), true);
    layout->addWidget(taxes_table_);
    auto *totals = new QHBoxLayout();
    totals_line_ = field_builders::make_totals_line(this, QStringLiteral("taxes_totals_line"));
    capped_line_ = field_builders::make_capped_line(this, QStringLiteral("taxes_capped_line"));
    // The callback is a full refresh(), which asks listing_ for its limit again, so a changed
    // limit takes effect through the same path as any other reload.
    listing_ = std::make_unique<CappedList>(this, QStringLiteral("taxes"), row_limit, [this] { refresh(); });
    totals->addWidget(totals_line_);
    totals->addWidget(capped_line_);
    totals->addWidget(listing_->button());
    totals->addStretch();
    layout->addLayout(totals);
}

void TaxesTab::clear_tax_filters()
{
    // Both resets come before refresh(), which reads the limit and the dates; in the other order
    // the table would still show the old range.
    listing_->reset();
    dates_->reset();
    refresh();
}

// A newly applied range starts again from the first 100 rows, even if the user had asked for all
// of them in the previous range.
void TaxesTab::filters_applied()
{
    listing_->reset();
}

void TaxesTab::refresh()
{
    // Both reads go into locals and the widgets are touched after both have succeeded. If the
    // second one fails, the table does not end up with new rows above old totals.
    RecordList taxes;
    LedgerTotal totals;
    if (!run_guarded([&] {
            taxes = db_.get_taxes(dates_->start_date(), dates_->end_date(), listing_->limit());
            // The total covers the whole range and not just the listed rows. With 754 payments
            // under the cap, taxes.size() is 100 and totals.count is 754; the note and the capped
            // list below are given both numbers to compare.
            totals = db_.get_taxes_total(dates_->start_date(), dates_->end_date());
        })) {
        return;
    }

    record_columns::fill(taxes_table_, tax_columns(), taxes);
    totals_line_->setText(record_table::totals_text(totals.total, totals.count));
    record_table::show_capped_note(capped_line_, taxes.size(), totals.count);
    listing_->update(taxes.size(), totals.count);
    // Applied again after the fill, so that the id column stays out of sight however the table was
    // refilled.
    taxes_table_->setColumnHidden(column_of("id"), true);
}

void TaxesTab::add_tax()
{
    add_record<TaxDialog>(QStringLiteral("Налог добавлен"));
}

void TaxesTab::edit_tax()
{
    // The table is passed for its selected row, and the first text is the prompt for when no row
    // is chosen.
    edit_record<TaxDialog>(taxes_table_, QStringLiteral("Выберите налог для редактирования"),
                           QStringLiteral("Налог обновлен"));
}

void TaxesTab::delete_tax()
{
    delete_record(
        taxes_table_, QStringLiteral("Выберите налог для удаления"),
        [this](int row) {
            // The amount is taken from the table's cell as text, so the question repeats it
            // exactly as the user sees it in that row.
            return QStringLiteral("Вы уверены, что хотите удалить налог на сумму %1?")
                .arg(record_table::cell_text(taxes_table_, row, record_columns::index_of(tax_columns(), "amount")));
        },
        [this](qint64 id, const QVariant &version) { db_.delete_tax(id, version); }, QStringLiteral("Налог удален"));
}

// Reads the payments anew without the cap, using the dates now in the filter. The read is not
// wrapped in run_guarded(), so an exception from the store reaches the caller.
TablePrintout TaxesTab::printout() const
{
    const RecordList taxes = db_.get_taxes(dates_->start_date(), dates_->end_date(), CappedList::all_records);
    // The sum and the count come from the records being printed and not from a second query, so
    // the totals match the printed rows.
    return record_columns::printout(
        tax_columns(), taxes, {dates_->in_words()},
        record_table::totals_text(record_values::sum_of(taxes, QStringLiteral("amount")), taxes.size()));
}
