/*
 * Shows the stored settings in a form and writes them back together on OK. The constructor builds
 * the widgets and then loads them, replacing missing or unusable values with the defaults of the
 * schema, so the form opens complete even on a sparse database. values() turns the widgets back
 * into stored texts, and save() hands these to the database in a single call. Loading and values()
 * must agree on the text forms, such as "1" for a ticked box and "dark" for the second theme.
 */
#include "tools/settings_dialog.h"

#include "app/base/guarded_call.h"
#include "app/base/user_prompt.h"
#include "store/schema.h"
#include "store/settings_keys.h"
#include "views/field_builders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const QString dark_theme = QStringLiteral("dark");

// A stored value, or the default of a new database when the row is
// missing or holds no value.
QString stored_setting(const DatabaseManager &db, const QString &key)
{
    // The default is needed twice: get_setting() takes it for a missing row, and value_or() puts
    // it in place of a row that holds no value. Callers therefore get a text in either case.
    const QString fallback = schema::default_setting(key);
    return db.get_setting(key, fallback).value_or(fallback);
}

// The stored text as a whole number within the spin box's range. Only whole
// numbers are ever stored; anything else that found its way into the file
// is rounded, and a text that is no number shows the default.
int stored_number(const QString &text, const QString &fallback, const QSpinBox *spin)
{
    bool ok = false;
    double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        value = fallback.toDouble();
    }
    // Clamping before rounding keeps the result within int even for a huge stored number. With a
    // range of 1 to 50, "12.6" becomes 13, "75" becomes 50 and "-3" becomes 1.
    value = std::clamp(value, static_cast<double>(spin->minimum()), static_cast<double>(spin->maximum()));
    return static_cast<int>(std::lround(value));
}

// Writes the same "1" that load() compares with when it sets the boxes.
QString flag_text(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

SettingsDialog::SettingsDialog(DatabaseManager &db, QWidget *parent) : BaseDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("settings_dialog"));
    setWindowTitle(QStringLiteral("Настройки программы"));
    setModal(true);
    // The size is fixed, so the groups sit in a scroll area and stay reachable when they need more
    // height than the dialog has.
    setFixedSize(500, 450);
    build_ui();
    load();
}

void SettingsDialog::build_ui()
{
    auto *layout = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    auto *content_layout = new QVBoxLayout(content);

    auto *main_group = new QGroupBox(QStringLiteral("Основные настройки"), content);
    auto *main_form = new QFormLayout(main_group);
    // The order of the items matters: load() and values() both take index 1 for the dark theme and
    // treat the other as light.
    theme_ = field_builders::make_combo_box(main_group, settings_keys::theme(),
                                            {QStringLiteral("Светлая"), QStringLiteral("Темная")});
    // The range also limits what load() shows: stored_number() reads the limits from the spin box,
    // so a stored value outside 1 to 50 appears as the nearest limit and is written back that way
    // on OK.
    salary_percentage_ =
        field_builders::make_spin_box(main_group, settings_keys::salary_percentage(), 1, 50, QStringLiteral(" %"));
    oil_change_interval_ = field_builders::make_spin_box(main_group, settings_keys::oil_change_interval(), 1000, 100000,
                                                         QStringLiteral(" км"));
    main_form->addRow(QStringLiteral("Тема:"), theme_);
    main_form->addRow(QStringLiteral("Процент зарплаты водителей:"), salary_percentage_);
    main_form->addRow(QStringLiteral("Интервал замены масла:"), oil_change_interval_);
    content_layout->addWidget(main_group);

    auto *categories_group = new QGroupBox(QStringLiteral("Категории"), content);
    auto *categories_form = new QFormLayout(categories_group);
    income_categories_ = field_builders::make_line_edit(categories_group, settings_keys::income_categories());
    expense_categories_ = field_builders::make_line_edit(categories_group, settings_keys::expense_categories());
    tax_categories_ = field_builders::make_line_edit(categories_group, settings_keys::tax_categories());
    categories_form->addRow(QStringLiteral("Категории доходов:"), income_categories_);
    categories_form->addRow(QStringLiteral("Категории расходов:"), expense_categories_);
    categories_form->addRow(QStringLiteral("Категории налогов:"), tax_categories_);
    content_layout->addWidget(categories_group);

    auto *notifications_group = new QGroupBox(QStringLiteral("Уведомления"), content);
    auto *notifications_layout = new QVBoxLayout(notifications_group);
    enable_notifications_ = new QCheckBox(QStringLiteral("Включить уведомления"), notifications_group);
    // The setting's key doubles as the object name, so the box can be found by the key its value
    // is stored under.
    enable_notifications_->setObjectName(settings_keys::enable_notifications());
    show_important_events_once_ =
        new QCheckBox(QStringLiteral("Показывать важные события только один раз при запуске"), notifications_group);
    show_important_events_once_->setObjectName(settings_keys::show_important_events_once());
    notifications_layout->addWidget(enable_notifications_);
    notifications_layout->addWidget(show_important_events_once_);
    content_layout->addWidget(notifications_group);
    // Takes up spare height, so the groups stay together at the top.
    content_layout->addStretch();

    scroll->setWidget(content);
    layout->addWidget(scroll);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    // OK leads to save() and not straight to accept(), so that a failed write can leave the dialog
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::save);
    layout->addWidget(buttons);
}

void SettingsDialog::load()
{
    // A stored text other than "dark" shows the light theme, and OK then stores "light".
    theme_->setCurrentIndex(stored_setting(db_, settings_keys::theme()) == dark_theme ? 1 : 0);
    salary_percentage_->setValue(stored_number(stored_setting(db_, settings_keys::salary_percentage()),
                                               schema::default_setting(settings_keys::salary_percentage()),
                                               salary_percentage_));
    oil_change_interval_->setValue(stored_number(stored_setting(db_, settings_keys::oil_change_interval()),
                                                 schema::default_setting(settings_keys::oil_change_interval()),
                                                 oil_change_interval_));
    income_categories_->setText(stored_setting(db_, settings_keys::income_categories()));
    expense_categories_->setText(stored_setting(db_, settings_keys::expense_categories()));
    tax_categories_->setText(stored_setting(db_, settings_keys::tax_categories()));
    // A long list shows from its first name, not from its end.
    for (QLineEdit *field : {income_categories_, expense_categories_, tax_categories_}) {
        field->setCursorPosition(0);
    }
    // Only the exact text "1" ticks a box; "0" or something like "true" leaves it clear.
    enable_notifications_->setChecked(stored_setting(db_, settings_keys::enable_notifications()) == QLatin1String("1"));
    show_important_events_once_->setChecked(stored_setting(db_, settings_keys::show_important_events_once()) ==
                                            QLatin1String("1"));
}

// Reads the widgets as they are now, whether or not OK was pressed. The numbers come from value(),
// so the suffix shown in the box is not stored: "15 %" gives "15". The category lists lose only
// the spaces at their two ends; what the user typed between the names is kept.
QVector<std::pair<QString, QString>> SettingsDialog::values() const
{
    return {
        {settings_keys::theme(), theme_->currentIndex() == 1 ? dark_theme : QStringLiteral("light")},
        {settings_keys::salary_percentage(), QString::number(salary_percentage_->value())},
        {settings_keys::oil_change_interval(), QString::number(oil_change_interval_->value())},
        {settings_keys::income_categories(), income_categories_->text().trimmed()},
        {settings_keys::expense_categories(), expense_categories_->text().trimmed()},
        {settings_keys::tax_categories(), tax_categories_->text().trimmed()},
        {settings_keys::enable_notifications(), flag_text(enable_notifications_)},
        {settings_keys::show_important_events_once(), flag_text(show_important_events_once_)},
    };
}

// values() is read inside the guarded call, and the dialog closes only when that call reports
// success.
void SettingsDialog::save()
{
    // All eight or none: a half-saved set would mix old and new settings.
    if (run_guarded(
            this, QStringLiteral("save_settings"), [this] { db_.set_settings(values()); },
            QStringLiteral("Не удалось сохранить настройки: "))) {
        accept();
    }
}
