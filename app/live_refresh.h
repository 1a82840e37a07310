#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

class ChangeListener;
class DatabaseManager;
class QSocketNotifier;
class QThread;

// Hears the changes committed on the server by every workstation and says
// which tables changed: no polling, the listener's socket is watched. The
// changes of a moment come as one signal, and none while a dialog is open
// over the window or a list is open (they wait until it closes). A lost connection is said
// once and tried again every few seconds; once back, everything changed.
// On the file it does nothing.
class LiveRefresh : public QObject
{
    Q_OBJECT

public:
    LiveRefresh(const DatabaseManager &db, QObject *parent);
    ~LiveRefresh() override;

    // The text of the status bar while the server cannot be reached.
    static QString lost_text();

Q_SIGNALS:
    void tables_changed(const QSet<QString> &tables);
    void connection_lost();
    // Back after a loss: anything may have changed meanwhile.
    void connection_back();

private:
    void watch();
    void read_changes();
    void deliver();
    void lose();
    // A new connection is made on a thread of its own: a server that does
    // not answer never holds the window up.
    void try_again();
    void adopt(std::shared_ptr<ChangeListener> listener);

    const DatabaseManager &db_;
    std::shared_ptr<ChangeListener> listener_;
    QThread *connecting_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer gather_;
    QTimer retry_;
    QSet<QString> pending_;
    bool lost_ = false;
};
