#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class MainWindow;
class QLabel;

// The window's side of an office on one server: this person's window size
// and last tab, kept on their computer; the connection's state in the status
// bar, with everything read again once it is back; and the tables other
// workstations change, passed on.
class ServerWatch : public QObject
{
    Q_OBJECT

public:
    // Puts the window's size and last tab back and starts listening.
    explicit ServerWatch(MainWindow &window);

    // Keeps the window's size and current tab for the next start.
    void save_window() const;

Q_SIGNALS:
    void tables_changed(const QSet<QString> &tables);

private:
    MainWindow &window_;
    QLabel *connection_state_ = nullptr;
};
