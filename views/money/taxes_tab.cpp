#include "views/money/taxes_tab.h"

#include "views/field_builders.h"
#include "views/money/tax_dialog.h"
#include "views/record_table.h"
#include "views/record_values.h"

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
constexpr int amount_column = 3;

} // namespace

TaxesTab::TaxesTab(DatabaseManager &db, QWidget *parent) : LedgerTab(db, parent)
{
    setObjectName(QStringLiteral("taxes_tab"));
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
    QPushButton *apply_button =
        field_builders::make_button(filters, QStringLiteral("apply_tax_filters_button"), QStringLiteral("Применить"));
    connect(apply_button, &QPushButton::clicked, this, &TaxesTab::refresh);
    QPushButton *clear_button =
        field_builders::make_button(filters, QStringLiteral("clear_tax_filters_button"), QStringLiteral("Очистить"));
    connect(clear_button, &QPushButton::clicked, this, &TaxesTab::clear_tax_filters);
    row->addWidget(apply_button);
    row->addWidget(clear_button);
    row->addStretch();
    layout->addWidget(filters);

    auto *banner =
        new QLabel(QStringLiteral("💡 Налоги автоматически учитываются в расходах и влияют на рентабельность"), this);
    banner->setObjectName(QStringLiteral("tax_banner"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(
        QStringLiteral("background-color: #FFF3CD; border: 1px solid #FFECB5; border-radius: 5px; padding: 10px;"));
    layout->addWidget(banner);

    auto *buttons = new QHBoxLayout();
    const auto add_button = [this, buttons](const char *name, const QString &text, void (TaxesTab::*action)()) {
        QPushButton *button = field_builders::make_button(this, QLatin1String(name), text);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    add_button("add_tax_button", QStringLiteral("➕ Добавить налог"), &TaxesTab::add_tax)
        ->setToolTip(QStringLiteral("Горячая клавиша: Ctrl+T"));
    add_button("edit_tax_button", QStringLiteral("✏️ Редактировать"), &TaxesTab::edit_tax);
    add_button("delete_tax_button", QStringLiteral("🗑️ Удалить"), &TaxesTab::delete_tax);
    add_button("refresh_taxes_button", QStringLiteral("🔄 Обновить"), &TaxesTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    const QStringList headers = {QStringLiteral("ID"), QStringLiteral("Дата уплаты"), QStringLiteral("Вид налога"),
                                 QStringLiteral("Сумма"), QStringLiteral("Описание")};
    taxes_table_ = field_builders::make_record_table(this, QStringLiteral("taxes_table"), headers);
    edit_on_double_click(taxes_table_, [this] { edit_tax(); });
    taxes_table_->setColumnHidden(id_column, true);
    layout->addWidget(taxes_table_);
}

void TaxesTab::clear_tax_filters()
{
    dates_->reset();
    refresh();
}

void TaxesTab::refresh()
{
    RecordList taxes;
    if (!run_guarded([&] { taxes = db_.get_taxes(dates_->start_date(), dates_->end_date(), row_limit); })) {
        return;
    }

    taxes_table_->setRowCount(taxes.size());
    for (int row = 0; row < taxes.size(); ++row) {
        const Record &tax = taxes.at(row);
        record_table::set_row_items(taxes_table_, row,
                                    {
                                        QString::number(tax.value(QStringLiteral("id")).toLongLong()),
                                        plain_text(tax.value(QStringLiteral("date"))),
                                        plain_text(tax.value(QStringLiteral("tax_type"))),
                                    });
        taxes_table_->setItem(row, amount_column, record_table::money_item(tax.value(QStringLiteral("amount"))));
        taxes_table_->setItem(row, amount_column + 1,
                              record_table::text_item(plain_text(tax.value(QStringLiteral("description")))));
    }
    record_table::finish_fill(taxes_table_);
    taxes_table_->setColumnHidden(id_column, true);
}

void TaxesTab::add_tax()
{
    add_record<TaxDialog>(QStringLiteral("Налог добавлен"));
}

void TaxesTab::edit_tax()
{
    edit_record<TaxDialog>(taxes_table_, QStringLiteral("Выберите налог для редактирования"),
                           QStringLiteral("Налог обновлен"));
}

void TaxesTab::delete_tax()
{
    delete_record(
        taxes_table_, QStringLiteral("Выберите налог для удаления"),
        [this](int row) {
            return QStringLiteral("Вы уверены, что хотите удалить налог на сумму %1?")
                .arg(record_table::cell_text(taxes_table_, row, amount_column));
        },
        [this](qint64 id) { db_.delete_tax(id); }, QStringLiteral("Налог удален"));
}

TablePrintout TaxesTab::printout() const
{
    return TablePrintout::of_table(taxes_table_, {dates_->in_words()});
}
