#include "views/money/infrastructure_tab.h"

#include "domain/formatters.h"
#include "domain/infra_category_type.h"
#include "views/field_builders.h"
#include "views/money/infrastructure_category_dialog.h"
#include "views/money/infrastructure_expense_dialog.h"
#include "views/numeric_sort_item.h"
#include "views/record_table.h"
#include "views/record_values.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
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

constexpr int id_column = 0;
constexpr int amount_column = 4;
constexpr int description_column = 5;
constexpr int column_count = 6;

// The confirmation quotes this much of the description.
constexpr int quoted_description_length = 30;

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

// The first characters of a text, never half of a surrogate pair.
QString leading_characters(const QString &text, int count)
{
    QString cut = text.left(count);
    if (cut.size() < text.size() && !cut.isEmpty() && cut.at(cut.size() - 1).isHighSurrogate()) {
        cut.chop(1);
    }
    return cut;
}

} // namespace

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

    auto *title = new QLabel(QStringLiteral("🏢 Расходы на содержание внутренней инфраструктуры"), this);
    title->setObjectName(QStringLiteral("infrastructure_title"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #1976D2; "
                                        "background-color: #E3F2FD; padding: 10px; border-radius: 5px; margin: 5px;"));
    layout->addWidget(title);
    layout->addWidget(build_filters());
    layout->addWidget(build_totals());

    auto *buttons = new QHBoxLayout();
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
    const std::array<ItemButton, 3> item_buttons = {{
        {"new_purchase_button", QStringLiteral("➕ Новая покупка"), InfraCategoryType::PURCHASE.code()},
        {"new_salary_button", QStringLiteral("➕ Новая должность"), InfraCategoryType::SALARY.code()},
        {"new_building_button", QStringLiteral("➕ Новый расход"), InfraCategoryType::BUILDING.code()},
    }};
    for (const ItemButton &item : item_buttons) {
        const QString code = item.code;
        connect(add_button(item.name, item.text), &QPushButton::clicked, this,
                [this, code] { add_infrastructure_category(code); });
    }
    connect(add_button("refresh_infrastructure_button", QStringLiteral("🔄 Обновить")), &QPushButton::clicked, this,
            &InfrastructureTab::refresh);
    layout->addLayout(buttons);

    const QStringList headers = {QStringLiteral("ID"),         QStringLiteral("Дата"),
                                 QStringLiteral("Вид затрат"), QStringLiteral("Статья расходов"),
                                 QStringLiteral("Сумма"),      QStringLiteral("Описание")};
    infrastructure_table_ = field_builders::make_record_table(this, QStringLiteral("infrastructure_table"), headers);
    // Until the user clicks a header: the newest id on top.
    infrastructure_table_->horizontalHeader()->setSortIndicator(id_column, Qt::DescendingOrder);
    edit_on_double_click(infrastructure_table_, [this] { edit_infrastructure_expense(); });
    infrastructure_table_->setColumnHidden(id_column, true);
    layout->addWidget(infrastructure_table_);
}

QWidget *InfrastructureTab::build_filters()
{
    auto *group = new QGroupBox(QStringLiteral("Фильтры"), this);
    group->setObjectName(QStringLiteral("infrastructure_filters_group"));
    auto *grid = new QGridLayout(group);

    dates_ = std::make_unique<DateRangeFilter>(group, QStringLiteral("infrastructure"));
    dates_->add_to(grid, 0);

    infrastructure_type_filter_ = field_builders::make_combo_box(group, QStringLiteral("infrastructure_type_filter"));
    for (const auto &[code, text] : InfraCategoryType::get_all_for_combo()) {
        infrastructure_type_filter_->addItem(text, code);
    }
    QPushButton *apply_button = field_builders::make_button(
        group, QStringLiteral("apply_infrastructure_filters_button"), QStringLiteral("Применить фильтры"));
    connect(apply_button, &QPushButton::clicked, this, &InfrastructureTab::refresh);
    QPushButton *clear_button = field_builders::make_button(
        group, QStringLiteral("clear_infrastructure_filters_button"), QStringLiteral("Очистить"));
    connect(clear_button, &QPushButton::clicked, this, &InfrastructureTab::clear_infrastructure_filters);
    grid->addWidget(new QLabel(QStringLiteral("Вид затрат:"), group), 1, 0);
    grid->addWidget(infrastructure_type_filter_, 1, 1);
    grid->addWidget(apply_button, 1, 2);
    grid->addWidget(clear_button, 1, 3);
    reset_filter_values();
    return group;
}

QWidget *InfrastructureTab::build_totals()
{
    auto *group = new QGroupBox(QStringLiteral("Итоги за период"), this);
    group->setObjectName(QStringLiteral("infrastructure_totals_group"));
    auto *column = new QVBoxLayout(group);
    infrastructure_total_label_ = new QLabel(QStringLiteral("Общая сумма: 0,00 ₽"), group);
    infrastructure_total_label_->setObjectName(QStringLiteral("infrastructure_total_label"));
    infrastructure_total_label_->setAlignment(Qt::AlignCenter);
    infrastructure_total_label_->setStyleSheet(
        QStringLiteral("font-size: 16px; font-weight: bold; color: #1976D2; background-color: #E8F5E9; "
                       "padding: 10px; border-radius: 5px;"));
    infrastructure_summary_label_ = new QLabel(QStringLiteral("По видам затрат: загрузка..."), group);
    infrastructure_summary_label_->setObjectName(QStringLiteral("infrastructure_summary_label"));
    infrastructure_summary_label_->setStyleSheet(
        QStringLiteral("background-color: #F5F5F5; padding: 5px; border-radius: 3px;"));
    column->addWidget(infrastructure_total_label_);
    column->addWidget(infrastructure_summary_label_);
    return group;
}

void InfrastructureTab::reset_filter_values()
{
    dates_->reset();
    infrastructure_type_filter_->setCurrentIndex(0);
}

void InfrastructureTab::clear_infrastructure_filters()
{
    reset_filter_values();
    refresh();
}

void InfrastructureTab::refresh()
{
    const OptionalText category_type = infrastructure_type_filter_->currentData().toString();
    RecordList costs;
    if (!run_guarded([&] {
            costs = db_.get_infrastructure_expenses(dates_->start_date(), dates_->end_date(), category_type);
        })) {
        return;
    }

    QTableWidget *table = infrastructure_table_;
    // Filled unsorted, so each row is built whole; switching sorting back on
    // applies the header's column and order.
    table->setSortingEnabled(false);
    table->setRowCount(costs.size());
    double total = 0.0;
    // Per kind, in the order each kind first occurs (its latest cost).
    QVector<std::pair<QString, double>> kind_totals;
    for (int row = 0; row < costs.size(); ++row) {
        const Record &cost = costs.at(row);
        const qint64 id = cost.value(QStringLiteral("id")).toLongLong();
        const QString code = plain_text(cost.value(QStringLiteral("category_type")));
        const QVariant amount = cost.value(QStringLiteral("amount"));
        const double value = amount.toDouble();

        auto *amount_item = new NumericSortItem(format_currency(amount), value);
        amount_item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, id_column, new NumericSortItem(QString::number(id), static_cast<double>(id)));
        table->setItem(row, 1, record_table::text_item(plain_text(cost.value(QStringLiteral("date")))));
        table->setItem(row, 2, record_table::text_item(InfraCategoryType::get_display_name(code)));
        table->setItem(row, 3, record_table::text_item(plain_text(cost.value(QStringLiteral("category_name")))));
        table->setItem(row, amount_column, amount_item);
        table->setItem(row, description_column,
                       record_table::text_item(plain_text(cost.value(QStringLiteral("description")))));
        const QBrush colour(kind_colour(code));
        for (int column = 0; column < column_count; ++column) {
            table->item(row, column)->setForeground(colour);
        }

        total += value;
        auto found = std::find_if(kind_totals.begin(), kind_totals.end(),
                                  [&code](const std::pair<QString, double> &entry) { return entry.first == code; });
        if (found == kind_totals.end()) {
            kind_totals.append({code, value});
        } else {
            found->second += value;
        }
    }
    table->setSortingEnabled(true);
    record_table::finish_fill(table);
    table->setColumnHidden(id_column, true);

    infrastructure_total_label_->setText(QStringLiteral("ИТОГО: ") + format_currency(total));
    QString summary = QStringLiteral("По видам затрат: ");
    for (const auto &[code, kind_total] : kind_totals) {
        summary += InfraCategoryType::get_display_name(code) + QStringLiteral(": ") + format_currency(kind_total) +
                   QStringLiteral("  ");
    }
    infrastructure_summary_label_->setText(summary);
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
    edit_record<InfrastructureExpenseDialog>(
        infrastructure_table_, QStringLiteral("Выберите расход для редактирования"), QStringLiteral("Расход обновлен"));
}

void InfrastructureTab::delete_infrastructure_expense()
{
    delete_record(
        infrastructure_table_, QStringLiteral("Выберите расход для удаления"),
        [this](int row) {
            const QString amount = record_table::cell_text(infrastructure_table_, row, amount_column);
            const QString description = leading_characters(
                record_table::cell_text(infrastructure_table_, row, description_column), quoted_description_length);
            // One pass, so a "%1" typed into the description stays as typed.
            return QStringLiteral("Вы уверены, что хотите удалить расход на сумму %1\n(%2...) ?")
                .arg(amount, description);
        },
        [this](qint64 id) { db_.delete_infrastructure_expense(id); }, QStringLiteral("Расход удален"));
}

TablePrintout InfrastructureTab::printout() const
{
    return TablePrintout::of_table(
        infrastructure_table_,
        {dates_->in_words(),
         TablePrintout::choice_in_words(QStringLiteral("Вид затрат:"), infrastructure_type_filter_)},
        infrastructure_total_label_->text() + QStringLiteral(" | ") + infrastructure_summary_label_->text());
}
