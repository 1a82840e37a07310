/*
 * Swaps the process's home variables for the life of the object. Each value is saved with a flag,
 * because qgetenv() returns an empty array for an unset variable as well as for an empty one.
 */
#include "tests/support/temp_home.h"

#include "store/data_folder.h"

TempHome::TempHome() : had_home_(qEnvironmentVariableIsSet("HOME"))
{
    saved_home_ = qgetenv("HOME");
    qputenv("HOME", dir_.path().toUtf8());
    had_config_home_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    saved_config_home_ = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_HOME");
}

TempHome::~TempHome()
{
    // dir_ is removed only after this body, so HOME is restored while the temporary folder still
    // exists.
    if (had_config_home_) {
        qputenv("XDG_CONFIG_HOME", saved_config_home_);
    }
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
