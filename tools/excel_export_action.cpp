#include "tools/excel_export_action.h"

#include "app/base/guarded_call.h"
#include "app/base/user_prompt.h"
#include "tools/busy_cursor.h"
#include "tools/core/excel_exporter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProgressDialog>

#include <exception>
#include <optional>

void ExcelExportAction::run(QWidget *parent, const DatabaseManager &db)
{
    // The dialog adds the suffix to a bare name, so its overwrite question is
    // about the file that will really be written.
    const std::optional<QString> path = UserPrompt::get_save_file_name(
        parent, QStringLiteral("Экспорт в Excel"), QString(), QStringLiteral("Excel Files (*.xlsx)"));
    if (!path || path->isEmpty()) {
        return;
    }

    std::optional<QString> failure;
    {
        const BusyCursor busy;
        QProgressDialog progress(QStringLiteral("Экспорт данных в Excel..."), QString(), 0, ExcelExporter::step_count,
                                 parent);
        progress.setWindowTitle(QStringLiteral("Экспорт в Excel"));
        progress.setObjectName(QStringLiteral("export_progress"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(progress_delay_ms);
        progress.setAutoReset(false);
        progress.setValue(0);
        failure = guarded_failure(QStringLiteral("export_to_excel"), [&] {
            ExcelExporter(db).export_to(*path, [&progress](int done, const QString &sheet) {
                progress.setLabelText(sheet.isEmpty() ? QStringLiteral("Сохранение файла...")
                                                      : QStringLiteral("Лист «%1»...").arg(sheet));
                progress.setValue(done);
                // Painted now, not only at the next step: one read can take
                // seconds on a large database.
                if (progress.isVisible()) {
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                }
            });
        });
    }
    if (failure) {
        UserPrompt::warning(parent, QStringLiteral("Ошибка"), QStringLiteral("Ошибка при экспорте: ") + *failure);
        return;
    }
    UserPrompt::information(parent, QStringLiteral("Успех"), QStringLiteral("Данные экспортированы в ") + *path);
}
