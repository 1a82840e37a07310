#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QTextEdit;

// Adds a tax payment or edits one. Accepted once the store has saved it; a
// refused input or a failed save keeps the dialog open with everything typed.
// The kinds of tax (and the payment) are read in the constructor, which
// therefore throws what the store throws.
class TaxDialog : public BaseDialog
{
    Q_OBJECT

public:
    TaxDialog(DatabaseManager &db, QWidget *parent, const OptionalId &tax_id = std::nullopt);

private:
    void build_form();
    void load_tax();
    void reload_record() override;
    // The first refused rule's message (the kind is checked before the
    // amount), or an empty text when the input passes.
    QString validation_message() const;
    Record values() const;
    void save();

    DatabaseManager &db_;
    OptionalId tax_id_;

    QDateEdit *date_ = nullptr;
    QComboBox *tax_type_ = nullptr;
    QDoubleSpinBox *amount_ = nullptr;
    QTextEdit *description_ = nullptr;
};
