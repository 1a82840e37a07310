#pragma once

#include "app/base_dialog.h"
#include "store/database_manager.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QTextEdit;

// Adds an income or edits one. Accepted once the store has saved it; a refused
// input or a failed save keeps the dialog open with everything typed.
// The categories, the vehicles (and the income) are read in the constructor,
// which therefore throws what the store throws.
class IncomeDialog : public BaseDialog
{
    Q_OBJECT

public:
    IncomeDialog(DatabaseManager &db, QWidget *parent, const OptionalId &income_id = std::nullopt);

private:
    void build_form();
    void load_choices();
    void load_income();
    // The first refused rule's message, or an empty text when the input passes.
    QString validation_message() const;
    // The column map passed to the store; vehicle_id only when one is chosen.
    Record values() const;
    void save();

    DatabaseManager &db_;
    OptionalId income_id_;

    QDateEdit *date_ = nullptr;
    QComboBox *income_type_ = nullptr;
    QComboBox *vehicle_ = nullptr;
    QDoubleSpinBox *amount_ = nullptr;
    QTextEdit *description_ = nullptr;
};
