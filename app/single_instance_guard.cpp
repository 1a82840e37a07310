#include "app/single_instance_guard.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include <unistd.h>

namespace {

constexpr int connect_timeout_ms = 2000;
constexpr int startup_wait_ms = 5000;
constexpr int retry_ms = 100;
constexpr int leftover_pause_ms = 200;
const QByteArray activate_message = QByteArrayLiteral("activate\n");

QString lock_path(const QString &data_folder)
{
    return QDir(data_folder).filePath(QStringLiteral(".trelvix.lock"));
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString &data_folder, QObject *parent)
    : QObject(parent), data_folder_(data_folder), lock_(lock_path(data_folder))
{
    // A lock is stale only when its process is gone, however old it is.
    lock_.setStaleLockTime(0);
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::server_name(const QString &data_folder)
{
    const QFileInfo info(data_folder);
    const QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("trelvix-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

SingleInstanceGuard::Claim SingleInstanceGuard::claim()
{
    QDir().mkpath(data_folder_);
    if (lock_.tryLock(0)) {
        listen();
        return Claim::first;
    }
    if (lock_.error() != QLockFile::LockFailedError) {
        // A folder that takes no lock file (read-only, or not there at all):
        // the start goes on and meets the real trouble, if any, in the store.
        qWarning().noquote() << "single_instance: файл блокировки недоступен"
                             << QDir::toNativeSeparators(lock_path(data_folder_));
        return Claim::first;
    }
    if (ask_running()) {
        return Claim::asked_running;
    }
    // No copy answers. A copy that runs holds the lock file open under a
    // lock of the system's, which the removal of a stale file cannot take;
    // anything else in its place (another computer's lock, an empty or
    // garbled file, a directory) is left over and goes.
    // A copy that has just made the file takes the system's lock on it a
    // moment later: a pause first, so such a file is never taken for a
    // leftover.
    QThread::msleep(leftover_pause_ms);
    if (ask_running()) {
        return Claim::asked_running;
    }
    if (take_over_leftover()) {
        qInfo().noquote() << "single_instance: оставшийся файл блокировки заменён"
                          << QDir::toNativeSeparators(lock_path(data_folder_));
        listen();
        return Claim::first;
    }
    // A copy that has just taken the lock opens its socket a moment later.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < startup_wait_ms) {
        QThread::msleep(retry_ms);
        if (ask_running()) {
            return Claim::asked_running;
        }
    }
    return Claim::running_unseen;
}

bool SingleInstanceGuard::ask_running() const
{
    QLocalSocket socket;
    socket.connectToServer(server_name(data_folder_));
    if (!socket.waitForConnected(connect_timeout_ms)) {
        return false;
    }
    socket.write(activate_message);
    const bool sent = socket.waitForBytesWritten(connect_timeout_ms);
    socket.disconnectFromServer();
    return sent;
}

bool SingleInstanceGuard::take_over_leftover()
{
    const QString path = lock_path(data_folder_);
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        // Whatever it holds is kept under another name.
        QDir folder(data_folder_);
        if (!folder.rmdir(info.fileName()) &&
            !folder.rename(info.fileName(), info.fileName() + QStringLiteral(".old-") +
                                                QString::number(QDateTime::currentMSecsSinceEpoch()))) {
            return false;
        }
    } else if (!lock_.removeStaleLockFile()) {
        return false;
    }
    return lock_.tryLock(0);
}

void SingleInstanceGuard::listen()
{
    const QString name = server_name(data_folder_);
    // The lock is ours: a socket left under the name belongs to a copy that
    // was killed.
    QLocalServer::removeServer(name);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        qWarning().noquote() << "single_instance: не удалось открыть сокет" << name << server_->errorString();
        server_.reset();
        return;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstanceGuard::accept_connections);
    connect(this, &SingleInstanceGuard::activation_requested, this, &SingleInstanceGuard::bring_window_forward);
}

void SingleInstanceGuard::accept_connections()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket] {
            if (socket->canReadLine() && socket->readLine() == activate_message) {
                Q_EMIT activation_requested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // The later start may have written and gone before this runs.
        read();
    }
}

void SingleInstanceGuard::set_window(QWidget *window)
{
    window_ = window;
}

void SingleInstanceGuard::bring_window_forward()
{
    if (!window_) {
        return;
    }
    qInfo().noquote() << "single_instance: повторный запуск, окно выведено на передний план";
    if (window_->isMinimized()) {
        window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}
