#include "app/application.h"

#include "app/app_icon.h"
#include "app/base/user_prompt.h"
#include "app/log_setup.h"
#include "app/main_window.h"
#include "app/single_instance_guard.h"
#include "app/splash_screen.h"
#include "app/termination_signals.h"
#include "store/data_folder.h"
#include "store/database_manager.h"
#include "store/private_files.h"
#include "store/store_error_text.h"
#include "tools/core/backup_catalog.h"

#include <QApplication>
#include <QDebug>
#include <QDir>

#include <clocale>
#include <exception>
#include <memory>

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
    // No other copy runs here: what a killed copy left half-written goes.
    BackupCatalog::remove_leftovers(DataFolder::backups_path());

    SplashScreen splash;
    splash.show();
    app.processEvents();

    std::unique_ptr<MainWindow> window;
    try {
        window = std::make_unique<MainWindow>(std::make_unique<DatabaseManager>());
    } catch (const std::exception &error) {
        // The splash would cover the box.
        splash.close();
        // SQLite's own message does not say which file it could not use.
        qCritical().noquote() << "start" << QString::fromUtf8(error.what());
        return fail(StoreErrorText::for_user(error) + QStringLiteral("\nФайл базы данных: ") +
                    QDir::toNativeSeparators(DataFolder::database_path()));
    }
    instance.set_window(window.get());
    splash.finish(window.get());
    if (ending) {
        return 0;
    }
    window->show();
    window->make_daily_backup();
    return QApplication::exec();
}

int Application::fail(const QString &reason)
{
    const QString text = QStringLiteral("Не удалось запустить программу: ") + reason;
    // Into the log when it is open, to stderr otherwise.
    qCritical().noquote() << text;
    UserPrompt::critical(nullptr, QStringLiteral("Ошибка"), text);
    return failure_status;
}
