/*
 * Collects a PostgreSQL address from a form, tries it on a worker thread and hands the outcome to
 * its caller through choice() and address(). The constructor builds the fields and then fills them
 * from the last address entered. Checking and connecting both read the fields through address()
 * and give the slow work to wait_for, whose worker leaves its result in local strings of the
 * caller. A failure is written to the result label and the dialog stays open for another try.
 */
#include "tools/server_connection_dialog.h"

#include "store/database_manager.h"
#include "store/postgres_engine.h"
#include "store/store_error_text.h"
#include "tools/busy_cursor.h"
#include "tools/core/pgpass_file.h"
#include "tools/core/server_choice.h"

#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

// The position in this list ties a mode to its text in ssl_mode_texts() and to the index of the
// combo box: index 2 shows "Требовать" and gives "require". Both lists must change together, or
// the box would show one mode and address() return another.
const QStringList ssl_modes = {QStringLiteral("disable"), QStringLiteral("prefer"), QStringLiteral("require")};

} // namespace

QStringList ServerConnectionDialog::ssl_mode_texts()
{
    return {QStringLiteral("Не использовать"), QStringLiteral("Предпочитать"), QStringLiteral("Требовать")};
}

ServerConnectionDialog::ServerConnectionDialog(const QString &data_folder, QWidget *parent)
    : QDialog(parent), data_folder_(data_folder)
{
    setObjectName(QStringLiteral("server_connection_dialog"));
    setWindowTitle(QStringLiteral("Подключение к серверу"));
    // load() writes into the widgets build_ui() creates, so it has to come second.
    build_ui();
    load();
}

void ServerConnectionDialog::build_ui()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const auto line = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    host_ = line("host_edit");
    host_->setPlaceholderText(QStringLiteral("office или 192.168.1.10"));
    port_ = new QSpinBox(this);
    port_->setObjectName(QStringLiteral("port_spin"));
    port_->setRange(1, 65535);
    port_->setValue(5432);
    database_ = line("database_edit");
    user_ = line("user_edit");
    password_ = line("password_edit");
    password_->setEchoMode(QLineEdit::Password);
    ssl_mode_ = new QComboBox(this);
    ssl_mode_->setObjectName(QStringLiteral("ssl_mode_combo"));
    ssl_mode_->addItems(ssl_mode_texts());
    ssl_mode_->setCurrentIndex(1);
    form->addRow(QStringLiteral("Сервер:"), host_);
    form->addRow(QStringLiteral("Порт:"), port_);
    form->addRow(QStringLiteral("База данных:"), database_);
    form->addRow(QStringLiteral("Пользователь:"), user_);
    form->addRow(QStringLiteral("Пароль:"), password_);
    form->addRow(QStringLiteral("SSL:"), ssl_mode_);
    layout->addLayout(form);

    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("result_label"));
    result_->setWordWrap(true);
    // The label also shows error texts; as plain text, a "<" in a message appears as it is instead
    // of being read as markup.
    result_->setTextFormat(Qt::PlainText);
    layout->addWidget(result_);

    auto *buttons = new QDialogButtonBox(this);
    auto *check = buttons->addButton(QStringLiteral("Проверить подключение"), QDialogButtonBox::ActionRole);
    check->setObjectName(QStringLiteral("check_button"));
    auto *connect_button = buttons->addButton(QStringLiteral("Подключиться"), QDialogButtonBox::AcceptRole);
    connect_button->setObjectName(QStringLiteral("connect_button"));
    auto *file =
        buttons->addButton(QStringLiteral("Работать с файлом на этом компьютере"), QDialogButtonBox::DestructiveRole);
    file->setObjectName(QStringLiteral("file_button"));
    file_button_ = file;
    auto *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel_button"));
    layout->addWidget(buttons);

    // Each button does its own work; none closes the box by its role alone.
    connect(check, &QPushButton::clicked, this, &ServerConnectionDialog::check);
    connect(connect_button, &QPushButton::clicked, this, &ServerConnectionDialog::connect_to_server);
    connect(file, &QPushButton::clicked, this, &ServerConnectionDialog::use_file);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// To be called before exec(). connect_to_server() looks at remember_ after a successful attempt
// and then skips both the password file and ServerChoice. With the file button hidden, an accepted
// dialog has the choice `server`.
void ServerConnectionDialog::choose_target_only()
{
    remember_ = false;
    file_button_->hide();
}

void ServerConnectionDialog::load()
{
    const std::optional<ServerAddress> last = ServerChoice::last_entered();
    if (!last) {
        return;
    }
    host_->setText(last->host);
    port_->setValue(last->port);
    database_->setText(last->database);
    user_->setText(last->user);
    // indexOf gives -1 for a mode outside the list, which would leave the combo box with nothing
    // selected; max turns it into 0, the first entry.
    ssl_mode_->setCurrentIndex(std::max(0, static_cast<int>(ssl_modes.indexOf(last->ssl_mode))));
}

// Spaces around the host, database and user are dropped, but the password is taken as typed, since
// a space can be part of it. This reads widgets, so the callers take the address on the GUI thread
// before they start a worker.
ServerAddress ServerConnectionDialog::address() const
{
    ServerAddress address;
    address.host = host_->text().trimmed();
    address.port = port_->value();
    address.database = database_->text().trimmed();
    address.user = user_->text().trimmed();
    address.password = password_->text();
    address.ssl_mode = ssl_modes.value(ssl_mode_->currentIndex(), QStringLiteral("prefer"));
    return address;
}

QString ServerConnectionDialog::result_text() const
{
    return result_->text();
}

void ServerConnectionDialog::show_result(const QString &text, bool good)
{
    result_->setText(text);
    result_->setStyleSheet(good ? QStringLiteral("color: #2e7d32;") : QStringLiteral("color: #c62828;"));
}

void ServerConnectionDialog::check()
{
    if (database_->text().trimmed().isEmpty()) {
        show_result(QStringLiteral("Укажите базу данных"), false);
        return;
    }
    const ServerAddress chosen = address();
    QString version;
    QString failure;
    // The exception is caught inside the work because one leaving the thread's function would end
    // the program. The locals can be written by reference since wait_for() returns only after the
    // thread has ended.
    wait_for([&] {
        try {
            version = PostgresEngine::server_version(chosen);
        } catch (const std::exception &error) {
            failure = StoreErrorText::for_user(error);
        }
    });
    if (failure.isEmpty()) {
        show_result(QStringLiteral("Подключение установлено: PostgreSQL %1").arg(version), true);
    } else {
        show_result(failure, false);
    }
}

// To the caller this is a plain blocking call, while the local event loop keeps the window
// painted. `work` runs off the GUI thread, so it must not touch widgets.
void ServerConnectionDialog::wait_for(const std::function<void()> &work)
{
    const BusyCursor busy;
    setEnabled(false);
    QEventLoop wait;
    const std::unique_ptr<QThread> thread(QThread::create(work));
    // Queued from the worker: heard once the loop below runs, however soon it ends.
    connect(thread.get(), &QThread::finished, &wait, &QEventLoop::quit);
    thread->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // finished is emitted while the thread is still winding up, and destroying a running QThread
    // aborts the program, so its end is awaited before the unique_ptr deletes it.
    thread->wait();
    setEnabled(true);
}

void ServerConnectionDialog::connect_to_server()
{
    const ServerAddress chosen = address();
    if (chosen.database.isEmpty()) {
        show_result(QStringLiteral("Укажите базу данных"), false);
        return;
    }
    QString reason;
    wait_for([&] {
        try {
            // Opened once here: an empty database is set up, a foreign one refused, before anything is remembered.
            DatabaseManager store(data_folder_, chosen);
        } catch (const std::exception &error) {
            reason = StoreErrorText::for_user(error);
        }
    });
    if (!reason.isEmpty()) {
        qWarning().noquote() << "Подключение к серверу" << chosen.description() << "не удалось:" << reason;
        show_result(reason, false);
        return;
    }
    if (!remember_) {
        choice_ = Choice::server;
        accept();
        return;
    }
    // The password is stored before the choice: if that fails, the dialog stays open and
    // ServerChoice still holds what it held. With an empty password the step is skipped.
    if (!chosen.password.isEmpty()) {
        QString error;
        if (!PgpassFile::store(chosen, &error)) {
            show_result(error, false);
            return;
        }
    }
    // The password is cleared in a copy, so ServerChoice gets the address without it.
    ServerAddress remembered = chosen;
    remembered.password.clear();
    ServerChoice::save(remembered);
    qInfo().noquote() << "Выбраны данные на сервере" << chosen.description();
    choice_ = Choice::server;
    accept();
}

void ServerConnectionDialog::use_file()
{
    ServerChoice::use_file();
    qInfo().noquote() << "Выбран файл данных на этом компьютере";
    choice_ = Choice::file;
    accept();
}
