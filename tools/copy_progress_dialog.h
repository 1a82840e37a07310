#pragma once

#include <QDialog>
#include <QString>

class CopyJob;
class QLabel;
class QProgressBar;
class QPushButton;

// A window-modal box over the window while a copy runs on its worker
// thread: "<lead> 45 %" and a bar. It goes when the copy has ended. A plain
// copy cannot be dismissed; a check can be cancelled ("Отмена", Escape or
// the close button), which stops its job.
class CopyProgressDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Kind
    {
        copy,  // the share done in the text and the bar
        check, // a busy bar with no share to tell, and "Отмена"
    };

    CopyProgressDialog(const QString &lead, Kind kind, CopyJob &job, QWidget *parent);

    // Shows the box over `parent`'s window, runs `job` to its end with the
    // window's events going on, and closes the box.
    static void run(QWidget *parent, CopyJob &job, const QString &lead, Kind kind = Kind::copy);

    void show_percent(int percent);

    // Cancels a check; does nothing while a copy runs.
    void reject() override;

private:
    QString lead_;
    Kind kind_;
    CopyJob &job_;
    QLabel *label_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QPushButton *cancel_ = nullptr;
};
