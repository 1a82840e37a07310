#include "store/data_folder.h"

#include <QDir>

QString DataFolder::missing_home_reason()
{
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || QDir::isRelativePath(home)) {
        // Qt would fall back on the root folder and look for "/Documents".
        return QStringLiteral("не задана домашняя папка пользователя (переменная окружения HOME), "
                              "негде хранить данные программы");
    }
    return {};
}

QString DataFolder::path()
{
    // QDir::homePath() follows $HOME, so a test can point it elsewhere.
    return QDir(QDir::homePath()).filePath(QStringLiteral("Documents/Трелвикс"));
}

QString DataFolder::logs_path()
{
    return QDir(path()).filePath(QStringLiteral("logs"));
}

QString DataFolder::backups_path()
{
    return QDir(path()).filePath(QStringLiteral("backups"));
}

QString DataFolder::exports_path()
{
    return QDir(path()).filePath(QStringLiteral("exports"));
}

QString DataFolder::database_path()
{
    return QDir(path()).filePath(QStringLiteral("trelvix_data.db"));
}

QString DataFolder::log_file_path()
{
    return QDir(logs_path()).filePath(QStringLiteral("trelvix.log"));
}
