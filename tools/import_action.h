#pragma once

#include <functional>

class DatabaseManager;
class QMenu;
class QString;
class QWidget;

// "Импорт из CSV…" and "Отменить последний импорт" of the "Файл" menu.
class ImportAction
{
public:
    // Adds both entries to `menu`, working over `parent`; after records were
    // imported or taken back, `after` runs with the status bar's text.
    static void add_entries(QMenu *menu, QWidget *parent, DatabaseManager &db,
                            const std::function<void(const QString &status)> &after);
    // Asks for the file, guesses how to read it and opens "Импорт данных";
    // `on_imported` runs after records were stored, with their number.
    static void run(QWidget *parent, DatabaseManager &db, const std::function<void(int)> &on_imported);
    // Takes back the records of the last import after a question naming
    // their number; `on_undone` runs after they were removed.
    static void undo_last(QWidget *parent, DatabaseManager &db, const std::function<void(int)> &on_undone);
};
