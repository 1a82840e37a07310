#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QTextEdit;

// Adds an assignment of a driver to a vehicle or edits one. Accepted once the
// store has saved it; a refused input or a failed save keeps the dialog open
// with everything chosen. The drivers, the vehicles (and the assignment) are
// read in the constructor, which therefore throws what the store throws.
class AssignmentDialog : public BaseDialog
{
    Q_OBJECT

public:
    AssignmentDialog(DatabaseManager &db, QWidget *parent, const OptionalId &assignment_id = std::nullopt);

private:
    void build_form();
    void load_choices();
    void load_assignment();
    void reload_record() override;
    // Checked: the end date can be chosen; unchecked: it goes back to today.
    void set_end_date_given(bool given);
    // The first refused rule's message, or an empty text when the input passes.
    QString validation_message() const;
    // The column map passed to the store; no end date is null.
    Record values() const;
    void save();

    DatabaseManager &db_;
    OptionalId assignment_id_;

    QComboBox *driver_ = nullptr;
    QComboBox *vehicle_ = nullptr;
    QDateEdit *assignment_date_ = nullptr;
    QCheckBox *has_unassignment_date_ = nullptr;
    QDateEdit *unassignment_date_ = nullptr;
    QTextEdit *notes_ = nullptr;
};
