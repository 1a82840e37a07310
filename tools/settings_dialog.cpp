#include "tools/settings_dialog.h"

#include "app/user_prompt.h"
#include "store/schema.h"
#include "views/field_builders.h"

#include <QCheckBox>
#include <QComboBox>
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

const QString theme_key = QStringLiteral("theme");
const QString salary_percentage_key = QStringLiteral("salary_percentage");
const QString oil_change_interval_key = QStringLiteral("oil_change_interval");
const QString income_categories_key = QStringLiteral("income_categories");
const QString expense_categories_key = QStringLiteral("expense_categories");
const QString tax_categories_key = QStringLiteral("tax_categories");
const QString enable_notifications_key = QStringLiteral("enable_notifications");
const QString show_important_events_once_key = QStringLiteral("show_important_events_once");

const QString dark_theme = QStringLiteral("dark");

// A stored value, or the default of a new database when the row is
// missing or holds no value.
QString stored_setting(const DatabaseManager &db, const QString &key)
{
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
    value = std::clamp(value, static_cast<double>(spin->minimum()), static_cast<double>(spin->maximum()));
    return static_cast<int>(std::lround(value));
}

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
    theme_ =
        field_builders::make_combo_box(main_group, theme_key, {QStringLiteral("Светлая"), QStringLiteral("Темная")});
    salary_percentage_ = field_builders::make_spin_box(main_group, salary_percentage_key, 1, 50, QStringLiteral(" %"));
    oil_change_interval_ =
        field_builders::make_spin_box(main_group, oil_change_interval_key, 1000, 100000, QStringLiteral(" км"));
    main_form->addRow(QStringLiteral("Тема:"), theme_);
    main_form->addRow(QStringLiteral("Процент зарплаты водителей:"), salary_percentage_);
    main_form->addRow(QStringLiteral("Интервал замены масла:"), oil_change_interval_);
    content_layout->addWidget(main_group);

    auto *categories_group = new QGroupBox(QStringLiteral("Категории"), content);
    auto *categories_form = new QFormLayout(categories_group);
    income_categories_ = field_builders::make_line_edit(categories_group, income_categories_key);
    expense_categories_ = field_builders::make_line_edit(categories_group, expense_categories_key);
    tax_categories_ = field_builders::make_line_edit(categories_group, tax_categories_key);
    categories_form->addRow(QStringLiteral("Категории доходов:"), income_categories_);
    categories_form->addRow(QStringLiteral("Категории расходов:"), expense_categories_);
    categories_form->addRow(QStringLiteral("Категории налогов:"), tax_categories_);
    content_layout->addWidget(categories_group);

    auto *notifications_group = new QGroupBox(QStringLiteral("Уведомления"), content);
    auto *notifications_layout = new QVBoxLayout(notifications_group);
    enable_notifications_ = new QCheckBox(QStringLiteral("Включить уведомления"), notifications_group);
    enable_notifications_->setObjectName(enable_notifications_key);
    show_important_events_once_ =
        new QCheckBox(QStringLiteral("Показывать важные события только один раз при запуске"), notifications_group);
    show_important_events_once_->setObjectName(show_important_events_once_key);
    notifications_layout->addWidget(enable_notifications_);
    notifications_layout->addWidget(show_important_events_once_);
    content_layout->addWidget(notifications_group);
    content_layout->addStretch();

    scroll->setWidget(content);
    layout->addWidget(scroll);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::save);
    layout->addWidget(buttons);
}

void SettingsDialog::load()
{
    theme_->setCurrentIndex(stored_setting(db_, theme_key) == dark_theme ? 1 : 0);
    salary_percentage_->setValue(stored_number(stored_setting(db_, salary_percentage_key),
                                               schema::default_setting(salary_percentage_key), salary_percentage_));
    oil_change_interval_->setValue(stored_number(stored_setting(db_, oil_change_interval_key),
                                                 schema::default_setting(oil_change_interval_key),
                                                 oil_change_interval_));
    income_categories_->setText(stored_setting(db_, income_categories_key));
    expense_categories_->setText(stored_setting(db_, expense_categories_key));
    tax_categories_->setText(stored_setting(db_, tax_categories_key));
    // A long list shows from its first name, not from its end.
    for (QLineEdit *field : {income_categories_, expense_categories_, tax_categories_}) {
        field->setCursorPosition(0);
    }
    enable_notifications_->setChecked(stored_setting(db_, enable_notifications_key) == QLatin1String("1"));
    show_important_events_once_->setChecked(stored_setting(db_, show_important_events_once_key) == QLatin1String("1"));
}

QVector<std::pair<QString, QString>> SettingsDialog::values() const
{
    return {
        {theme_key, theme_->currentIndex() == 1 ? dark_theme : QStringLiteral("light")},
        {salary_percentage_key, QString::number(salary_percentage_->value())},
        {oil_change_interval_key, QString::number(oil_change_interval_->value())},
        {income_categories_key, income_categories_->text().trimmed()},
        {expense_categories_key, expense_categories_->text().trimmed()},
        {tax_categories_key, tax_categories_->text().trimmed()},
        {enable_notifications_key, flag_text(enable_notifications_)},
        {show_important_events_once_key, flag_text(show_important_events_once_)},
    };
}

void SettingsDialog::save()
{
    try {
        // All eight or none: a half-saved set would mix old and new settings.
        db_.set_settings(values());
    } catch (const std::exception &error) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось сохранить настройки: ") + QString::fromUtf8(error.what()));
        return;
    }
    accept();
}
