#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTextEdit;

// Adds a driver or edits one. Accepted once the store has saved it; a refused
// input or a failed save keeps the dialog open with everything typed.
// The driver being edited is read in the constructor, which therefore throws
// what the store throws.
class DriverDialog : public BaseDialog
{
    Q_OBJECT

public:
    DriverDialog(DatabaseManager &db, QWidget *parent, const OptionalId &driver_id = std::nullopt);

    // The removed driver a new one's licence number named and the user
    // brought back instead (the dialog is then accepted without adding one).
    const OptionalId &restored_id() const { return restored_id_; }

private:
    // For a new driver whose licence a removed one holds: asks to bring that
    // one back. True when the save ends here.
    bool offer_restore();
    void build_form();
    void load_driver();
    void reload_record() override;
    // The first refused rule's message, or an empty text when the input passes.
    QString validation_message() const;
    // The column map passed to the store.
    Record values() const;
    void save();

    DatabaseManager &db_;
    OptionalId driver_id_;
    OptionalId restored_id_;

    QLineEdit *full_name_ = nullptr;
    QLineEdit *phone_ = nullptr;
    QLineEdit *driver_license_ = nullptr;
    QComboBox *license_category_ = nullptr;
    QDateEdit *license_expiry_date_ = nullptr;
    QDateEdit *medical_certificate_expiry_ = nullptr;
    QDateEdit *employment_date_ = nullptr;
    QDateEdit *birth_date_ = nullptr;
    QTextEdit *address_ = nullptr;
    QTextEdit *notes_ = nullptr;
};
