#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points $HOME at a fresh temporary folder for the life of the object, so
// nothing a test does reaches the user's real data folder.
class TempHome
{
public:
    TempHome();
    ~TempHome();

    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return dir_.path(); }
    // "<home>/Documents/Трелвикс"
    QString data_folder() const;

private:
    QTemporaryDir dir_;
    QByteArray saved_home_;
    bool had_home_ = false;
    // The user's configuration folder follows $HOME meanwhile.
    QByteArray saved_config_home_;
    bool had_config_home_ = false;
};
