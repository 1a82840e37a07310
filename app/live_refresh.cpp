#include "app/live_refresh.h"

#include "store/change_listener.h"
#include "store/database_manager.h"
#include "store/store_error.h"

#include <QApplication>
#include <QDebug>
#include <QSocketNotifier>
#include <QThread>

namespace {

// The changes of one commit (an import writes thousands) arrive together.
constexpr int gather_ms = 50;
// While a dialog is open the changes wait; checked again this often.
constexpr int dialog_wait_ms = 300;
constexpr int retry_ms = 2000;

} // namespace

LiveRefresh::LiveRefresh(const DatabaseManager &db, QObject *parent) : QObject(parent), db_(db)
{
    gather_.setSingleShot(true);
    connect(&gather_, &QTimer::timeout, this, &LiveRefresh::deliver);
    retry_.setInterval(retry_ms);
    connect(&retry_, &QTimer::timeout, this, &LiveRefresh::try_again);
    if (!db_.is_server()) {
        return;
    }
    try {
        listener_ = db_.listen_for_changes();
    } catch (const std::exception &error) {
        qWarning().noquote() << "live refresh:" << QString::fromUtf8(error.what());
        lose();
        return;
    }
    watch();
}

LiveRefresh::~LiveRefresh()
{
    if (connecting_) {
        connecting_->wait();
    }
}

QString LiveRefresh::lost_text()
{
    return QStringLiteral("Нет связи с сервером — повторная попытка…");
}

void LiveRefresh::watch()
{
    notifier_ = std::make_unique<QSocketNotifier>(listener_->socket(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &LiveRefresh::read_changes);
}

void LiveRefresh::read_changes()
{
    try {
        for (const DataChange &change : listener_->take_changes()) {
            pending_.insert(change.table);
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "live refresh:" << QString::fromUtf8(error.what());
        lose();
        return;
    }
    if (!pending_.isEmpty() && !gather_.isActive()) {
        gather_.start(gather_ms);
    }
}

void LiveRefresh::deliver()
{
    // A dialog open over the window is never disturbed, nor an open list
    // (a filter's or a menu) the user is choosing from.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        gather_.start(dialog_wait_ms);
        return;
    }
    QSet<QString> tables;
    tables.swap(pending_);
    if (lost_) {
        return;
    }
    Q_EMIT tables_changed(tables);
}

void LiveRefresh::lose()
{
    notifier_.reset();
    if (!lost_) {
        lost_ = true;
        Q_EMIT connection_lost();
    }
    retry_.start();
}

void LiveRefresh::try_again()
{
    if (connecting_) {
        return;
    }
    const DatabaseManager *db = &db_;
    connecting_ = QThread::create([this, db] {
        std::shared_ptr<ChangeListener> listener;
        try {
            listener = db->listen_for_changes();
        } catch (const std::exception &) {
            // Not yet: the next try follows.
        }
        QMetaObject::invokeMethod(
            this, [this, listener] { adopt(listener); }, Qt::QueuedConnection);
    });
    connect(connecting_, &QThread::finished, connecting_, &QObject::deleteLater);
    connecting_->start();
}

void LiveRefresh::adopt(std::shared_ptr<ChangeListener> listener)
{
    connecting_ = nullptr;
    if (!listener) {
        return;
    }
    retry_.stop();
    // The thread that made it is done with it.
    listener_ = std::move(listener);
    lost_ = false;
    pending_.clear();
    watch();
    Q_EMIT connection_back();
}
