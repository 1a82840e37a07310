/*
 * Shows the backups found in a folder and ends with the path of the one picked, replacing no data
 * itself. The constructor builds the table and buttons, then fills the rows from a list of entries
 * whose index doubles as the table row. Vehicle and income counts come from a background reader:
 * those ready shortly after opening are shown at once, and a timer fills in the rest. Both ways of
 * choosing, a listed row or a file from elsewhere, store the path before accepting, so the caller
 * can read it once exec() returns Accepted.
 */
#include "tools/restore_dialog.h"

#include "app/base/user_prompt.h"
#include "views/field_builders.h"
#include "views/record_table.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// The order must match the header list given to make_record_table and the value list in
// fill_table, since the values serve as column indexes starting at 0.
enum Column
{
    moment_column,
    kind_column,
    size_column,
    vehicles_column,
    incomes_column,
    file_column
};

// Keeps a known zero apart from a missing count: 0 gives "0", while no value gives a dash.
QString count_text(const std::optional<qint64> &count)
{
    return count ? QString::number(*count) : QStringLiteral("—");
}

QTableWidgetItem *number_item(const QString &text)
{
    QTableWidgetItem *item = record_table::text_item(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

RestoreDialog::RestoreDialog(QWidget *parent, QString backups_folder)
    : BaseDialog(parent), backups_folder_(std::move(backups_folder))
{
    setObjectName(QStringLiteral("restore_dialog"));
    setWindowTitle(QStringLiteral("Восстановление из резервной копии"));
    setModal(true);
    resize(760, 420);

    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("Выберите резервную копию. Текущие данные будут заменены ее "
                                           "содержимым; перед заменой программа сохранит их копию."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    table_ = field_builders::make_record_table(this, QStringLiteral("backups_table"),
                                               {QStringLiteral("Дата и время"), QStringLiteral("Вид"),
                                                QStringLiteral("Размер"), QStringLiteral("ТС"),
                                                QStringLiteral("Доходы"), QStringLiteral("Файл")});
    // The clicked cell's position is dropped; choose_selected reads the table's selection instead,
    // so a double click and the restore button take the same path.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { choose_selected(); });
    layout->addWidget(table_);

    auto *buttons = new QHBoxLayout();
    QPushButton *other =
        field_builders::make_button(this, QStringLiteral("other_file_button"), QStringLiteral("📂 Другой файл…"));
    connect(other, &QPushButton::clicked, this, &RestoreDialog::choose_other_file);
    buttons->addWidget(other);
    buttons->addStretch();
    QPushButton *restore =
        field_builders::make_button(this, QStringLiteral("restore_button"), QStringLiteral("Восстановить"));
    connect(restore, &QPushButton::clicked, this, &RestoreDialog::choose_selected);
    buttons->addWidget(restore);
    QPushButton *cancel = field_builders::make_button(this, QStringLiteral("cancel_button"), QStringLiteral("Отмена"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Comes last because filling needs table_ to exist.
    fill_table();
}

void RestoreDialog::fill_table()
{
    entries_ = BackupCatalog::list_files(backups_folder_);
    QStringList paths;
    for (const BackupEntry &entry : entries_) {
        // Paths go in the same order as entries_, so the reader's index for a file is also its
        // row.
        paths.append(entry.path);
    }
    // The figures are read off the window's thread; the few moments most
    // lists take are waited for, so the list opens whole.
    figures_ = std::make_unique<CopyFiguresReader>(paths);
    constexpr int opening_wait_ms = 500;
    figures_->wait(opening_wait_ms);
    const bool all_read = take_figures();
    table_->setRowCount(static_cast<int>(entries_.size()));
    for (int row = 0; row < entries_.size(); ++row) {
        const BackupEntry &entry = entries_.at(row);
        record_table::set_row_items(table_, row,
                                    {QLocale::c().toString(entry.moment, QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                                     entry.automatic ? QStringLiteral("Автоматическая") : QStringLiteral("Ручная"),
                                     QString(), QString(), QString(), QFileInfo(entry.path).fileName()});
        // The three number columns were given blank items above; setItem replaces them with
        // right-aligned ones, and the table owns the new items.
        table_->setItem(row, size_column, number_item(BackupCatalog::size_text(entry.size)));
        table_->setItem(row, vehicles_column, number_item(figure_text(entry, entry.vehicles)));
        table_->setItem(row, incomes_column, number_item(figure_text(entry, entry.incomes)));
    }
    record_table::finish_fill(table_);
    if (!all_read) {
        auto *poll = new QTimer(this);
        poll->setObjectName(QStringLiteral("figures_poll"));
        connect(poll, &QTimer::timeout, this, [this, poll] {
            const bool done = take_figures();
            // The row count is checked as well, because item() returns null for a row the table
            // does not have.
            for (int row = 0; row < entries_.size() && row < table_->rowCount(); ++row) {
                const BackupEntry &entry = entries_.at(row);
                table_->item(row, vehicles_column)->setText(figure_text(entry, entry.vehicles));
                table_->item(row, incomes_column)->setText(figure_text(entry, entry.incomes));
            }
            if (done) {
                poll->stop();
            }
        });
        constexpr int poll_ms = 100;
        poll->start(poll_ms);
    }
}

// Moves the figures that have arrived into entries_ and marks their rows in read_; returns whether
// the reader had finished.
bool RestoreDialog::take_figures()
{
    // Asked before the rows are collected, not after. If the reader ended midway through the loop,
    // a row already passed would miss its figures, and a true result would stop the poll; asked
    // first, the answer is false and the next tick collects them.
    const bool done = figures_->finished();
    read_.resize(entries_.size());
    for (int row = 0; row < entries_.size(); ++row) {
        if (const std::optional<CopyContents> figures = figures_->figures(row)) {
            BackupCatalog::set_figures(entries_[row], *figures);
            read_[row] = true;
        }
    }
    return done;
}

// The row is worked out from the entry's address, so the argument must be a reference into
// entries_ and not a copy: the entry at index 2 lies two elements past constData() and gives row
// 2. Until read_ is set for that row an ellipsis is shown, which keeps "still being read" distinct
// from the dash for "no count".
QString RestoreDialog::figure_text(const BackupEntry &entry, const std::optional<qint64> &count) const
{
    const int row = static_cast<int>(&entry - entries_.constData());
    if (row >= 0 && row < read_.size() && !read_.at(row)) {
        return QStringLiteral("…");
    }
    return count_text(count);
}

void RestoreDialog::choose_selected()
{
    // With no usable row the warning is shown and the dialog stays open for another try. The row
    // indexes entries_ directly, so the table must keep the order in which it was filled.
    const int row = record_table::selected_row(table_);
    if (row < 0 || row >= entries_.size()) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"), QStringLiteral("Выберите резервную копию"));
        return;
    }
    chosen_path_ = entries_.at(row).path;
    accept();
}

void RestoreDialog::choose_other_file()
{
    const std::optional<QString> file =
        UserPrompt::get_open_file_name(this, QStringLiteral("Выберите файл резервной копии"), backups_folder_,
                                       QStringLiteral("Базы данных (*.db);;Все файлы (*)"));
    // Cancelling the file box returns to this dialog with its list intact.
    if (!file || file->isEmpty()) {
        return;
    }
    chosen_path_ = *file;
    accept();
}
