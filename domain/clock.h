#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The local clock of the program. Tests pin it to a fixed moment.
class Clock
{
public:
    static QDateTime now();
    static QDate today();

    // "YYYY-MM-DD HH:MM:SS" and "YYYY-MM-DD" of the local clock.
    static QString now_stamp();
    static QString today_text();

    static void pin(const QDateTime &moment);
    static void unpin();
};
