#pragma once

#include "app/base_dialog.h"
#include "store/database_manager.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QTextEdit;

// Adds an expense or edits one. Accepted once the store has saved it; a
// refused input or a failed save keeps the dialog open with everything typed.
// The categories, the vehicles (and the expense) are read in the constructor,
// which therefore throws what the store throws.
class ExpenseDialog : public BaseDialog
{
    Q_OBJECT

public:
    ExpenseDialog(DatabaseManager &db, QWidget *parent, const OptionalId &expense_id = std::nullopt);

private:
    void build_form();
    void load_choices();
    void load_expense();
    // The first refused rule's message, or an empty text when the input passes.
    QString validation_message() const;
    // The column map passed to the store; vehicle_id only when one is chosen.
    Record values() const;
    void save();

    DatabaseManager &db_;
    OptionalId expense_id_;

    QDateEdit *date_ = nullptr;
    QComboBox *category_ = nullptr;
    QComboBox *vehicle_ = nullptr;
    QDoubleSpinBox *amount_ = nullptr;
    QTextEdit *description_ = nullptr;
};
