#include "app/single_instance_guard.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <unistd.h>

namespace {

constexpr int connect_timeout_ms = 2000;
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
    QLocalSocket socket;
    socket.connectToServer(server_name(data_folder_));
    if (!socket.waitForConnected(connect_timeout_ms)) {
        return Claim::running_unseen;
    }
    socket.write(activate_message);
    const bool sent = socket.waitForBytesWritten(connect_timeout_ms);
    socket.disconnectFromServer();
    return sent ? Claim::asked_running : Claim::running_unseen;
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
