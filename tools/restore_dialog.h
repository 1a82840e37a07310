#pragma once

#include "app/base/base_dialog.h"
#include "tools/core/backup_catalog.h"
#include "tools/core/copy_figures_reader.h"

#include <QString>
#include <QVector>

#include <memory>
#include <optional>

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
    // Takes what the reader has read; whether it has read every copy.
    bool take_figures();
    QString figure_text(const BackupEntry &entry, const std::optional<qint64> &count) const;

    QString backups_folder_;
    QVector<BackupEntry> entries_;
    QTableWidget *table_ = nullptr;
    QString chosen_path_;
    std::unique_ptr<CopyFiguresReader> figures_;
    QVector<bool> read_;
};
