#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QTextEdit;

// Records an engine-oil change or edits one. Accepted once the store has saved
// it; a refused input or a failed save keeps the dialog open with everything
// typed. The vehicles, the interval setting (and the record) are read in the
// constructor, which therefore throws what the store throws.
class OilChangeDialog : public BaseDialog
{
    Q_OBJECT

public:
    OilChangeDialog(DatabaseManager &db, QWidget *parent, const OptionalId &oil_change_id = std::nullopt);

    // The interval a new record starts with: the stored setting as a whole
    // number, brought into the field's range; anything else gives the default.
    static int default_interval(const OptionalText &setting);

private:
    void build_form();
    void load_oil_change();
    void reload_record() override;
    Record values() const;
    void save();

    DatabaseManager &db_;
    OptionalId oil_change_id_;

    QComboBox *vehicle_ = nullptr;
    QDateEdit *date_ = nullptr;
    QSpinBox *mileage_ = nullptr;
    QSpinBox *next_change_km_ = nullptr;
    QLineEdit *executor_ = nullptr;
    QTextEdit *notes_ = nullptr;
};
