#pragma once

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class QWidget;

// One copy of the program per data folder. The first start holds a lock file
// in the data folder and listens on a local socket named after the folder; a
// later start finds the lock held, asks the first over the socket to bring
// its window to the front, and ends. A lock no running copy answers for (left
// by a copy that was killed, by another computer, garbled, or a directory in
// its place) is taken over.
class SingleInstanceGuard : public QObject
{
    Q_OBJECT

public:
    enum class Claim
    {
        first,          // this copy runs: the lock is held (or cannot be kept at all)
        asked_running,  // another copy runs and was asked to come to the front
        running_unseen, // another copy holds the lock but cannot be reached
    };

    explicit SingleInstanceGuard(const QString &data_folder, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    Claim claim();

    // The window a later start brings to the front.
    void set_window(QWidget *window);

    // The local socket's name: the same for every path of one data folder.
    static QString server_name(const QString &data_folder);

Q_SIGNALS:
    void activation_requested();

private:
    // Whether a running copy took the request to come to the front.
    bool ask_running() const;
    // Replaces a lock file that no running copy holds; whether the lock is ours.
    bool take_over_leftover();
    void listen();
    void accept_connections();
    void bring_window_forward();

    QString data_folder_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
    QPointer<QWidget> window_;
};
