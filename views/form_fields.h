#pragma once

#include "store/record.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QComboBox;
class QDateEdit;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTextEdit;
class QWidget;

// Small builders for the fields of the tabs and dialogs: each widget is
// parented and carries its object name, so tests find it by name.
namespace form_fields {

QLineEdit *make_line_edit(QWidget *parent, const QString &name, const QString &placeholder = QString());
QSpinBox *make_spin_box(QWidget *parent, const QString &name, int minimum, int maximum,
                        const QString &suffix = QString());
// The decimals are set before the range, so the bounds keep their digits.
QDoubleSpinBox *make_double_spin_box(QWidget *parent, const QString &name, double minimum, double maximum,
                                     int decimals);
QComboBox *make_combo_box(QWidget *parent, const QString &name, const QStringList &items = {});
// A date field with the calendar pop-up; the caller sets its date.
QDateEdit *make_date_edit(QWidget *parent, const QString &name);
// A multi-line field that holds plain text only (pasted rich text arrives as its text).
QTextEdit *make_plain_text_edit(QWidget *parent, const QString &name, int maximum_height);
QPushButton *make_button(QWidget *parent, const QString &name, const QString &text);
// OK ("ok_button") and Cancel ("cancel_button"); Cancel rejects the dialog,
// the caller connects accepted to its save.
QDialogButtonBox *make_ok_cancel_buttons(QDialog *dialog);
// A table of records for display: whole rows selected, alternating row
// colours, no editing in place, no sorting, the last column stretched.
QTableWidget *make_record_table(QWidget *parent, const QString &name, const QStringList &headers);

// A stored value as cell or field text: null is the empty text.
QString plain_text(const QVariant &value);

// Loading a stored record into a form: a null value, or one that does not
// fit, leaves the field at its default.
// A stored YYYY-MM-DD date.
void load_date(QDateEdit *edit, const QVariant &value);
// The item whose data is the stored id; an id without an item (a removed
// vehicle or driver) leaves the current item.
void select_id(QComboBox *combo, const QVariant &id);

// The text of a cell, empty where the cell holds no item.
QString cell_text(const QTableWidget *table, int row, int column);
// The record id kept in column 0 of the current row, or nothing without one.
std::optional<qint64> current_row_id(const QTableWidget *table);

// A vehicle filter: `all_text` with null data, then the plate of each vehicle
// with its id as data, standing on the first item.
void fill_vehicle_filter(QComboBox *combo, const QString &all_text, const RecordList &vehicles);

} // namespace form_fields
