#pragma once

#include <QString>
#include <QStringList>

class QBoxLayout;
class QComboBox;
class QDateEdit;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTextEdit;
class QWidget;

// Builders for the fields of the tabs and dialogs: each widget is parented
// and carries its object name, so tests find it by name. Combo, spin and date
// fields take the mouse wheel only while they have keyboard focus, so turning
// the wheel over a form scrolls it instead of changing a value unseen.
namespace field_builders {

QLineEdit *make_line_edit(QWidget *parent, const QString &name, const QString &placeholder = QString());
QSpinBox *make_spin_box(QWidget *parent, const QString &name, int minimum, int maximum,
                        const QString &suffix = QString());
// The decimals are set before the range, so the bounds keep their digits.
QDoubleSpinBox *make_double_spin_box(QWidget *parent, const QString &name, double minimum, double maximum,
                                     int decimals);
// An amount of roubles, "₽ 15 000,50", within the bounds, standing on `minimum`.
QDoubleSpinBox *make_money_spin_box(QWidget *parent, const QString &name, double minimum, double maximum);
QComboBox *make_combo_box(QWidget *parent, const QString &name, const QStringList &items = {});
// A date field (DateField) with the calendar pop-up; the caller sets its date.
QDateEdit *make_date_edit(QWidget *parent, const QString &name);
// A multi-line field that holds plain text only (pasted rich text arrives as
// its text); Tab leaves it for the next field.
QTextEdit *make_plain_text_edit(QWidget *parent, const QString &name, int maximum_height);
QPushButton *make_button(QWidget *parent, const QString &name, const QString &text);
// OK ("ok_button") and Cancel ("cancel_button"); Cancel rejects the dialog,
// the caller connects accepted to its save.
QDialogButtonBox *make_ok_cancel_buttons(QDialog *dialog);
// "* - обязательные поля" ("required_hint"), small and grey, under a form's buttons.
QLabel *make_required_hint(QWidget *parent);

// The line under a capped table that says how many rows it leaves out
// (record_table::show_capped_note); hidden at first.
QLabel *make_capped_line(QWidget *parent, const QString &name);
// The totals line of a money list (record_table::totals_text), in the look
// of the incomes' summary.
QLabel *make_totals_line(QWidget *parent, const QString &name);

// A form that scrolls when the dialog is short: a scroll area named
// "form_scroll" appended to `layout`. The fields belong to the returned
// layout's parent widget.
QFormLayout *make_scrolled_form(QWidget *parent, QBoxLayout *layout);
// A table of records for display: whole rows selected, alternating row
// colours, no editing in place, no sorting, the last column stretched, a
// cut cell shows its whole text as a tool tip, Tab into the table chooses a
// row (TabFocusRow) and Tab leaves it. Fill it through record_table.
QTableWidget *make_record_table(QWidget *parent, const QString &name, const QStringList &headers);

} // namespace field_builders
