#include "views/fleet/assignments_tab.h"

#include "views/field_builders.h"
#include "views/fleet/assignment_dialog.h"
#include "views/record_table.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The actions read only these cells of a row.
constexpr int id_column = 0;
// These numbers are positions in assignment_columns(); reordering that list means changing them
// too, or the delete question would name the wrong cells.
constexpr int driver_column = 1;
constexpr int plate_column = 2;

const QStringList &assignment_titles()
{
    static const QStringList titles = {
        QStringLiteral("ID"),          QStringLiteral("Водитель"),
        QStringLiteral("ТС"),          QStringLiteral("Дата назначения"),
        QStringLiteral("Дата снятия"), QStringLiteral("Примечания"),
    };
    return titles;
}

// The texts of every row, in the order of the columns: the id, the driver's
// name, the plate, the two dates as stored and the notes.
QVector<QString> assignment_cells(const QVector<AssignmentListing> &assignments)
{
    QVector<QString> cells;
    cells.reserve(assignments.size() * assignment_titles().size());
    for (const AssignmentListing &assignment : assignments) {
        cells.append(QString::number(assignment.id));
        cells.append(assignment.driver_name);
        cells.append(assignment.license_plate);
        cells.append(assignment.assignment_date);
        cells.append(assignment.unassignment_date);
        cells.append(assignment.notes);
    }
    return cells;
}

} // namespace

AssignmentsTab::AssignmentsTab(DatabaseManager &db, QWidget *parent) : RecordTab(db, parent)
{
    setObjectName(QStringLiteral("assignments_tab"));
    build_page();
    // Comes after build_page() because refresh() writes into the table created there.
    request_refresh();
}

void AssignmentsTab::build_page()
{
    auto *layout = new QVBoxLayout(this);

    auto *buttons = new QHBoxLayout();
    add_action_button(buttons, "add_assignment_button", QStringLiteral("➕ Добавить назначение"),
                      &AssignmentsTab::add_assignment);
    add_action_button(buttons, "edit_assignment_button", QStringLiteral("✏️ Редактировать"),
                      &AssignmentsTab::edit_assignment);
    add_action_button(buttons, "delete_assignment_button", QStringLiteral("🗑️ Удалить"),
                      &AssignmentsTab::delete_assignment);
    add_action_button(buttons, "refresh_assignments_button", QStringLiteral("🔄 Обновить"), &AssignmentsTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    assignments_table_ =
        field_builders::make_record_table(this, QStringLiteral("assignments_table"), assignment_titles());
    // The whole history is listed and every row counts for the widths, not
    // only the first thousand Qt would measure (TextTableFiller measures
    // each distinct text of every row once).
    assignments_table_->horizontalHeader()->setResizeContentsPrecision(-1);
    // Hidden from the first fill on, so that the room the last column
    // stretches into is the same at every fill.
    assignments_table_->setColumnHidden(id_column, true);
    filler_ = std::make_unique<TextTableFiller>(assignments_table_);
    bind_row_actions(
        assignments_table_, [this] { edit_assignment(); }, [this] { delete_assignment(); });
    layout->addWidget(assignments_table_);
}

void AssignmentsTab::refresh()
{
    QVector<AssignmentListing> assignments;
    if (!run_guarded([&] { assignments = db_.get_assignment_listing(); })) {
        return;
    }

    QVector<QVariant> versions;
    versions.reserve(assignments.size());
    for (const AssignmentListing &assignment : assignments) {
        versions.append(assignment.row_version);
    }
    filler_->fill(assignment_cells(assignments), versions);
    assignments_table_->setColumnHidden(id_column, true);
}

void AssignmentsTab::after_change()
{
    Q_EMIT assignments_changed();
}

void AssignmentsTab::add_assignment()
{
    // The dialog is only named as a type here; built without an id, it opens for a new assignment.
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
        [this](qint64 id, const QVariant &version) { db_.delete_assignment(id, version); },
        QStringLiteral("Назначение удалено"));
}

TablePrintout AssignmentsTab::printout() const
{
    // Prints from the table widget and not from a fresh read, so it reflects the last successful
    // refresh.
    return TablePrintout::of_table(assignments_table_);
}
