/*
 * Runs a private PostgreSQL server for the tests of one process, in a temporary folder. The first
 * call of instance() clears the folders of dead test processes, creates a cluster, writes its
 * login rules and starts it. The server's tools go through run_tool(), which throws with their
 * output when they fail. SQL goes through exec_admin(), over a fresh connection per call, to
 * create and drop databases. All of them depend on the same folder, which holds the data, the log
 * and the server's socket.
 */
#include "tests/support/postgres_cluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <grp.h>
#include <pqxx/pqxx>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

// A tool of the server run as "nobody" when the tests run as root.
class ServerProcess : public QProcess
{
protected:
    // Runs in the child between fork and exec, so the tests themselves keep their user.
    // PostgreSQL's initdb and server refuse to run as root.
    void setupChildProcess() override
    {
        if (::getuid() == 0) {
            // The user goes last: once it is no longer root, the process may not change its
            // groups. A failed step ends the child before the tool runs.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0) {
                ::_exit(126);
            }
        }
    }
};

QString tool_path(const QString &tool)
{
    return QDir(QStringLiteral(TRELVIX_PG_BINDIR)).filePath(tool);
}

void give_to_server_user(const QString &path)
{
    // Without root the tools run as the tests' own user, who already owns the folder.
    if (::getuid() == 0 && ::chown(QFile::encodeName(path).constData(), nobody, nogroup) != 0) {
        throw std::runtime_error("cannot hand the cluster folder to nobody");
    }
}

} // namespace

PostgresCluster &PostgresCluster::instance()
{
    // Built on the first call and destroyed at normal exit, which stops the server. If the
    // constructor throws, the next call tries again.
    static PostgresCluster cluster;
    return cluster;
}

void PostgresCluster::run_tool(const QString &tool, const QStringList &arguments) const
{
    ServerProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The server user may have no access to the directory the tests were started from.
    process.setWorkingDirectory(folder_);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The server's messages in English and its numbers in one form, whatever the tests' locale.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(tool_path(tool), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        throw std::runtime_error(
            QStringLiteral("%1 failed: %2").arg(tool, QString::fromLocal8Bit(process.readAll())).toStdString());
    }
}

namespace {

// The clusters of test processes that died without stopping theirs (a crash):
// stopped and removed, so none outlives a second run. A folder names its process.
void remove_orphaned_clusters()
{
    const QDir temp(QDir::tempPath());
    for (const QString &name : temp.entryList({QStringLiteral("trelvix-pg-*")}, QDir::Dirs)) {
        const QStringList parts = name.split(QLatin1Char('-'));
        bool ok = false;
        // "trelvix-pg-4321-AbCdEf" splits into four parts, and the third, 4321, is the process.
        const pid_t owner = parts.size() >= 4 ? static_cast<pid_t>(parts.at(2).toLong(&ok)) : 0;
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH says it is
        // gone; with EPERM it lives under another user, and its folder is left alone.
        if (!ok || owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH) {
            continue;
        }
        const QString data = temp.filePath(name + QStringLiteral("/data"));
        // The server keeps this file while it runs and leaves it behind after a crash; without it
        // there is nothing to stop.
        if (QFile::exists(data + QStringLiteral("/postmaster.pid"))) {
            ServerProcess stop;
            stop.start(tool_path(QStringLiteral("pg_ctl")),
                       {QStringLiteral("-D"), data, QStringLiteral("-m"), QStringLiteral("immediate"),
                        QStringLiteral("-w"), QStringLiteral("stop")});
            stop.waitForFinished(60000);
        }
        QDir(temp.filePath(name)).removeRecursively();
    }
}

} // namespace

PostgresCluster::PostgresCluster()
{
    remove_orphaned_clusters();
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/trelvix-pg-%1-XXXXXX").arg(::getpid()));
    if (!dir_->isValid()) {
        throw std::runtime_error("no temporary folder for the cluster");
    }
    folder_ = dir_->path();
    ::chmod(QFile::encodeName(folder_).constData(), 0755);
    // initdb creates the data folder in here as the server user, so this has to come first.
    give_to_server_user(folder_);
    const QString data = QDir(folder_).filePath(QStringLiteral("data"));
    run_tool(QStringLiteral("initdb"), {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
                                        QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                                        QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("-N")});
    // A password role for the tests of a refused login: trust for everyone else.
    QFile hba(QDir(data).filePath(QStringLiteral("pg_hba.conf")));
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot write pg_hba.conf");
    }
    // The server takes the first line that matches, so the password role must stand above the line
    // for all.
    hba.write("local all password_user scram-sha-256\n"
              "local all all trust\n");
    hba.close();
    start();
}

PostgresCluster::~PostgresCluster()
{
    // run_tool() throws when the server is already down, and an exception leaving a destructor
    // would end the program.
    try {
        stop();
    } catch (const std::exception &) {
        // Removed all the same below.
    }
}

void PostgresCluster::start()
{
    // The socket lies in the cluster's own folder and TCP is off, so clusters of parallel runs can
    // share a port number.
    const QString data = QDir(folder_).filePath(QStringLiteral("data"));
    // Durability is no concern of a throw-away cluster: the tests run faster without it.
    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off "
                                           "-c full_page_writes=off -c max_connections=200")
                                .arg(folder_)
                                .arg(port_);
    // With -w the call returns once the server accepts connections, so callers can connect
    // straight away.
    run_tool(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
              QDir(folder_).filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("start")});
}

void PostgresCluster::stop()
{
    const QString data = QDir(folder_).filePath(QStringLiteral("data"));
    // An immediate stop skips the closing checkpoint and drops open sessions; a later start() on
    // the same data goes through crash recovery.
    run_tool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data, QStringLiteral("-m"), QStringLiteral("immediate"),
                                        QStringLiteral("-w"), QStringLiteral("stop")});
}

ServerAddress PostgresCluster::admin_address() const
{
    ServerAddress address;
    // libpq takes a host that begins with a slash as the folder of a Unix socket.
    address.host = folder_;
    address.port = port_;
    address.database = QStringLiteral("postgres");
    address.user = QStringLiteral("postgres");
    address.ssl_mode = QStringLiteral("disable");
    return address;
}

void PostgresCluster::exec_admin(const QString &sql_text, const QString &database) const
{
    ServerAddress address = admin_address();
    if (!database.isEmpty()) {
        address.database = database;
    }
    pqxx::connection connection(address.connection_string().toStdString());
    // CREATE DATABASE and DROP DATABASE are refused inside a transaction block, so the statement
    // runs without one.
    pqxx::nontransaction work(connection);
    work.exec(sql_text.toStdString());
}

ServerAddress PostgresCluster::create_database()
{
    // The counter rises before use, so no name repeats within the process: process 4321 with the
    // counter at 2 gets test_4321_3.
    const QString name = QStringLiteral("test_%1_%2").arg(::getpid()).arg(++databases_);
    exec_admin(QStringLiteral("CREATE DATABASE %1").arg(name));
    ServerAddress address = admin_address();
    address.database = name;
    return address;
}

void PostgresCluster::drop_database(const QString &name)
{
    // FORCE ends sessions still open on the database, which would otherwise make the drop fail; a
    // name that does not exist is no error.
    exec_admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}
