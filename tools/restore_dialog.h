#pragma once

#include "app/base/base_dialog.h"
#include "tools/core/backup_catalog.h"

#include <QString>
#include <QVector>

class QTableWidget;

// The choice of the backup to restore: the backups of the "backups" folder,
// newest first, or a file chosen elsewhere. Accepted with the chosen file;
// nothing is changed here.
class RestoreDialog : public BaseDialog
{
    Q_OBJECT

public:
    RestoreDialog(QWidget *parent, QString backups_folder);

    const QString &chosen_path() const { return chosen_path_; }

private:
    void fill_table();
    void choose_selected();
    void choose_other_file();

    QString backups_folder_;
    QVector<BackupEntry> entries_;
    QTableWidget *table_ = nullptr;
    QString chosen_path_;
};
