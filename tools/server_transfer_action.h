#pragma once

class DatabaseManager;
class QWidget;

// "Перенести данные на сервер…" and "Сохранить данные сервера в файл…":
// the records of the open data copied whole into an empty server database or
// a new file, with the progress shown, then the two compared and the result
// shown. A failure is shown and leaves the target as it was.
class ServerTransferAction
{
public:
    // True when the data now lives on the server and the user chose to open it there.
    static bool move_to_server(QWidget *parent, DatabaseManager &db);
    static void save_server_to_file(QWidget *parent, DatabaseManager &db);
};
