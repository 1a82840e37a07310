#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class DatabaseManager;
class QLabel;
class QMainWindow;
class QStatusBar;
class QTabWidget;

// The window's side of an office on one server: this person's window size
// and last tab, kept on their computer; the connection's state in the status
// bar, with everything read again once it is back; and the tables other
// workstations change, passed on.
class ServerWatch : public QObject
{
    Q_OBJECT

public:
    // Puts the window's size and last tab back and starts listening;
    // the state of the connection stands in `status_bar`.
    ServerWatch(DatabaseManager &db, QMainWindow &window, QTabWidget *tabs, QStatusBar *status_bar);

    // Keeps the window's size and current tab for the next start.
    void save_window() const;

Q_SIGNALS:
    void tables_changed(const QSet<QString> &tables);
    // The server answers again after it was lost: everything is to be read again.
    void connection_back();

private:
    QMainWindow &window_;
    QTabWidget *tabs_;
    QLabel *connection_state_ = nullptr;
};
