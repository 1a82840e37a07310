#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// SIGTERM and SIGHUP (a logout, a shutdown, `kill`) heard on the window's
// thread: the handler only writes the signal's number to a socket pair,
// whose other end the event loop reads. While the object lives.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

Q_SIGNALS:
    void received(int signal_number);

private:
    void read_signal();

    std::unique_ptr<QSocketNotifier> notifier_;
};
