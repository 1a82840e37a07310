#include "app/application.h"

#include "app/app_icon.h"
#include "app/base/user_prompt.h"
#include "app/log_setup.h"
#include "app/main_window.h"
#include "app/single_instance_guard.h"
#include "app/splash_screen.h"
#include "app/startup_reads.h"
#include "app/termination_signals.h"
#include "domain/clock.h"
#include "store/data_folder.h"
#include "store/database_manager.h"
#include "store/private_files.h"
#include "store/store_error_text.h"
#include "tools/core/restore_marker.h"
#include "tools/core/server_choice.h"
#include "tools/server_connection_dialog.h"

#include <QApplication>
#include <QDebug>
#include <QDir>

#include <clocale>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <system_error>

namespace {

constexpr int failure_status = 1;

// Closes the log when the process leaves run().
struct LogCloser
{
    ~LogCloser() { LogSetup::uninstall(); }
};

} // namespace

int Application::run(int argc, char **argv)
{
    PrivateFiles::use_private_modes();
    LogCloser log_closer;
    QString log_error;
    const bool logging = setup_logging(&log_error);
    // Nothing here draws with OpenGL: plain raster windows spare every start
    // the loading of the system's GL driver (tens of milliseconds).
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    // Created even when the log failed: the reason is shown in a box.
    QApplication app(argc, argv);
    use_c_numeric_locale();
    if (!logging) {
        return fail(log_error);
    }
    return start(app);
}

bool Application::setup_logging(QString *error)
{
    const QString no_home = DataFolder::missing_home_reason();
    if (!no_home.isEmpty()) {
        if (error) {
            *error = no_home;
        }
        return false;
    }
    const QString logs = DataFolder::logs_path();
    if (!QDir().mkpath(logs)) {
        if (error) {
            *error = QStringLiteral("Не удалось создать папку %1").arg(QDir::toNativeSeparators(logs));
        }
        return false;
    }
    return LogSetup::install(DataFolder::log_file_path(), error);
}

void Application::use_c_numeric_locale()
{
    std::setlocale(LC_NUMERIC, "C");
}

int Application::start(QApplication &app)
{
    // The splash's picture is drawn beside the checks before it (the lock,
    // the folder's modes), which do not draw.
    std::future<QImage> splash_picture = draw_splash_picture();
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(AppIcon::icon());
    // Wayland desktops match the window to the installed menu entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("trelvix"));

    // A logout or `kill` ends the program as "Выход" does: the windows close
    // (a running copy is stopped and its part-written file removed), and the
    // lock and the socket go with the guard.
    TerminationSignals termination;
    // Heard from before the lock is taken: a signal while the start still
    // runs (the splash lets events through) ends it before the event loop.
    bool ending = false;
    QObject::connect(&termination, &TerminationSignals::received, &app, [&ending](int signal_number) {
        qInfo().noquote() << "Получен сигнал" << signal_number << "— программа завершается";
        ending = true;
        QApplication::closeAllWindows();
        // Queued: heard before the event loop runs, the quit waits for it.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    SingleInstanceGuard instance(DataFolder::path());
    switch (instance.claim()) {
    case SingleInstanceGuard::Claim::first:
        break;
    case SingleInstanceGuard::Claim::asked_running:
        qInfo().noquote() << "Программа уже запущена: её окну передана просьба выйти на передний план";
        return 0;
    case SingleInstanceGuard::Claim::running_unseen:
        UserPrompt::information(nullptr, QStringLiteral("Информация"), QStringLiteral("Программа уже запущена"));
        return 0;
    }
    // Folders and files an earlier start or another program made readable
    // to others.
    const QStringList tightened = PrivateFiles::tighten(DataFolder::path());
    if (!tightened.isEmpty()) {
        QStringList shown;
        for (const QString &path : tightened.mid(0, 5)) {
            shown.append(QDir::toNativeSeparators(path));
        }
        qInfo().noquote() << "Доступ других пользователей к данным программы закрыт:" << tightened.size()
                          << "файлов и папок:" << shown.join(QStringLiteral(", "));
    }
    // A restore killed while it wrote the file without its journal: the data
    // from just before it goes back.
    RestoreMarker::recover(DataFolder::database_path());

    const std::optional<ServerAddress> server = chosen_server(QCoreApplication::arguments());
    // The file opens, and the first screen's reads begin, while the splash
    // comes up.
    std::future<OpenedStore> opening;
    if (!server) {
        opening = StartupReads::open_file(Clock::today());
    }
    SplashScreen splash(splash_picture.get());
    splash.show();
    app.processEvents();

    std::unique_ptr<MainWindow> window;
    try {
        if (server) {
            splash.close();
            std::unique_ptr<DatabaseManager> store = open_store_or_ask(server);
            if (!store) {
                return 0;
            }
            window = std::make_unique<MainWindow>(std::move(store));
        } else {
            OpenedStore opened = opening.get();
            window = std::make_unique<MainWindow>(std::move(opened.db), std::move(opened.reads));
        }
    } catch (const std::exception &error) {
        // The splash would cover the box.
        splash.close();
        // SQLite's own message does not say which file it could not use.
        qCritical().noquote() << "start" << QString::fromUtf8(error.what());
        return fail(StoreErrorText::for_user(error) + QStringLiteral("\nФайл базы данных: ") +
                    QDir::toNativeSeparators(DataFolder::database_path()));
    }
    // Another data set chosen in the window: a new window over it, the old one goes.
    std::function<void()> reopen;
    reopen = [&window, &instance, &reopen] {
        std::unique_ptr<DatabaseManager> store;
        try {
            store = open_store(ServerChoice::load());
        } catch (const std::exception &error) {
            qWarning().noquote() << "Не удалось открыть выбранные данные:" << QString::fromUtf8(error.what());
            UserPrompt::critical(window.get(), QStringLiteral("Ошибка"),
                                 QStringLiteral("Не удалось открыть выбранные данные: ") +
                                     StoreErrorText::for_user(error));
            return;
        }
        auto next = std::make_unique<MainWindow>(std::move(store));
        QObject::connect(next.get(), &MainWindow::data_choice_changed, next.get(), reopen, Qt::QueuedConnection);
        instance.set_window(next.get());
        next->show();
        window->hide();
        window.release()->deleteLater();
        window = std::move(next);
        window->make_daily_backup();
    };
    QObject::connect(window.get(), &MainWindow::data_choice_changed, window.get(), reopen, Qt::QueuedConnection);
    instance.set_window(window.get());
    splash.finish(window.get());
    if (ending) {
        return 0;
    }
    window->show();
    window->make_daily_backup();
    return QApplication::exec();
}

std::future<QImage> Application::draw_splash_picture()
{
    try {
        return std::async(std::launch::async, &SplashScreen::picture);
    } catch (const std::system_error &) {
        // No thread to be had: drawn when it is wanted.
        return std::async(std::launch::deferred, &SplashScreen::picture);
    }
}

std::optional<ServerAddress> Application::chosen_server(const QStringList &arguments)
{
    const int at = arguments.indexOf(QStringLiteral("--server"));
    if (at >= 0 && at + 1 < arguments.size()) {
        return ServerAddress::from_uri(arguments.at(at + 1));
    }
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("--server="))) {
            return ServerAddress::from_uri(argument.mid(9));
        }
    }
    return ServerChoice::load();
}

std::unique_ptr<DatabaseManager> Application::open_store(const std::optional<ServerAddress> &server)
{
    if (server) {
        return std::make_unique<DatabaseManager>(QString(), *server);
    }
    return std::make_unique<DatabaseManager>();
}

std::unique_ptr<DatabaseManager> Application::open_store_or_ask(std::optional<ServerAddress> server)
{
    const QString connect_item = QStringLiteral("Подключение к серверу…");
    const QString file_item = QStringLiteral("Работать с файлом на этом компьютере");
    for (;;) {
        if (!server) {
            return open_store(std::nullopt);
        }
        try {
            return open_store(server);
        } catch (const std::exception &error) {
            const QString reason = StoreErrorText::for_user(error);
            qWarning().noquote() << "Недоступны данные" << server->description() << "-" << reason;
            const std::optional<QString> answer = UserPrompt::get_item(
                nullptr, QStringLiteral("Сервер недоступен"),
                QStringLiteral("Не удалось подключиться: %1 (%2).\nЧто открыть?").arg(reason, server->description()),
                {connect_item, file_item});
            if (!answer) {
                return nullptr;
            }
            if (*answer == file_item) {
                server.reset();
                continue;
            }
            ServerConnectionDialog dialog(DataFolder::path(), nullptr);
            if (dialog.exec() != QDialog::Accepted || dialog.choice() == ServerConnectionDialog::Choice::none) {
                return nullptr;
            }
            server = ServerChoice::load();
        }
    }
}

int Application::fail(const QString &reason)
{
    const QString text = QStringLiteral("Не удалось запустить программу: ") + reason;
    // Into the log when it is open, to stderr otherwise.
    qCritical().noquote() << text;
    UserPrompt::critical(nullptr, QStringLiteral("Ошибка"), text);
    return failure_status;
}
