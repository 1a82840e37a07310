/*
 * Copies all records between the open database and another store, in one direction per method, and
 * shows a report that compares the two sides. Moving to a server takes the target from
 * ServerConnectionDialog, copies, and remembers the server only after the report matches and the
 * user agrees. Saving to a file asks for a path and leaves the open data as the current one. Both
 * run the copy on the GUI thread, with TransferProgress keeping the window responsive.
 */
#include "tools/server_transfer_action.h"

#include "app/base/user_prompt.h"
#include "store/data_transfer.h"
#include "store/database_manager.h"
#include "store/db_connection.h"
#include "store/store_error_text.h"
#include "tools/core/pgpass_file.h"
#include "tools/core/server_choice.h"
#include "tools/server_connection_dialog.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include <exception>
#include <memory>

namespace {

// The copy's progress in a box that keeps the window answering; its button cancels.
class TransferProgress
{
public:
    TransferProgress(QWidget *parent, const QString &text) : dialog_(text, QStringLiteral("Отмена"), 0, 100, parent)
    {
        dialog_.setObjectName(QStringLiteral("transfer_progress"));
        dialog_.setWindowTitle(QStringLiteral("Перенос данных"));
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(0);
        dialog_.setValue(0);
    }

    // The callback holds `this`, so the box must outlive the copy that uses it. Its return value
    // tells the copy whether to go on: false once the user has pressed the button.
    DataTransfer::Progress callback()
    {
        return [this](qint64 done, qint64 total) {
            // Multiplying first keeps the integer division from giving 0 until the end: 50 of 200
            // gives 5000 / 200 = 25. An empty source has a total of 0 and shows 100 instead of
            // dividing by zero.
            dialog_.setValue(total > 0 ? static_cast<int>(done * 100 / total) : 100);
            // Lets the cancel button and repaints be handled between two steps of the copy, which
            // occupies this thread.
            QApplication::processEvents();
            return !dialog_.wasCanceled();
        };
    }

private:
    QProgressDialog dialog_;
};

QString result_text(const DataTransfer::Report &report, const QString &where)
{
    const QString verdict = report.matches()
                                ? QStringLiteral("Проверка: число записей и суммы всех таблиц совпадают.")
                                : QStringLiteral("Внимание: число записей или суммы некоторых таблиц не совпадают!");
    // The first arg() fills %1 with the number; the second fills the other three in one pass, so a
    // "%1" inside the place or the report text is not taken for a marker.
    return QStringLiteral("Перенесено записей: %1 (%2).\n%3\n\n%4").arg(report.rows).arg(where, verdict, report.text());
}

} // namespace

bool ServerTransferAction::move_to_server(QWidget *parent, DatabaseManager &db)
{
    if (db.is_server()) {
        UserPrompt::information(parent, QStringLiteral("Перенос данных"),
                                QStringLiteral("Открыты данные сервера: на сервер переносится файл этого компьютера. "
                                               "Откройте файл через \"Подключение к серверу…\"."));
        return false;
    }
    const QString data_folder = QFileInfo(db.db_path()).dir().path();
    ServerConnectionDialog dialog(data_folder, parent);
    dialog.setWindowTitle(QStringLiteral("Перенести данные на сервер"));
    // Keeps the dialog from saving the server as this computer's choice: the records are not there
    // yet, and the copy may still fail.
    dialog.choose_target_only();
    if (dialog.exec() != QDialog::Accepted || dialog.choice() != ServerConnectionDialog::Choice::server) {
        return false;
    }
    const ServerAddress address = dialog.address();
    DataTransfer::Report report;
    try {
        // Declared before the connection made from it, so it is destroyed after it. The
        // connections and the progress box end with this block, before the report is shown.
        DatabaseManager server(data_folder, address);
        const DbConnectionPtr source = db.connect();
        const DbConnectionPtr target = server.connect();
        TransferProgress progress(parent, QStringLiteral("Перенос данных на %1…").arg(address.description()));
        report = DataTransfer::copy(*source, *target, progress.callback());
    } catch (const std::exception &error) {
        qWarning().noquote() << "Перенос данных на" << address.description()
                             << "не удался:" << QString::fromUtf8(error.what());
        UserPrompt::critical(parent, QStringLiteral("Ошибка"),
                             QStringLiteral("Данные не перенесены, база на сервере осталась как была: ") +
                                 StoreErrorText::for_user(error));
        return false;
    }
    qInfo().noquote() << "Данные перенесены на" << address.description() << ":" << report.rows << "записей";
    UserPrompt::long_information(parent, QStringLiteral("Перенос данных"), result_text(report, address.description()));
    // When the comparison fails the question is not even asked, and the program stays with the
    // data it has open.
    if (!report.matches() ||
        UserPrompt::question(parent, QStringLiteral("Перенос данных"),
                             QStringLiteral("Работать с данными на сервере %1?").arg(address.description())) !=
            QMessageBox::Yes) {
        return false;
    }
    // As the password comes before the choice, a failure here leaves the copied records on the
    // server but the saved choice unchanged.
    if (!address.password.isEmpty()) {
        QString error;
        if (!PgpassFile::store(address, &error)) {
            UserPrompt::warning(parent, QStringLiteral("Ошибка"), error);
            return false;
        }
    }
    ServerAddress remembered = address;
    remembered.password.clear();
    ServerChoice::save(remembered);
    return true;
}

void ServerTransferAction::save_server_to_file(QWidget *parent, DatabaseManager &db)
{
    if (!db.is_server()) {
        UserPrompt::information(parent, QStringLiteral("Сохранение данных"),
                                QStringLiteral("Открыт файл этого компьютера: %1").arg(db.data_description()));
        return;
    }
    // The suggested place is the "exports" folder beside the database path; the user may pick
    // another.
    const std::optional<QString> path =
        UserPrompt::get_save_file_name(parent, QStringLiteral("Сохранить данные сервера в файл"),
                                       QDir(QFileInfo(db.db_path()).dir().filePath(QStringLiteral("exports")))
                                           .filePath(QStringLiteral("trelvix_data.db")),
                                       QStringLiteral("База данных (*.db)"));
    if (!path) {
        return;
    }
    try {
        const DbConnectionPtr source = db.connect();
        TransferProgress progress(parent, QStringLiteral("Сохранение данных сервера в файл…"));
        const DataTransfer::Report report = DataTransfer::save_to_file(*source, *path, progress.callback());
        UserPrompt::long_information(parent, QStringLiteral("Сохранение данных"),
                                     result_text(report, QDir::toNativeSeparators(*path)));
    } catch (const std::exception &error) {
        // The log gets the exception's own text, the user the wording made by StoreErrorText.
        qWarning().noquote() << "Сохранение данных сервера в файл не удалось:" << QString::fromUtf8(error.what());
        UserPrompt::critical(parent, QStringLiteral("Ошибка"),
                             QStringLiteral("Файл не записан: ") + StoreErrorText::for_user(error));
    }
}
