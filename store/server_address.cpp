#include "store/server_address.h"

#include <QStringList>
#include <QUrl>

namespace {

QString quoted(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace

QString ServerAddress::connection_string() const
{
    QStringList parts;
    if (!uri.isEmpty()) {
        parts.append(uri);
    }
    const auto add = [&parts](const char *key, const QString &value) {
        if (!value.isEmpty()) {
            parts.append(QLatin1String(key) + QLatin1Char('=') + quoted(value));
        }
    };
    if (uri.isEmpty()) {
        add("host", host);
        add("port", QString::number(port));
        add("dbname", database);
        add("user", user);
        add("sslmode", ssl_mode);
    }
    add("password", password);
    // A server that does not answer is reported in seconds, not minutes.
    add("connect_timeout", QStringLiteral("10"));
    add("application_name", QStringLiteral("trelvix"));
    return parts.join(QLatin1Char(' '));
}

QString ServerAddress::description() const
{
    const QString shown_host = host.isEmpty() || host.startsWith(QLatin1Char('/')) ? QStringLiteral("localhost") : host;
    return QStringLiteral("сервер %1/%2").arg(shown_host, database);
}

ServerAddress ServerAddress::from_uri(const QString &text)
{
    ServerAddress address;
    address.uri = text;
    const QUrl url(text);
    address.host = url.host();
    address.port = url.port(5432);
    address.database = url.path().mid(1);
    address.user = url.userName();
    return address;
}
