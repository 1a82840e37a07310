/*
 * Creates ready-configured widgets for forms and tables, and moves stored values into and out of
 * them. The builders apply settings that callers would otherwise repeat, and return a widget owned
 * by the parent passed in. The loading helpers change a field only when the stored value fits it,
 * so a caller sets its defaults first and loads afterwards. Lists and tables carry record ids, as
 * item data in combo boxes and as text in column 0 of tables.
 */
#include "views/form_fields.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>

namespace form_fields {

QLineEdit *make_line_edit(QWidget *parent, const QString &name, const QString &placeholder)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

QSpinBox *make_spin_box(QWidget *parent, const QString &name, int minimum, int maximum, const QString &suffix)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // Qt's own range is 0 to 99, so a value such as 2020 would be clamped to 99 if it were set
    // before this.
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    return spin;
}

QDoubleSpinBox *make_double_spin_box(QWidget *parent, const QString &name, double minimum, double maximum, int decimals)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(name);
    spin->setDecimals(decimals);
    spin->setRange(minimum, maximum);
    return spin;
}

// Items added here carry text but no data. With an empty list the box has no current item until
// the caller adds one.
QComboBox *make_combo_box(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

QDateEdit *make_date_edit(QWidget *parent, const QString &name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    return edit;
}

QTextEdit *make_plain_text_edit(QWidget *parent, const QString &name, int maximum_height)
{
    auto *edit = new QTextEdit(parent);
    edit->setObjectName(name);
    edit->setAcceptRichText(false);
    edit->setMaximumHeight(maximum_height);
    return edit;
}

QPushButton *make_button(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

QDialogButtonBox *make_ok_cancel_buttons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(QStringLiteral("button_box"));
    // Both buttons were requested in the constructor call above, so button() finds each of them.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok_button"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel_button"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QTableWidget *make_record_table(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *table = new QTableWidget(parent);
    table->setObjectName(name);
    // The count comes first: a new table has no columns, and labels beyond the column count are
    // ignored.
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    // A display only: an edit typed into a cell would never reach the store.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting on, a row could move as soon as a cell in the sorted column is set, and the
    // remaining cells would land in the wrong row.
    table->setSortingEnabled(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QString plain_text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

void load_date(QDateEdit *edit, const QVariant &value)
{
    // A null becomes empty text, which does not parse. The same goes for an impossible date such
    // as 2024-02-30, and either way the field keeps its date.
    const QDate date = QDate::fromString(plain_text(value), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) {
        edit->setDate(date);
    }
}

void select_id(QComboBox *combo, const QVariant &id)
{
    // Without this check a null would convert to 0 and be looked up as a real id.
    if (id.isNull()) {
        return;
    }
    // The id is converted to a 64-bit integer, the same type fill_vehicle_filter() stores.
    // findData() gives -1 when no item matches.
    const int index = combo->findData(QVariant(id.toLongLong()));
    if (index >= 0) {
        combo->setCurrentIndex(index);
    }
}

QString cell_text(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

// The row is -1 when the table has no current cell, and a row may also lack an item in column 0;
// both give nothing. The id is read back from the cell's text, so column 0 must hold the plain
// number.
std::optional<qint64> current_row_id(const QTableWidget *table)
{
    const int row = table->currentRow();
    if (row < 0 || !table->item(row, 0)) {
        return std::nullopt;
    }
    return table->item(row, 0)->text().toLongLong();
}

// Can be called again to reload the list: the old items are cleared first, and the choice returns
// to `all_text`, so a caller that wants to keep the selection must save and restore it. Clearing
// and adding items change the current index, so slots connected to that signal may run during the
// fill.
void fill_vehicle_filter(QComboBox *combo, const QString &all_text, const RecordList &vehicles)
{
    combo->clear();
    combo->addItem(all_text, QVariant());
    for (const Record &vehicle : vehicles) {
        combo->addItem(plain_text(vehicle.value(QStringLiteral("license_plate"))),
                       QVariant(vehicle.value(QStringLiteral("id")).toLongLong()));
    }
    combo->setCurrentIndex(0);
}

} // namespace form_fields
