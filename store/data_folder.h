#pragma once

#include <QString>

// Where the program keeps its files: "Documents/Трелвикс" in the home
// directory ($HOME), with "logs", "backups" and "exports" inside.
class DataFolder
{
public:
    static QString path();
    static QString logs_path();
    static QString backups_path();
    static QString exports_path();
    static QString database_path();
    static QString log_file_path();
};
