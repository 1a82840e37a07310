/*
 * Creates the widgets that forms and tabs are made of, with their shared settings already applied.
 * Callers get plain pointers and need not delete them, because the Qt parent does. Signals are
 * left to the caller, except for Cancel, and so are the values, except where a builder sets a
 * starting one. make_record_table also attaches the tool tip delegate and the focus helper to its
 * table.
 */
#include "views/field_builders.h"

#include "app/base/date_field.h"
#include "views/cut_text_tip_delegate.h"
#include "views/money_spin_box.h"
#include "views/tab_focus_row.h"
#include "views/wheel_guard.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>

namespace field_builders {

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
    // A new spin box stands on 0, and setRange moves it only if 0 is outside the bounds: 1 to 12
    // starts at 1, while -5 to 5 stays at 0.
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    WheelGuard::install(spin);
    return spin;
}

QDoubleSpinBox *make_double_spin_box(QWidget *parent, const QString &name, double minimum, double maximum, int decimals)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(name);
    spin->setDecimals(decimals);
    spin->setRange(minimum, maximum);
    WheelGuard::install(spin);
    return spin;
}

QDoubleSpinBox *make_money_spin_box(QWidget *parent, const QString &name, double minimum, double maximum)
{
    auto *spin = new MoneySpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    // setRange alone would leave a value that already lies within the bounds: a field at 0 with
    // bounds -100 to 100 would stay at 0 instead of starting at -100.
    spin->setValue(minimum);
    WheelGuard::install(spin);
    return spin;
}

QComboBox *make_combo_box(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    // The first item added to an empty combo box becomes the current one. With an empty list
    // nothing is current until the caller adds items.
    combo->addItems(items);
    WheelGuard::install(combo);
    return combo;
}

QDateEdit *make_date_edit(QWidget *parent, const QString &name)
{
    auto *edit = new DateField(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    WheelGuard::install(edit);
    return edit;
}

QTextEdit *make_plain_text_edit(QWidget *parent, const QString &name, int maximum_height)
{
    auto *edit = new QTextEdit(parent);
    edit->setObjectName(name);
    edit->setAcceptRichText(false);
    // Tab goes on to the next field (the OK button stays in reach); a tab
    // character is not a thing a note needs.
    edit->setTabChangesFocus(true);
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
    // Both buttons were requested in the constructor call above, so button() finds them.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok_button"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel_button"));
    // OK closes nothing by itself, which lets a dialog stay open when its input is refused.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QLabel *make_required_hint(QWidget *parent)
{
    auto *hint = new QLabel(QStringLiteral("* - обязательные поля"), parent);
    hint->setObjectName(QStringLiteral("required_hint"));
    hint->setStyleSheet(QStringLiteral("color: #666; font-size: 10px;"));
    return hint;
}

QLabel *make_capped_line(QWidget *parent, const QString &name)
{
    auto *line = new QLabel(parent);
    line->setObjectName(name);
    // An explicit hide() holds when the parent window is shown later; without it the label would
    // appear together with the window.
    line->hide();
    return line;
}

QLabel *make_totals_line(QWidget *parent, const QString &name)
{
    auto *line = new QLabel(parent);
    line->setObjectName(name);
    line->setStyleSheet(QStringLiteral("background-color: #E8F5E9; color: #212121; padding: 5px; border-radius: 3px;"));
    // Lets the user select the totals with the mouse and copy them.
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
}

QFormLayout *make_scrolled_form(QWidget *parent, QBoxLayout *layout)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("form_scroll"));
    // The fields take the focus, not the frame around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The form follows the width of the scroll area; otherwise it would keep its own size when the
    // dialog is resized.
    scroll->setWidgetResizable(true);
    auto *form_widget = new QWidget(scroll);
    auto *form = new QFormLayout(form_widget);
    // The form layout must already be set on the widget at this point, as QScrollArea does not
    // show a widget whose layout is added afterwards. The scroll area takes ownership of the
    // widget.
    scroll->setWidget(form_widget);
    layout->addWidget(scroll);
    return form;
}

QTableWidget *make_record_table(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *table = new QTableWidget(parent);
    table->setObjectName(name);
    // The columns must exist before the labels are set: QTableWidget labels only existing columns,
    // so with the count still at 0 the headers would be lost.
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    // A display only: an edit typed into a cell would never reach the store.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting on, setting an item in the sorted column could move its row while the other
    // cells are still being filled, and they would land in different rows.
    table->setSortingEnabled(false);
    // Tab leaves the table for the next widget; the arrows move inside it.
    table->setTabKeyNavigation(false);
    table->horizontalHeader()->setStretchLastSection(true);
    // setItemDelegate does not take ownership; the delegate is deleted with the table because the
    // table is its parent.
    table->setItemDelegate(new CutTextTipDelegate(table));
    TabFocusRow::install(table);
    return table;
}

} // namespace field_builders
