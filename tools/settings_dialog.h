#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

#include <QString>
#include <QVector>

#include <utility>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// Edits the program's eight settings. OK writes all eight in one
// transaction and closes; a failed write is shown and keeps the dialog open
// with everything chosen, having stored none of them. Reading the settings
// happens in the constructor, which therefore throws what the store throws.
class SettingsDialog : public BaseDialog
{
    Q_OBJECT

public:
    SettingsDialog(DatabaseManager &db, QWidget *parent);

    // The eight (key, text) pairs OK stores, in their fixed order.
    QVector<std::pair<QString, QString>> values() const;

private:
    void build_ui();
    void load();
    void save();

    DatabaseManager &db_;

    QComboBox *theme_ = nullptr;
    QSpinBox *salary_percentage_ = nullptr;
    QSpinBox *oil_change_interval_ = nullptr;
    QLineEdit *income_categories_ = nullptr;
    QLineEdit *expense_categories_ = nullptr;
    QLineEdit *tax_categories_ = nullptr;
    QCheckBox *enable_notifications_ = nullptr;
    QCheckBox *show_important_events_once_ = nullptr;
};
