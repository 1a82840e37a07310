/*
 * Leads the user through the two Excel exports: a file is chosen, the exporter runs with its steps
 * shown in a progress window, and a box tells the outcome. Both go through write_with_progress,
 * which hands the exporter a callback and returns a failure text instead of showing it. By the
 * time run or run_for_period opens its box, the progress window and the BusyCursor object are
 * gone.
 */
#include "tools/excel_export_action.h"

#include "app/base/guarded_call.h"
#include "app/base/user_prompt.h"
#include "domain/formatters.h"
#include "store/database_manager.h"
#include "tools/busy_cursor.h"
#include "tools/core/excel_exporter.h"
#include "tools/export_period_dialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include <exception>
#include <functional>
#include <optional>

namespace {

// Runs `write` (an export that reports its steps) under a busy cursor and a
// progress window of `steps` steps; the failure's text for the user, if any.
std::optional<QString> write_with_progress(QWidget *parent, const QString &title, int steps,
                                           const std::function<void(const ExcelExporter::Progress &)> &write)
{
    const BusyCursor busy;
    // The null QString leaves out the cancel button.
    QProgressDialog progress(QStringLiteral("Экспорт данных в Excel..."), QString(), 0, steps, parent);
    progress.setWindowTitle(title);
    progress.setObjectName(QStringLiteral("export_progress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ExcelExportAction::progress_delay_ms);
    // Otherwise the window would reset and hide itself as soon as the value reached the maximum,
    // even with `write` still at work.
    progress.setAutoReset(false);
    progress.setValue(0);
    // `write` is called while `progress` is still alive, so the callback may hold it by reference.
    return guarded_failure(QStringLiteral("export_to_excel"), [&] {
        write([&progress](int done, const QString &sheet) {
            progress.setLabelText(sheet.isEmpty() ? QStringLiteral("Сохранение файла...")
                                                  : QStringLiteral("Лист «%1»...").arg(sheet));
            progress.setValue(done);
            // Painted now, not only at the next step: one read can take
            // seconds on a large database.
            if (progress.isVisible()) {
                // Mouse and keyboard events stay queued during this call; they are not lost.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        });
    });
}

} // namespace

void ExcelExportAction::run(QWidget *parent, const DatabaseManager &db)
{
    // The dialog adds the suffix to a bare name, so its overwrite question is
    // about the file that will really be written.
    const std::optional<QString> path = UserPrompt::get_save_file_name(
        parent, QStringLiteral("Экспорт в Excel"), QString(), QStringLiteral("Excel Files (*.xlsx)"));
    // No path or an empty one ends the action without a message.
    if (!path || path->isEmpty()) {
        return;
    }
    // The exporter is created inside the lambda, so a failure while creating it is reported like
    // one while writing.
    const std::optional<QString> failure =
        write_with_progress(parent, QStringLiteral("Экспорт в Excel"), ExcelExporter::step_count,
                            [&](const ExcelExporter::Progress &step) { ExcelExporter(db).export_to(*path, step); });
    if (failure) {
        UserPrompt::warning(parent, QStringLiteral("Ошибка"), QStringLiteral("Ошибка при экспорте: ") + *failure);
        return;
    }
    // The path is joined with + and arg works only on the last literal, so a "%1" in a file name
    // is shown as it is.
    UserPrompt::information(parent, QStringLiteral("Успех"),
                            QStringLiteral("Данные экспортированы в ") + *path +
                                QStringLiteral("\nДоходы, Расходы, Налоги: последние %1 записей каждого вида")
                                    .arg(ExcelExporter::latest_entries));
}

void ExcelExportAction::run_for_period(QWidget *parent, const DatabaseManager &db)
{
    ExportPeriodDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Accepted means the dialog found both dates readable and the start not after the end.
    const QDate start = dialog.start();
    const QDate end = dialog.end();
    // The proposed file lies in "exports" beside the database: for /data/base.db and the first
    // quarter of 2026 it is /data/exports/Данные_2026-01-01_2026-03-31.xlsx.
    const QString folder = QFileInfo(db.db_path()).dir().filePath(QStringLiteral("exports"));
    const QString name =
        QStringLiteral("Данные_%1_%2.xlsx").arg(start.toString(Qt::ISODate), end.toString(Qt::ISODate));
    const std::optional<QString> path =
        UserPrompt::get_save_file_name(parent, QStringLiteral("Экспорт в Excel за период"), QDir(folder).filePath(name),
                                       QStringLiteral("Excel Files (*.xlsx)"));
    if (!path || path->isEmpty()) {
        return;
    }
    const std::optional<QString> failure = write_with_progress(
        parent, QStringLiteral("Экспорт в Excel за период"), ExcelExporter::period_step_count,
        [&](const ExcelExporter::Progress &step) { ExcelExporter(db).export_period_to(*path, start, end, step); });
    if (failure) {
        UserPrompt::warning(parent, QStringLiteral("Ошибка"), QStringLiteral("Ошибка при экспорте: ") + *failure);
        return;
    }
    UserPrompt::information(
        parent, QStringLiteral("Успех"),
        QStringLiteral("Данные за период %1 – %2 экспортированы в ").arg(format_date(start), format_date(end)) + *path);
}
