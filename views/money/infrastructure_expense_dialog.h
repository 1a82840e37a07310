#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QTextEdit;

// Adds an infrastructure cost or edits one. Choosing a kind refills the list
// of its cost items. Accepted once the store has saved the cost; a refused
// input or a failed save keeps the dialog open with everything typed. The
// cost items (and the cost) are read in the constructor, which therefore
// throws what the store throws.
class InfrastructureExpenseDialog : public BaseDialog
{
    Q_OBJECT

public:
    InfrastructureExpenseDialog(DatabaseManager &db, QWidget *parent, const OptionalId &expense_id = std::nullopt);

private:
    void build_form();
    void reload_record() override;
    // The cost items of the selected kind, the first one selected.
    void fill_items();
    // After the user chose another kind: a failed read is shown and leaves
    // the list empty, so a save is refused by the store.
    void on_kind_changed();
    Record values() const;
    void save();

    DatabaseManager &db_;
    OptionalId expense_id_;

    QDateEdit *date_ = nullptr;
    QComboBox *category_type_ = nullptr;
    QComboBox *category_ = nullptr;
    QDoubleSpinBox *amount_ = nullptr;
    QTextEdit *description_ = nullptr;
};
