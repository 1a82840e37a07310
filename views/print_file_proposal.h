#pragma once

#include <QObject>
#include <QString>

class QEvent;

// While it lives, every print dialog that opens proposes `path` as the file
// to print to ("Печать в файл"), instead of Qt's own choice (the document's
// title, emoji and all, in the home folder). The printers offered and the one
// chosen stay as they were.
class PrintFileProposal : public QObject
{
    Q_OBJECT

public:
    explicit PrintFileProposal(QString path);
    ~PrintFileProposal() override;

    PrintFileProposal(const PrintFileProposal &) = delete;
    PrintFileProposal &operator=(const PrintFileProposal &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString path_;
};
