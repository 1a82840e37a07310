/*
 * Turns a server's address into the string libpq connects with, and a connection URI back into its
 * parts. connection_string() passes a given URI on with the program's own parameters added, and
 * otherwise builds key=value pairs from the fields. from_uri() keeps the URI and also fills the
 * fields from it, so that description() can name the server either way.
 */
#include "store/server_address.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {

QString quoted(const QString &value)
{
    QString escaped = value;
    // Backslashes are doubled first: done after the quotes, this would double the ones just put
    // before them. The value it's becomes 'it\'s'.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace

QString ServerAddress::connection_string() const
{
    if (!uri.isEmpty()) {
        // A URI takes no key=value pairs after it: the program's own go into its query.
        QUrlQuery extra;
        extra.addQueryItem(QStringLiteral("connect_timeout"), QStringLiteral("10"));
        extra.addQueryItem(QStringLiteral("application_name"), QStringLiteral("trelvix"));
        if (!password.isEmpty()) {
            // Encoded beforehand, so that p&q travels as p%26q and its ampersand does not start
            // another parameter.
            extra.addQueryItem(QStringLiteral("password"), QString::fromUtf8(QUrl::toPercentEncoding(password)));
        }
        return uri + (uri.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
               extra.query(QUrl::FullyEncoded);
    }
    QStringList parts;
    // An empty value is left out, so libpq applies its own default for that key.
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
    const QUrlQuery query(url);
    // The query's parameters name what the rest leaves out (a socket folder as host, say).
    const auto part = [&query](const char *key, const QString &fallback) {
        const QString value = query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
        return value.isEmpty() ? fallback : value;
    };
    address.host = part("host", url.host());
    address.port = part("port", QString::number(url.port(5432))).toInt();
    // The path starts with a slash: /fleet names the database fleet, and no path leaves the name
    // empty.
    address.database = part("dbname", url.path().mid(1));
    address.user = part("user", url.userName());
    address.ssl_mode = part("sslmode", address.ssl_mode);
    return address;
}
