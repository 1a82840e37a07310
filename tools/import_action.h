#pragma once

#include <functional>

class DatabaseManager;
class QWidget;

// "Импорт из CSV…" and "Отменить последний импорт" of the "Файл" menu.
class ImportAction
{
public:
    // Asks for the file, guesses how to read it and opens "Импорт данных";
    // `on_imported` runs after records were stored, with their number.
    static void run(QWidget *parent, DatabaseManager &db, const std::function<void(int)> &on_imported);
    // Takes back the records of the last import after a question naming
    // their number; `on_undone` runs after they were removed.
    static void undo_last(QWidget *parent, DatabaseManager &db, const std::function<void(int)> &on_undone);
};
