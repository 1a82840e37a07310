#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QWidget;

// Small builders for the fields of the tabs and dialogs: each widget is
// parented and carries its object name, so tests find it by name.
namespace form_fields {

QLineEdit *make_line_edit(QWidget *parent, const QString &name, const QString &placeholder = QString());
QSpinBox *make_spin_box(QWidget *parent, const QString &name, int minimum, int maximum,
                        const QString &suffix = QString());
QComboBox *make_combo_box(QWidget *parent, const QString &name, const QStringList &items = {});
// A date field with the calendar pop-up; the caller sets its date.
QDateEdit *make_date_edit(QWidget *parent, const QString &name);

// A stored value as cell or field text: null is the empty text.
QString plain_text(const QVariant &value);

} // namespace form_fields
