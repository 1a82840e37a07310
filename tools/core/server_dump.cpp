/*
 * Runs pg_dump as a child process and gives its output a final name only after a clean exit.
 * create() passes the connection through environment variables, polls the process while asking
 * `progress` whether to go on, then renames the hidden ".part" file. Failures and stops after the
 * start remove that temporary file before the exception leaves. The call blocks its thread until
 * pg_dump ends or is killed.
 */
#include "tools/core/server_dump.h"

#include "domain/clock.h"
#include "tools/core/backup_names.h"
#include "tools/core/backup_writer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

QString ServerDump::file_name(const QString &prefix, const QDateTime &moment)
{
    return backup_names::file_name(prefix, moment, backup_names::dump_suffix());
}

QString ServerDump::create(const ServerAddress &server, const QString &folder, const QString &prefix,
                           const Progress &progress)
{
    const QString name = file_name(prefix, Clock::now());
    const QString target = QDir(folder).filePath(name);
    // In the same folder as the target, so the final rename does not cross file systems.
    const QString temporary = QDir(folder).filePath(QLatin1Char('.') + name + QStringLiteral(".part"));
    QFile::remove(temporary);

    QProcess dump;
    // The address through libpq's own variables: the password, if any, never on a command line.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!server.uri.isEmpty()) {
        environment.insert(QStringLiteral("PGDATABASE"), server.uri);
    } else {
        environment.insert(QStringLiteral("PGHOST"), server.host);
        environment.insert(QStringLiteral("PGPORT"), QString::number(server.port));
        environment.insert(QStringLiteral("PGDATABASE"), server.database);
        environment.insert(QStringLiteral("PGUSER"), server.user);
        environment.insert(QStringLiteral("PGSSLMODE"), server.ssl_mode);
    }
    // With no password nothing is inserted: an inherited PGPASSWORD, or else libpq's password
    // file, can still supply one.
    if (!server.password.isEmpty()) {
        environment.insert(QStringLiteral("PGPASSWORD"), server.password);
    }
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    dump.setProcessEnvironment(environment);
    // --no-password makes pg_dump fail where it would otherwise wait for someone to type a
    // password.
    dump.start(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                                           QStringLiteral("--file"), temporary});
    if (!dump.waitForStarted(10000)) {
        throw std::runtime_error(QStringLiteral("не удалось запустить pg_dump (пакет postgresql-client): %1")
                                     .arg(dump.errorString())
                                     .toStdString());
    }
    try {
        // Each wait lasts up to 100 ms, so a stop is noticed about ten times a second. The dump as
        // a whole has no time limit.
        while (!dump.waitForFinished(100)) {
            if (progress && !progress(0)) {
                throw BackupWriter::Stopped();
            }
        }
    } catch (...) {
        // Also reached when `progress` itself throws. The process is killed and waited for before
        // the removal, so that it is not still writing the file.
        dump.kill();
        dump.waitForFinished(5000);
        QFile::remove(temporary);
        throw;
    }
    // The exit code means something only after a normal exit, so a crash is tested first.
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        QFile::remove(temporary);
        const QString detail = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        throw std::runtime_error(QStringLiteral("pg_dump завершился с ошибкой: %1").arg(detail).toStdString());
    }
    // QFile::rename does not overwrite: if the target name is already taken, the older copy stays
    // and the new one is dropped.
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        throw std::runtime_error(
            QStringLiteral("не удалось сохранить копию %1").arg(QDir::toNativeSeparators(target)).toStdString());
    }
    if (progress) {
        // The answer is ignored, as the finished dump already has its final name.
        progress(100);
    }
    return target;
}
