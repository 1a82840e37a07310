/*
 * Replaces one server's password line in libpq's password file, keeping the other non-empty lines.
 * store() builds the escaped "host:port:database:user:" prefix, drops the lines that begin with
 * it, appends the new line and moves a finished temporary file over path(). The prefix is both the
 * search key and the start of the new line, so storing the same address twice leaves one line.
 */
#include "tools/core/pgpass_file.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

// ":" and "\" are escaped by a backslash in every field.
QString field(const QString &value)
{
    // Backslashes go first: done second, this would double the ones just put before colons.
    // `a:b\c` becomes `a\:b\\c`.
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char(':'), QStringLiteral("\\:"));
    return escaped;
}

QString host_of(const ServerAddress &address)
{
    // libpq names a Unix socket's folder "localhost" in the file.
    return address.host.isEmpty() || address.host.startsWith(QLatin1Char('/')) ? QStringLiteral("localhost")
                                                                               : address.host;
}

} // namespace

QString PgpassFile::path()
{
    const QString configured = qEnvironmentVariable("PGPASSFILE");
    return configured.isEmpty() ? QDir::home().filePath(QStringLiteral(".pgpass")) : configured;
}

bool PgpassFile::store(const ServerAddress &address, QString *error)
{
    // The closing colon ends the user field, so the key for user "ann" does not match a line for
    // "anna".
    const QString key = QStringList{field(host_of(address)), QString::number(address.port), field(address.database),
                                    field(address.user)}
                            .join(QLatin1Char(':')) +
                        QLatin1Char(':');
    QStringList lines;
    QFile existing(path());
    if (existing.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(existing.readAll()).split(QLatin1Char('\n'))) {
            // The file's final newline splits off an empty last piece; dropping it keeps blank
            // lines from piling up.
            if (!line.isEmpty() && !line.startsWith(key)) {
                lines.append(line);
            }
        }
    }
    lines.append(key + field(address.password));

    // Written beside and moved over: mode 0600 before the first byte, as
    // libpq ignores a file others can read, and never half a file.
    const QString target = path();
    const QString temporary = target + QStringLiteral(".new");
    QFile::remove(temporary);
    QFile file(temporary);
    const QByteArray content = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(content) == content.size() && file.flush();
    file.close();
    // std::rename replaces an existing target, which QFile::rename refuses to do.
    if (!written || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        if (error) {
            *error = QStringLiteral("Не удалось сохранить пароль в %1: %2")
                         .arg(QDir::toNativeSeparators(target), file.errorString());
        }
        QFile::remove(temporary);
        return false;
    }
    return true;
}
