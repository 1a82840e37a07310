#include "views/fleet/drivers_tab.h"

#include "domain/clock.h"
#include "domain/formatters.h"
#include "views/field_builders.h"
#include "views/fleet/driver_dialog.h"
#include "views/money/salary_actions.h"
#include "views/record_table.h"
#include "views/record_values.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using record_values::plain_text;

// The actions read only these two cells of a row.
constexpr int id_column = 0;
constexpr int name_column = 1;

} // namespace

DriversTab::DriversTab(DatabaseManager &db, QWidget *parent) : RecordTab(db, parent)
{
    setObjectName(QStringLiteral("drivers_tab"));
    build_page();
    request_refresh();
}

void DriversTab::build_page()
{
    auto *layout = new QVBoxLayout(this);

    auto *buttons = new QHBoxLayout();
    const auto add_button = [this, buttons](const char *name, const QString &text, void (DriversTab::*action)()) {
        QPushButton *button = field_builders::make_button(this, QLatin1String(name), text);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    add_button("add_driver_button", QStringLiteral("➕ Добавить водителя"), &DriversTab::add_driver)
        ->setToolTip(QStringLiteral("Горячая клавиша: Ctrl+D"));
    add_button("edit_driver_button", QStringLiteral("✏️ Редактировать"), &DriversTab::edit_driver);
    add_button("delete_driver_button", QStringLiteral("🗑️ Удалить"), &DriversTab::delete_driver);
    add_button("calculate_salary_button", QStringLiteral("💰 Расчет зарплаты"), &DriversTab::calculate_driver_salary);
    add_button("refresh_drivers_button", QStringLiteral("🔄 Обновить"), &DriversTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    const QStringList headers = {
        QStringLiteral("ID"),         QStringLiteral("ФИО"),         QStringLiteral("Телефон"),
        QStringLiteral("ВУ"),         QStringLiteral("Категория"),   QStringLiteral("Срок ВУ"),
        QStringLiteral("Медсправка"), QStringLiteral("Дата приема"), QStringLiteral("Примечания"),
    };
    drivers_table_ = field_builders::make_record_table(this, QStringLiteral("drivers_table"), headers);
    edit_on_double_click(drivers_table_, [this] { edit_driver(); });
    layout->addWidget(drivers_table_);
}

void DriversTab::refresh()
{
    RecordList drivers;
    if (!run_guarded([&] { drivers = db_.get_all_drivers(); })) {
        return;
    }

    const QDate today = Clock::today();
    drivers_table_->setRowCount(drivers.size());
    for (int row = 0; row < drivers.size(); ++row) {
        const Record &driver = drivers.at(row);
        const auto field = [&driver](const char *column) {
            return driver.value(QLatin1String(column));
        };
        const QStringList cells = {
            QString::number(field("id").toLongLong()),
            plain_text(field("full_name")),
            format_phone(field("phone")),
            plain_text(field("driver_license")),
            plain_text(field("license_category")),
        };
        record_table::set_row_items(drivers_table_, row, cells);
        drivers_table_->setItem(row, 5, record_table::deadline_item(field("license_expiry_date"), today));
        drivers_table_->setItem(row, 6, record_table::deadline_item(field("medical_certificate_expiry"), today));
        drivers_table_->setItem(row, 7, record_table::text_item(plain_text(field("employment_date"))));
        drivers_table_->setItem(row, 8, record_table::text_item(plain_text(field("notes"))));
    }
    record_table::finish_fill(drivers_table_);
    drivers_table_->setColumnHidden(id_column, true);
}

void DriversTab::after_change()
{
    Q_EMIT drivers_changed();
}

void DriversTab::add_driver()
{
    add_record<DriverDialog>(QStringLiteral("Водитель добавлен"));
}

void DriversTab::edit_driver()
{
    edit_record<DriverDialog>(drivers_table_, QStringLiteral("Выберите водителя для редактирования"),
                              QStringLiteral("Водитель обновлен"));
}

void DriversTab::delete_driver()
{
    delete_record(
        drivers_table_, QStringLiteral("Выберите водителя для удаления"),
        [this](int row) {
            return QStringLiteral("Вы уверены, что хотите удалить водителя %1?")
                .arg(record_table::cell_text(drivers_table_, row, name_column));
        },
        [this](qint64 id) { db_.delete_driver(id); }, QStringLiteral("Водитель удален"));
}

void DriversTab::calculate_driver_salary()
{
    const OptionalId driver_id = picked_id(drivers_table_, QStringLiteral("Выберите водителя для расчета зарплаты"));
    if (!driver_id) {
        return;
    }
    const QString name =
        record_table::cell_text(drivers_table_, record_table::selected_row(drivers_table_), name_column);
    salary_actions::calculate_for_driver(db_, window(), *driver_id, name);
}

TablePrintout DriversTab::printout() const
{
    return TablePrintout::of_table(drivers_table_);
}
