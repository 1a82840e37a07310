#pragma once

#include <QString>

// A vehicle or driver document whose date has passed.
struct ExpiredDocument
{
    // The plate, or the driver's full name.
    QString subject;
    // "ОСАГО", "Техосмотр", "Платон", "Калибровка тахографа", "ВУ", "Медсправка".
    QString document;
    // YYYY-MM-DD.
    QString date;
    bool of_driver = false;
    // Days since the date: 1 for yesterday.
    qint64 days_overdue = 0;
};
