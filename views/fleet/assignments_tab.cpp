#include "views/fleet/assignments_tab.h"

#include "views/field_builders.h"
#include "views/fleet/assignment_dialog.h"
#include "views/record_table.h"
#include "views/record_values.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using record_values::plain_text;

// The actions read only these cells of a row.
constexpr int id_column = 0;
constexpr int driver_column = 1;
constexpr int plate_column = 2;

} // namespace

AssignmentsTab::AssignmentsTab(DatabaseManager &db, QWidget *parent) : RecordTab(db, parent)
{
    setObjectName(QStringLiteral("assignments_tab"));
    build_page();
    request_refresh();
}

void AssignmentsTab::build_page()
{
    auto *layout = new QVBoxLayout(this);

    auto *buttons = new QHBoxLayout();
    const auto add_button = [this, buttons](const char *name, const QString &text, void (AssignmentsTab::*action)()) {
        QPushButton *button = field_builders::make_button(this, QLatin1String(name), text);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    add_button("add_assignment_button", QStringLiteral("➕ Добавить назначение"), &AssignmentsTab::add_assignment);
    add_button("edit_assignment_button", QStringLiteral("✏️ Редактировать"),
               &AssignmentsTab::edit_assignment);
    add_button("delete_assignment_button", QStringLiteral("🗑️ Удалить"),
               &AssignmentsTab::delete_assignment);
    add_button("refresh_assignments_button", QStringLiteral("🔄 Обновить"), &AssignmentsTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    const QStringList headers = {
        QStringLiteral("ID"),          QStringLiteral("Водитель"),
        QStringLiteral("ТС"),          QStringLiteral("Дата назначения"),
        QStringLiteral("Дата снятия"), QStringLiteral("Примечания"),
    };
    assignments_table_ = field_builders::make_record_table(this, QStringLiteral("assignments_table"), headers);
    edit_on_double_click(assignments_table_, [this] { edit_assignment(); });
    layout->addWidget(assignments_table_);
}

void AssignmentsTab::refresh()
{
    RecordList assignments;
    if (!run_guarded([&] { assignments = db_.get_assignments(); })) {
        return;
    }

    assignments_table_->setRowCount(assignments.size());
    for (int row = 0; row < assignments.size(); ++row) {
        const Record &assignment = assignments.at(row);
        const auto field = [&assignment](const char *column) {
            return plain_text(assignment.value(QLatin1String(column)));
        };
        record_table::set_row_items(assignments_table_, row,
                                    {QString::number(assignment.value(QStringLiteral("id")).toLongLong()),
                                     field("driver_name"), field("license_plate"), field("assignment_date"),
                                     field("unassignment_date"), field("notes")});
    }
    record_table::finish_fill(assignments_table_);
    assignments_table_->setColumnHidden(id_column, true);
}

void AssignmentsTab::after_change()
{
    Q_EMIT assignments_changed();
}

void AssignmentsTab::add_assignment()
{
    add_record<AssignmentDialog>(QStringLiteral("Назначение добавлено"));
}

void AssignmentsTab::edit_assignment()
{
    edit_record<AssignmentDialog>(assignments_table_, QStringLiteral("Выберите назначение для редактирования"),
                                  QStringLiteral("Назначение обновлено"));
}

void AssignmentsTab::delete_assignment()
{
    delete_record(
        assignments_table_, QStringLiteral("Выберите назначение для удаления"),
        [this](int row) {
            return QStringLiteral("Вы уверены, что хотите удалить назначение водителя %1 на ТС %2?")
                .arg(record_table::cell_text(assignments_table_, row, driver_column),
                     record_table::cell_text(assignments_table_, row, plate_column));
        },
        [this](qint64 id) { db_.delete_assignment(id); }, QStringLiteral("Назначение удалено"));
}

TablePrintout AssignmentsTab::printout() const
{
    return TablePrintout::of_table(assignments_table_);
}
