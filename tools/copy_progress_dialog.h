#pragma once

#include <QDialog>
#include <QString>

class CopyJob;
class QLabel;
class QProgressBar;

// A window-modal box over the window while a copy runs on its worker
// thread: "<lead> 45 %" and a bar. It cannot be dismissed; it goes when the
// copy has ended.
class CopyProgressDialog : public QDialog
{
    Q_OBJECT

public:
    CopyProgressDialog(const QString &lead, QWidget *parent);

    // Shows the box over `parent`'s window, runs `job` to its end with the
    // window's events going on, and closes the box.
    static void run(QWidget *parent, CopyJob &job, const QString &lead);

    void show_percent(int percent);

    // Escape and the window's close button do nothing while the copy runs.
    void reject() override {}

private:
    QString lead_;
    QLabel *label_ = nullptr;
    QProgressBar *bar_ = nullptr;
};
