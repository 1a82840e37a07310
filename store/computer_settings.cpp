/*
 * Reads and writes the program's INI file through a QSettings opened afresh for each read or
 * write, so nothing is cached here between calls. Two key prefixes keep personal settings and
 * window values apart in the one file.
 */
#include "store/computer_settings.h"

#include "store/settings_keys.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace computer_settings {

namespace {

const QString personal_group = QStringLiteral("personal/");
const QString window_group = QStringLiteral("window/");

QSettings file()
{
    // QSettings can be neither copied nor moved; returning a temporary works because C++17 builds
    // it in the caller's place.
    return QSettings(path(), QSettings::IniFormat);
}

} // namespace

QString path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation))
        .filePath(QStringLiteral("trelvix/trelvix.ini"));
}

bool is_personal(const QString &key)
{
    return key == settings_keys::theme() || key == settings_keys::enable_notifications() ||
           key == settings_keys::show_important_events_once();
}

std::optional<QString> personal(const QString &key)
{
    const QSettings settings = file();
    const QVariant value = settings.value(personal_group + key);
    // An absent key gives an invalid QVariant, while a stored empty text is valid: callers can
    // tell the two apart.
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

void set_personal(const QString &key, const QString &value)
{
    QSettings settings = file();
    settings.setValue(personal_group + key, value);
    settings.sync();
}

QVariant window_value(const QString &name)
{
    return file().value(window_group + name);
}

void set_window_value(const QString &name, const QVariant &value)
{
    QSettings settings = file();
    settings.setValue(window_group + name, value);
    settings.sync();
}

} // namespace computer_settings
