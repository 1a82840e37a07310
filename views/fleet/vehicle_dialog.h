#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QTextEdit;

// Adds a vehicle or edits one. Accepted once the store has saved it; a refused
// input or a failed save keeps the dialog open with everything typed.
// Reading the drivers (and the vehicle) happens in the constructor, which
// therefore throws what the store throws.
class VehicleDialog : public BaseDialog
{
    Q_OBJECT

public:
    VehicleDialog(DatabaseManager &db, QWidget *parent, const OptionalId &vehicle_id = std::nullopt);

    // The removed vehicle a new one's plate named and the user brought back
    // instead (the dialog is then accepted without adding one).
    const OptionalId &restored_id() const { return restored_id_; }

protected:
    QString store_error_text(const std::exception &error) const override;

private:
    // For a new vehicle whose plate a removed one holds: asks to bring that
    // one back. True when the save ends here (brought back, or refused).
    bool offer_restore();
    void build_form();
    void load_drivers();
    void load_vehicle();
    void reload_record() override;
    // The first refused rule's message, or an empty text when the input passes.
    QString validation_message() const;
    // The column map passed to the store.
    Record values() const;
    void save();

    DatabaseManager &db_;
    OptionalId vehicle_id_;
    OptionalId restored_id_;

    QLineEdit *license_plate_ = nullptr;
    QLineEdit *vin_ = nullptr;
    QLineEdit *brand_ = nullptr;
    QLineEdit *model_ = nullptr;
    QSpinBox *year_ = nullptr;
    QComboBox *category_ = nullptr;
    QComboBox *engine_type_ = nullptr;
    QDoubleSpinBox *engine_volume_ = nullptr;
    QSpinBox *engine_power_ = nullptr;
    QSpinBox *max_weight_ = nullptr;
    QSpinBox *empty_weight_ = nullptr;
    QLineEdit *color_ = nullptr;
    QLineEdit *country_ = nullptr;
    QDateEdit *tachograph_date_ = nullptr;
    QDateEdit *osago_date_ = nullptr;
    QDateEdit *inspection_date_ = nullptr;
    QDateEdit *platon_device_date_ = nullptr;
    QComboBox *driver_ = nullptr;
    QSpinBox *current_mileage_ = nullptr;
    QTextEdit *notes_ = nullptr;
};
