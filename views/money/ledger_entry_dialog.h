#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"

#include <QHash>
#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFormLayout;
class QSpinBox;
class QTextEdit;

// Adds a ledger entry (an income or an expense) or edits one: date, kind,
// vehicle, amount and description. Accepted once the store has saved it; a
// refused input or a failed save keeps the dialog open with everything typed.
// The kinds, the vehicles (and the entry) are read in the constructor, which
// therefore throws what the store throws.
class LedgerEntryDialog : public BaseDialog
{
    Q_OBJECT

public:
    // What tells one ledger from the other: its texts, its kind column and
    // the store calls that read and write it.
    struct Setup
    {
        QString object_name;
        QString add_title;
        QString edit_title;
        QString kind_label;
        QString kind_column;
        QString amount_refusal;
        QString kind_refusal;
        QString failure_lead_in;
        std::function<QStringList(const DatabaseManager &)> read_kinds;
        std::function<OptionalRecord(const DatabaseManager &, qint64)> read_entry;
        std::function<void(DatabaseManager &, const Record &)> add_entry;
        std::function<bool(DatabaseManager &, qint64, const Record &)> update_entry;
        // Given, a fuel entry (the kind "Дизельное топливо") also takes its
        // litres and odometer, and may update the vehicle's current mileage.
        std::function<void(DatabaseManager &, const Record &, bool update_current_mileage)> add_fuel_entry;
        std::function<bool(DatabaseManager &, qint64, const Record &, bool update_current_mileage)> update_fuel_entry;
    };

protected:
    LedgerEntryDialog(DatabaseManager &db, QWidget *parent, const OptionalId &entry_id, Setup setup);

private:
    void build_form();
    void load_choices();
    void load_entry();
    void reload_record() override;
    // The first refused rule's message, or an empty text when the input passes.
    QString validation_message() const;
    // The column map passed to the store; vehicle_id when one is chosen, or
    // null when the listed stored vehicle was changed to "Не указано".
    Record values() const;
    void save();
    void build_fuel_rows(QFormLayout *form);
    bool is_fuel_entry() const;
    // The fuel rows shown for a fuel entry only; the dialog grows to hold them.
    void show_fuel_rows();
    // Ticked when the odometer is above the chosen vehicle's current mileage.
    void suggest_mileage_update();

    DatabaseManager &db_;
    OptionalId entry_id_;
    const Setup setup_;

    QDateEdit *date_ = nullptr;
    QComboBox *kind_ = nullptr;
    QComboBox *vehicle_ = nullptr;
    // The vehicle id the edited entry was stored with.
    QVariant loaded_vehicle_id_;
    QDoubleSpinBox *amount_ = nullptr;
    QTextEdit *description_ = nullptr;

    QFormLayout *form_ = nullptr;
    QDoubleSpinBox *litres_ = nullptr;
    QSpinBox *odometer_ = nullptr;
    QCheckBox *update_mileage_ = nullptr;
    // The current mileage of each offered vehicle, by id.
    QHash<qint64, qint64> current_mileages_;
    bool loaded_fuel_values_ = false;
};
