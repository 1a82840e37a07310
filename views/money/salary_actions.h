#pragma once

#include "store/database_manager.h"

#include <QString>

class QWidget;

// The two salary calculations: ask for the period, compute, show the result.
// Nothing is stored and no view changes. A store failure is shown as
// "Не удалось рассчитать зарплату: " with its message, and no result opens.
namespace salary_actions {

// Every active driver, from the "Сервис" menu.
void calculate_all(DatabaseManager &db, QWidget *parent);
// One driver, as the drivers table names it.
void calculate_for_driver(DatabaseManager &db, QWidget *parent, qint64 driver_id, const QString &driver_name);

} // namespace salary_actions
