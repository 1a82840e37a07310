#pragma once

#include <QString>

// Where the program keeps its files: "Documents/Трелвикс" in the home
// directory ($HOME), with "logs", "backups" and "exports" inside.
class DataFolder
{
public:
    // Why there is no data folder (no home directory: $HOME unset, empty
    // or not an absolute path), in Russian; empty when there is one.
    static QString missing_home_reason();
    static QString path();
    static QString logs_path();
    static QString backups_path();
    static QString exports_path();
    static QString database_path();
    static QString log_file_path();
};
