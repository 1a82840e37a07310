/*
 * Saves $HOME, replaces it and puts it back; had_home_ tells an unset variable from an empty one.
 */
#include "tests/support/temp_home.h"

#include "store/data_folder.h"

TempHome::TempHome() : had_home_(qEnvironmentVariableIsSet("HOME"))
{
    saved_home_ = qgetenv("HOME");
    qputenv("HOME", dir_.path().toUtf8());
}

TempHome::~TempHome()
{
    if (had_home_) {
        qputenv("HOME", saved_home_);
    } else {
        qunsetenv("HOME");
    }
}

QString TempHome::data_folder() const
{
    return DataFolder::path();
}
