#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QTextEdit;

// Adds a maintenance entry or edits one. Accepted once the store has saved it;
// a refused input or a failed save keeps the dialog open with everything typed.
// The vehicles (and the entry) are read in the constructor, which therefore
// throws what the store throws.
class MaintenanceDialog : public BaseDialog
{
    Q_OBJECT

public:
    MaintenanceDialog(DatabaseManager &db, QWidget *parent, const OptionalId &maintenance_id = std::nullopt);

private:
    void build_form();
    void load_maintenance();
    void reload_record() override;
    // The first refused rule's message, or an empty text when the input passes.
    QString validation_message() const;
    Record values() const;
    void save();

    DatabaseManager &db_;
    OptionalId maintenance_id_;

    QComboBox *vehicle_ = nullptr;
    QDateEdit *date_ = nullptr;
    QSpinBox *mileage_ = nullptr;
    QLineEdit *work_type_ = nullptr;
    QLineEdit *executor_ = nullptr;
    QDoubleSpinBox *work_cost_ = nullptr;
    QDoubleSpinBox *parts_cost_ = nullptr;
    QTextEdit *notes_ = nullptr;
};
