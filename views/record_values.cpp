#include "views/record_values.h"

#include "domain/iso_date.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace record_values {

QString plain_text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

double sum_of(const RecordList &records, const QString &field)
{
    double sum = 0.0;
    for (const Record &record : records) {
        sum += record.value(field).toDouble();
    }
    return sum;
}

void load_date(QDateEdit *edit, const QVariant &value)
{
    const QDate date = parse_iso_date(plain_text(value));
    if (date.isValid()) {
        edit->setDate(date);
    }
}

void load_text(QLineEdit *edit, const QVariant &value)
{
    if (!value.isNull()) {
        edit->setText(value.toString());
    }
}

void load_number(QDoubleSpinBox *spin, const QVariant &value)
{
    if (!value.isNull()) {
        spin->setValue(value.toDouble());
    }
}

void load_number(QSpinBox *spin, const QVariant &value)
{
    if (value.isNull()) {
        return;
    }
    // Text that is no number converts to 0, which would pass for a real figure without this flag.
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok) {
        return;
    }
    // Clamped before narrowing, so a huge stored figure shows as the bound, not as a wrapped int.
    spin->setValue(static_cast<int>(std::clamp<qlonglong>(number, spin->minimum(), spin->maximum())));
}

void select_id(QComboBox *combo, const QVariant &id)
{
    if (id.isNull()) {
        return;
    }
    const int index = combo->findData(QVariant(id.toLongLong()));
    if (index >= 0) {
        combo->setCurrentIndex(index);
    }
}

void insert_id_choice(Record &record, const QString &column, const QComboBox *combo, const QVariant &loaded)
{
    // With 7 loaded and a null choice, the column is written as null if 7 is listed and stays out
    // of the record if it is not. With nothing loaded it stays out too.
    const QVariant chosen = combo->currentData();
    if (!chosen.isNull()) {
        record.insert(column, chosen.toLongLong());
    } else if (!loaded.isNull() && combo->findData(QVariant(loaded.toLongLong())) >= 0) {
        record.insert(column, QVariant());
    }
}

void select_text(QComboBox *combo, const QVariant &value)
{
    if (value.isNull()) {
        return;
    }
    const int index = combo->findText(value.toString());
    if (index >= 0) {
        combo->setCurrentIndex(index);
    }
}

void fill_vehicle_filter(QComboBox *combo, const QString &all_text, const RecordList &vehicles)
{
    combo->clear();
    combo->addItem(all_text, QVariant());
    for (const Record &vehicle : vehicles) {
        combo->addItem(plain_text(vehicle.value(QStringLiteral("license_plate"))),
                       QVariant(vehicle.value(QStringLiteral("id")).toLongLong()));
    }
    combo->setCurrentIndex(0);
}

void fill_vehicle_choices(QComboBox *combo, const QString &first_text, const RecordList &vehicles)
{
    combo->clear();
    // The null data is what insert_id_choice recognises as no vehicle chosen; the text plays no
    // part.
    combo->addItem(first_text, QVariant());
    for (const Record &vehicle : vehicles) {
        const QString text = plain_text(vehicle.value(QStringLiteral("license_plate"))) + QStringLiteral(" - ") +
                             plain_text(vehicle.value(QStringLiteral("brand"))) + QStringLiteral(" ") +
                             plain_text(vehicle.value(QStringLiteral("model")));
        combo->addItem(text, QVariant(vehicle.value(QStringLiteral("id")).toLongLong()));
    }
    combo->setCurrentIndex(0);
}

} // namespace record_values
