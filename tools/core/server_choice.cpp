/*
 * Keeps the choice between file and server, and the server's address, in one INI file. The engine
 * key alone makes the choice: load() tests it before reading the address through last_entered(),
 * and use_file() changes nothing else, so the address outlives a switch to the file. Each call
 * opens its own QSettings, and no state is held between calls.
 */
#include "tools/core/server_choice.h"

#include "store/computer_settings.h"

#include <QSettings>

namespace {

// Found anew each time from the user's configuration folder ($XDG_CONFIG_HOME or ~/.config).
QString local_settings_path()
{
    return computer_settings::path();
}

QSettings local_settings()
{
    // QSettings cannot be copied; returning the temporary directly builds it in the caller's
    // variable.
    return QSettings(local_settings_path(), QSettings::IniFormat);
}

const QString engine_key = QStringLiteral("data/engine");
const QString server_value = QStringLiteral("postgresql");

} // namespace

std::optional<ServerAddress> ServerChoice::last_entered()
{
    const QSettings settings = local_settings();
    // This key's presence, even with an empty value, marks an address as entered, since save()
    // writes it each time.
    if (!settings.contains(QStringLiteral("server/database"))) {
        return std::nullopt;
    }
    ServerAddress address;
    address.host = settings.value(QStringLiteral("server/host")).toString();
    // The default stands in for a missing key only; text that is no number gives 0.
    address.port = settings.value(QStringLiteral("server/port"), 5432).toInt();
    address.database = settings.value(QStringLiteral("server/database")).toString();
    address.user = settings.value(QStringLiteral("server/user")).toString();
    address.ssl_mode = settings.value(QStringLiteral("server/ssl_mode"), QStringLiteral("prefer")).toString();
    address.uri = settings.value(QStringLiteral("server/uri")).toString();
    return address;
}

std::optional<ServerAddress> ServerChoice::load()
{
    // A missing key reads as an empty string, so a computer with no settings yet counts as using
    // the file.
    if (local_settings().value(engine_key).toString() != server_value) {
        return std::nullopt;
    }
    return last_entered();
}

void ServerChoice::save(const ServerAddress &address)
{
    QSettings settings = local_settings();
    settings.setValue(engine_key, server_value);
    settings.setValue(QStringLiteral("server/host"), address.host);
    settings.setValue(QStringLiteral("server/port"), address.port);
    settings.setValue(QStringLiteral("server/database"), address.database);
    settings.setValue(QStringLiteral("server/user"), address.user);
    settings.setValue(QStringLiteral("server/ssl_mode"), address.ssl_mode);
    // Empty values are written too, so a URI from an earlier address does not linger beside the
    // new fields.
    settings.setValue(QStringLiteral("server/uri"), address.uri);
    settings.sync();
}

void ServerChoice::use_file()
{
    QSettings settings = local_settings();
    settings.setValue(engine_key, QStringLiteral("file"));
    settings.sync();
}

QString ServerChoice::settings_path()
{
    return local_settings_path();
}
