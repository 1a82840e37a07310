#include "tools/restore_action.h"

#include "app/base/user_prompt.h"
#include "store/database_manager.h"
#include "store/store_error_text.h"
#include "tools/copy_progress_dialog.h"
#include "tools/core/copy_job.h"
#include "tools/core/database_backup.h"
#include "tools/core/database_restore.h"
#include "tools/core/restore_marker.h"
#include "tools/core/restore_preparation.h"
#include "tools/restore_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

const QString failure_lead = QStringLiteral("Ошибка при восстановлении из резервной копии: ");

void report_failure(QWidget *parent, const QString &message)
{
    UserPrompt::warning(parent, QStringLiteral("Ошибка"), failure_lead + message);
}

// Nothing of the program takes input while its database is replaced: the
// window's content, menus and shortcuts and every other window are off. The
// window itself stays enabled, so the progress box over it is too.
class EditsDisabled
{
public:
    explicit EditsDisabled(QWidget *parent)
    {
        QWidget *main = parent ? parent->window() : nullptr;
        if (auto *frame = qobject_cast<QMainWindow *>(main)) {
            disable(frame->centralWidget());
            disable(frame->menuWidget());
            for (QAction *action : frame->actions()) {
                if (action->isEnabled()) {
                    action->setEnabled(false);
                    actions_.append(action);
                }
            }
        }
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != main && window->isVisible()) {
                disable(window);
            }
        }
    }
    ~EditsDisabled()
    {
        for (const QPointer<QWidget> &widget : widgets_) {
            if (widget) {
                widget->setEnabled(true);
            }
        }
        for (const QPointer<QAction> &action : actions_) {
            if (action) {
                action->setEnabled(true);
            }
        }
    }
    EditsDisabled(const EditsDisabled &) = delete;
    EditsDisabled &operator=(const EditsDisabled &) = delete;

private:
    void disable(QWidget *widget)
    {
        if (widget && widget->isEnabled()) {
            widget->setEnabled(false);
            widgets_.append(widget);
        }
    }

    QVector<QPointer<QWidget>> widgets_;
    QVector<QPointer<QAction>> actions_;
};

// The box's words for a failure; the log keeps the error's own message.
QString described(const std::exception &error)
{
    qWarning().noquote() << "restore_backup" << QString::fromUtf8(error.what());
    return StoreErrorText::for_user(error);
}

} // namespace

bool RestoreAction::run(QWidget *parent, DatabaseManager &db, const QString &backups_folder,
                        const std::function<void()> &refresh)
{
    QString source;
    {
        RestoreDialog dialog(parent, backups_folder);
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        source = dialog.chosen_path();
    }

    if (DatabaseRestore::same_file(source, db.db_path())) {
        qWarning().noquote() << "restore_backup" << DatabaseRestore::same_file_reason();
        report_failure(parent, DatabaseRestore::same_file_reason());
        return false;
    }
    // The check reads the whole file: on a worker thread, with a busy bar and
    // "Отмена". The checked file stays open, under its read transaction,
    // until the copy, so the content copied is the content checked. Beside
    // the check the current data are copied into the backups folder: the way
    // back, ready once the question is answered.
    std::unique_ptr<RestorePreparation> prepared;
    const QString database_path = db.db_path();
    {
        bool safety_copy_failed = false;
        CopyJob job(
            [&](const BackupWriter::Progress &progress) {
                try {
                    prepared = std::make_unique<RestorePreparation>(source, database_path, backups_folder, progress);
                } catch (const RestorePreparation::SafetyCopyFailed &) {
                    safety_copy_failed = true;
                    throw;
                }
            },
            parent ? parent->window() : nullptr);
        CopyProgressDialog::run(parent, job, QStringLiteral("Проверка резервной копии…"),
                                CopyProgressDialog::Kind::check);
        // A cancel still counts when it came as the check ended: nothing was
        // changed yet.
        if (job.stop_requested()) {
            if (prepared) {
                prepared->discard();
            }
            return false;
        }
        if (job.failure()) {
            qWarning().noquote() << "restore_backup" << job.failure_detail();
            report_failure(parent, (safety_copy_failed ? QStringLiteral("не удалось сохранить копию текущих данных: ")
                                                       : QString()) +
                                       *job.failure());
            return false;
        }
    }

    const QString question =
        QStringLiteral("Текущие данные программы будут заменены данными из файла\n%1\n\n"
                       "Перед заменой копия текущих данных будет сохранена в папке backups.\n\nПродолжить?")
            .arg(QDir::toNativeSeparators(source));
    if (UserPrompt::warning_question(parent, QStringLiteral("Подтверждение восстановления"), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        prepared->discard();
        return false;
    }

    // The page copy on a worker thread with connections of its own; the
    // safety copy is the way back should it not end.
    const QString safety_copy = prepared->safety_copy();
    std::optional<QString> failure;
    {
        const EditsDisabled edits_off(parent);
        CopyJob job(
            [&](const BackupWriter::Progress &progress) {
                RestoreMarker::copy_with_way_back(prepared->checked(), database_path, safety_copy, progress);
            },
            parent ? parent->window() : nullptr);
        CopyProgressDialog::run(parent, job, QStringLiteral("Восстановление из резервной копии…"));
        if (job.was_stopped()) {
            return false;
        }
        if (job.failure()) {
            qWarning().noquote() << "restore_backup" << job.failure_detail();
            failure = *job.failure();
        }
    }
    if (failure) {
        report_failure(parent, *failure);
        return false;
    }

    // A copy made by an older version lacks what later versions add at start.
    // Should that fail, the data from just before goes back in place.
    try {
        db.init_database();
    } catch (const std::exception &error) {
        failure = described(error);
        try {
            DatabaseRestore(safety_copy).copy_into(db.db_path());
            db.init_database();
            failure = *failure + QStringLiteral("\nПрежние данные возвращены из копии ") +
                      QDir::toNativeSeparators(safety_copy);
        } catch (const std::exception &second) {
            failure = *failure + QStringLiteral("\nНе удалось вернуть прежние данные: ") + described(second) +
                      QStringLiteral("\nКопия прежних данных: ") + QDir::toNativeSeparators(safety_copy);
        }
    }
    if (refresh) {
        refresh();
    }
    if (failure) {
        report_failure(parent, *failure);
        return false;
    }
    UserPrompt::information(parent, QStringLiteral("Успех"),
                            QStringLiteral("Данные восстановлены из резервной копии: ") +
                                QDir::toNativeSeparators(source) + QStringLiteral("\nКопия прежних данных: ") +
                                QDir::toNativeSeparators(safety_copy));
    return true;
}
