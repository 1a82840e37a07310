#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

#include <QVariant>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QTextEdit;

// Adds an item to the purchase list or edits one. Accepted once the store has
// saved it; a refused input or a failed save keeps the dialog open with
// everything typed. The vehicles (and the item) are read in the constructor,
// which therefore throws what the store throws.
class EquipmentDialog : public BaseDialog
{
    Q_OBJECT

public:
    EquipmentDialog(DatabaseManager &db, QWidget *parent, const OptionalId &equipment_id = std::nullopt);

private:
    void build_form();
    void load_equipment();
    void reload_record() override;
    // The column map passed to the store; vehicle_id when one is chosen, or
    // null when the listed stored vehicle was changed to "Не указано".
    Record values() const;
    void save();

    DatabaseManager &db_;
    OptionalId equipment_id_;

    QLineEdit *item_name_ = nullptr;
    QComboBox *vehicle_ = nullptr;
    // The vehicle id the edited item was stored with.
    QVariant loaded_vehicle_id_;
    QComboBox *status_ = nullptr;
    QComboBox *priority_ = nullptr;
    QDoubleSpinBox *price_ = nullptr;
    QTextEdit *notes_ = nullptr;
};
