#include "views/print_file_proposal.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>

#include <utility>

PrintFileProposal::PrintFileProposal(QString path) : path_(std::move(path))
{
    qApp->installEventFilter(this);
}

PrintFileProposal::~PrintFileProposal()
{
    qApp->removeEventFilter(this);
}

bool PrintFileProposal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *dialog = qobject_cast<QPrintDialog *>(watched)) {
            // The file field of Qt's own print dialog on Linux; a dialog
            // without one (another platform's) is left alone.
            if (auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"))) {
                file->setText(path_);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
