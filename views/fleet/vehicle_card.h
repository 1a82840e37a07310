#pragma once

#include <QDate>
#include <QString>

class DatabaseManager;
class PrintDocument;

// "Карточка ТС": the vehicle's data and documents with their dates (expired
// and due-soon marked as in the vehicles table), the current driver and the
// assignment history, the maintenance and oil-change history, and the
// incomes, expenses and profit of the year so far (of the last 12 months
// while the year is under a month old), their period named, with its km,
// litres, consumption and money per km, and its odometer readings. Read from
// the store afresh.
class VehicleCard
{
public:
    // Throws on a failed read, or when the vehicle is gone.
    static PrintDocument build(const DatabaseManager &db, qint64 vehicle_id, const QDate &today);
    // The note beside a reading lower than the one before.
    static QString lower_reading_note();
};
