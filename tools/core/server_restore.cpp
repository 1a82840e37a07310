#include "tools/core/server_restore.h"

#include "store/database_manager.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace server_restore {

namespace {

// A whole restore of a large office database takes minutes, not hours.
constexpr int tool_timeout_ms = 30 * 60 * 1000;

// Runs one of PostgreSQL's client tools; the password reaches it through
// its environment, never its command line. Its own message on failure.
QString run_tool(const QString &tool, QStringList arguments, const ServerAddress &address)
{
    ServerAddress without_password = address;
    without_password.password.clear();
    arguments.append(QStringLiteral("--dbname=") + without_password.connection_string());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!address.password.isEmpty()) {
        environment.insert(QStringLiteral("PGPASSWORD"), address.password);
    }
    // The tools' messages in plain words the log can keep.
    environment.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    if (!process.waitForStarted()) {
        return QStringLiteral("не найдена программа %1 (пакет postgresql-client)").arg(tool);
    }
    if (!process.waitForFinished(tool_timeout_ms)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("%1 не закончил работу вовремя").arg(tool);
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QStringLiteral("%1: %2").arg(tool, QString::fromLocal8Bit(process.readAll()).trimmed());
    }
    return {};
}

} // namespace

QString dump(const ServerAddress &address, const QString &path)
{
    return run_tool(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file=") + path},
                    address);
}

QString restore(const DatabaseManager &db, const ServerAddress &address, const QString &dump_path,
                const QString &safety_path)
{
    if (!QFileInfo(dump_path).isFile()) {
        return QStringLiteral("Нет файла резервной копии: %1").arg(dump_path);
    }
    const QStringList others = db.other_workstations();
    if (!others.isEmpty()) {
        return QStringLiteral("Восстановление заменит данные всех рабочих мест. Сейчас к базе подключены:\n%1\n\n"
                              "Закройте программу на этих рабочих местах и повторите.")
            .arg(others.join(QLatin1Char('\n')));
    }
    if (const QString failure = dump(address, safety_path); !failure.isEmpty()) {
        return QStringLiteral("Не удалось сделать страховочную копию, данные не изменены: ") + failure;
    }
    // --clean in one transaction: the tables are replaced as a whole or not at all.
    const QString failure =
        run_tool(QStringLiteral("pg_restore"),
                 {QStringLiteral("--single-transaction"), QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                  QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"), dump_path},
                 address);
    if (!failure.isEmpty()) {
        return QStringLiteral("Не удалось восстановить данные, на сервере всё осталось как было: ") + failure;
    }
    return {};
}

} // namespace server_restore
