/*
 * Replaces the data on the server with a dump the user picks from the backups folder. The
 * questions come first and each can end the run with nothing touched; then a worker thread
 * restores the dump while a local event loop keeps the progress box moving. Afterwards the layout
 * is brought up to date, the caller's view refreshed and the result shown.
 */
#include "tools/server_restore_action.h"

#include "app/base/user_prompt.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "store/store_error_text.h"
#include "tools/core/server_dump.h"
#include "tools/core/server_restore.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>

bool ServerRestoreAction::run(QWidget *parent, DatabaseManager &db, const QString &backups_folder,
                              const std::function<void()> &refresh)
{
    const std::optional<ServerAddress> address = db.server_address();
    if (!address) {
        return false;
    }
    const QDir folder(backups_folder);
    const QFileInfoList dumps =
        folder.entryInfoList({QStringLiteral("*.dump")}, QDir::Files, QDir::Time); // the newest first
    if (dumps.isEmpty()) {
        UserPrompt::information(parent, QStringLiteral("Восстановление"),
                                QStringLiteral("В папке резервных копий нет копий данных сервера"));
        return false;
    }
    QStringList names;
    for (const QFileInfo &dump : dumps) {
        names.append(dump.fileName());
    }
    const std::optional<QString> chosen =
        UserPrompt::get_item(parent, QStringLiteral("Восстановление"), QStringLiteral("Копия данных сервера:"), names);
    if (!chosen) {
        return false;
    }
    if (UserPrompt::question(parent, QStringLiteral("Подтверждение"),
                             QStringLiteral("Данные на сервере будут заменены копией %1 для всех рабочих мест. "
                                            "Продолжить?")
                                 .arg(*chosen)) != QMessageBox::Yes) {
        return false;
    }

    const QString dump_path = folder.filePath(*chosen);
    // The name carries the current time; the closing message tells the user this file holds the
    // earlier data.
    const QString safety_path =
        folder.filePath(ServerDump::file_name(QStringLiteral("trelvix_before_restore_"), Clock::now()));
    QString failure;
    // A range of 0 to 0 shows a moving bar without a percentage, as the restore reports no
    // progress.
    QProgressDialog progress(QStringLiteral("Восстановление данных на сервере…"), QString(), 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    QEventLoop wait;
    // The work refers to locals of this function, so the function must not go on before the thread
    // has ended. Failure comes back as text, and an empty text means success.
    QThread *work = QThread::create([&] { failure = server_restore::restore(db, *address, dump_path, safety_path); });
    QObject::connect(work, &QThread::finished, &wait, &QEventLoop::quit);
    work->start();
    wait.exec();
    // The loop ends on finished, which comes slightly before the thread itself has ended; deleting
    // a running QThread would abort the program.
    work->wait();
    delete work;
    progress.close();

    if (!failure.isEmpty()) {
        qWarning().noquote() << "server restore:" << failure;
        UserPrompt::warning(parent, QStringLiteral("Ошибка"), failure);
        return false;
    }
    // The server's data is already replaced here, so an error is shown but does not skip the
    // refresh.
    try {
        // An older dump is brought up to this program's layout.
        db.init_database();
    } catch (const std::exception &error) {
        UserPrompt::warning(parent, QStringLiteral("Ошибка"), StoreErrorText::for_user(error));
    }
    refresh();
    UserPrompt::information(parent, QStringLiteral("Успех"),
                            QStringLiteral("Данные восстановлены из копии %1. Прежние данные сохранены в %2")
                                .arg(*chosen, QFileInfo(safety_path).fileName()));
    return true;
}
