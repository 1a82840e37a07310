/*
 * Runs the application's start-up sequence inside the test process against a temporary home
 * folder, then checks log formatting, the painted icon and the splash picture through direct
 * calls. Application::start blocks in the event loop, so a polling timer set up beforehand closes
 * the main window from inside that loop and lets the status come back. The start-up fixture pins
 * the clock, which fixes the backup's file name and the distance to due dates, and holds the home
 * folder and the scripted prompt handler. The log handler is process-wide state: it has to be
 * uninstalled before its file's folder goes and before another start installs it again.
 */
#include "app/app_icon.h"
#include "app/application.h"
#include "app/base/user_prompt.h"
#include "app/log_setup.h"
#include "app/main_window.h"
#include "app/splash_screen.h"
#include "domain/clock.h"
#include "store/data_folder.h"
#include "store/database_manager.h"
#include "store/schema_upgrade.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/temp_home.h"
#include "trelvix_version.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPalette>
#include <QPoint>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <string>

namespace {

// The application object must already exist, because qApp is dereferenced unchecked. The starts in
// these tests all share this one instance, so a start must leave it fit for the next.
QApplication &application()
{
    return *qApp;
}

// A file that cannot be opened reads as empty, the same as an empty file. The failed-start test
// relies on this when no log was ever created.
QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT needs a void function and returns only from this helper, so the caller carries on
// after a failure. Opening with WriteOnly truncates existing content, and the QFile destructor
// flushes before the caller can read the file back.
void write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QStringList log_lines(const QString &path)
{
    // Splitting "a\nb\n" gives "a", "b" and an empty tail, which is dropped to leave two lines. An
    // empty file splits into one empty string and so ends as zero lines.
    QStringList lines = QString::fromUtf8(read_bytes(path)).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// Every entry under the folder with its size (-1 for a folder).
QMap<QString, qint64> listing(const QString &folder)
{
    // QMap orders by key, so two listings compare equal whatever order the iterator visits entries
    // in. Hidden and system entries are included so that a leftover dot file also shows as a
    // difference.
    QMap<QString, qint64> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // No file can have size -1, so a folder that replaces an empty file of the same name still
        // changes the listing.
        entries.insert(root.relativeFilePath(info.filePath()), info.isDir() ? -1 : info.size());
    }
    return entries;
}

// Returns the first visible match or null. Hidden widgets are skipped, so a null result means that
// none is on screen, not that none exists.
template <typename T> T *visible_top_level()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *match = qobject_cast<T *>(widget); match && match->isVisible()) {
            return match;
        }
    }
    return nullptr;
}

// Closes the main window once the event loop is running it: the window is on
// screen and the splash has gone. A watchdog ends a loop that never ends on
// its own, so a fault fails the test instead of hanging it.
class WindowCloser
{
public:
    // Must differ from 0: start_program tolerates an unclosed window when the status is non-zero,
    // and leaves it to the caller's comparison with 0 to report the hang.
    static constexpr int hung_status = 99;

    // Has to run before Application::start, which does not return until the loop ends. Polling
    // repeats every 10 ms; the watchdog fires once after 60 seconds. The lambda may hold this
    // without a context object because the sending timer is a member and its connection dies with
    // it.
    WindowCloser()
    {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] { poll(); });
        poll_.start();
        watchdog_.setSingleShot(true);
        QObject::connect(&watchdog_, &QTimer::timeout, [] { QCoreApplication::exit(hung_status); });
        watchdog_.start(60000);
    }

    // These keep their defaults unless poll() reaches the window, so closed == false after the
    // loop means the window was never closed from here.
    bool closed = false;
    bool was_maximized = false;
    QString title;

private:
    void poll()
    {
        MainWindow *window = visible_top_level<MainWindow>();
        // Events processed before the loop runs (the splash waiting for the
        // window) do not count: the window is shown once more after them.
        if (!window || visible_top_level<SplashScreen>() || QThread::currentThread()->loopLevel() == 0) {
            return;
        }
        // Stopped before the wait and the close, so that if either of them processes events,
        // another tick cannot re-enter this block.
        poll_.stop();
        // The day's copy runs on a worker thread; a close would stop it.
        window->wait_for_daily_backup();
        // State and title are read while the window is still up. close() comes last, and its
        // result is false if the window refuses to close.
        was_maximized = window->windowState().testFlag(Qt::WindowMaximized);
        title = window->windowTitle();
        closed = window->close();
    }

    QTimer poll_;
    QTimer watchdog_;
};

// Members are built before SetUp() and destroyed after TearDown(), so the home folder is in place
// for the whole test and outlasts the log handler that writes into it.
class StartupTest : public ::testing::Test
{
protected:
    // Noon on 2024-03-15 is what the expected copy name trelvix_auto_20240315_120000.db is derived
    // from, and it puts a due date of 2024-03-16 one day ahead.
    void SetUp() override { Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0))); }

    void TearDown() override
    {
        LogSetup::uninstall();
        Clock::unpin();
    }

    // What run() does once the application object exists.
    int start_program()
    {
        QString error;
        // Logging comes first; if it fails, the reason goes straight to fail() and no window is
        // attempted.
        if (!Application::setup_logging(&error)) {
            return Application::fail(error);
        }
        WindowCloser closer;
        const int status = Application::start(application());
        // Uninstalled here as well as in TearDown(), because one test calls this function twice
        // and the second call sets logging up afresh.
        LogSetup::uninstall();
        // The one combination rejected is status 0 with no window closed: a start that claims
        // success without having shown its window. A non-zero status is left for the caller to
        // judge.
        EXPECT_TRUE(closer.closed || status != 0);
        if (closer.closed) {
            EXPECT_TRUE(closer.was_maximized);
            // The version macro is a string literal, joined to its neighbours at compile time. The
            // path needs native separators to match the title on platforms that do not use "/".
            EXPECT_EQ(closer.title,
                      QStringLiteral("🚚 Трелвикс v" TRELVIX_VERSION " (Полностью исправленная версия) — ") +
                          QDir::toNativeSeparators(DataFolder::database_path()));
        }
        return status;
    }

    TempHome home;
    ScriptedPrompt prompt;
};

TEST_F(StartupTest, FirstStartCreatesTheDataFolderAndALaterStartReusesIt)
{
    const QString data = home.data_folder();
    // Without this the test could pass on a folder that was already there; both Documents and the
    // folder inside it must come from the start itself.
    ASSERT_FALSE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("Documents"))));

    ASSERT_EQ(start_program(), 0);
    EXPECT_TRUE(prompt.shown().isEmpty());
    EXPECT_EQ(visible_top_level<MainWindow>(), nullptr);
    EXPECT_EQ(visible_top_level<SplashScreen>(), nullptr);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_TRUE(QApplication::windowIcon().availableSizes().contains(QSize(AppIcon::size, AppIcon::size)));

    EXPECT_EQ(data, QDir(home.path()).filePath(QStringLiteral("Documents/Трелвикс")));
    for (const QString &folder : {QStringLiteral("logs"), QStringLiteral("backups"), QStringLiteral("exports")}) {
        EXPECT_TRUE(QFileInfo(QDir(data).filePath(folder)).isDir()) << folder.toStdString();
    }
    EXPECT_TRUE(QFileInfo(DataFolder::log_file_path()).isFile());
    EXPECT_TRUE(QFileInfo(DataFolder::database_path()).isFile());
    // The day's automatic copy; the later start of the same day adds none.
    EXPECT_EQ(QDir(DataFolder::backups_path()).entryList(QDir::Files),
              QStringList{QStringLiteral("trelvix_auto_20240315_120000.db")});
    EXPECT_EQ(QDir(data).filePath(QStringLiteral("logs/trelvix.log")), DataFolder::log_file_path());
    EXPECT_EQ(QDir(data).filePath(QStringLiteral("trelvix_data.db")), DataFolder::database_path());

    {
        // The inner scope destroys the manager before the snapshot below, so the bytes are read
        // after this connection is gone.
        DatabaseManager db;
        db.set_setting(QStringLiteral("theme"), QStringLiteral("dark"));
    }
    // The log's size is left out: Qt's own platform notices may land in it.
    QMap<QString, qint64> before = listing(data);
    before.remove(QStringLiteral("logs/trelvix.log"));
    // Sizes alone would miss a rewrite of equal length, so the database is also compared byte by
    // byte.
    const QByteArray database_before = read_bytes(DataFolder::database_path());
    // Marks where the first start's log ends; mid() later takes just the lines appended by the
    // second start.
    const int log_lines_before = log_lines(DataFolder::log_file_path()).size();

    ASSERT_EQ(start_program(), 0);
    EXPECT_TRUE(prompt.shown().isEmpty());
    // Nothing created, nothing written: the settings change survives as it was.
    QMap<QString, qint64> after = listing(data);
    // remove() returns the number of entries taken out, so this also proves that the log is still
    // there after the second start.
    EXPECT_TRUE(after.remove(QStringLiteral("logs/trelvix.log")));
    EXPECT_EQ(after, before);
    EXPECT_EQ(read_bytes(DataFolder::database_path()), database_before);
    const QStringList added = log_lines(DataFolder::log_file_path()).mid(log_lines_before);
    for (const QString &line : added) {
        EXPECT_FALSE(line.contains(QStringLiteral(" - ERROR - ")) || line.contains(QStringLiteral(" - CRITICAL - ")))
            << line.toStdString();
    }
    DatabaseManager db;
    EXPECT_EQ(db.get_setting(QStringLiteral("theme")), OptionalText(QStringLiteral("dark")));
}

// Notes the state of the screen when the start-up alert comes up.
class AlertWitness final : public PromptHandler
{
public:
    // The state has to be captured during the call, since the window is closed by the time
    // start_program() returns. If the parent is null or not a MainWindow, the cast gives null and
    // the defaults stay, which then fail the expectations.
    void message(QMessageBox::Icon, QWidget *parent, const QString &title, const QString &) override
    {
        titles.append(title);
        splash_visible = visible_top_level<SplashScreen>() != nullptr;
        auto *window = qobject_cast<MainWindow *>(parent);
        if (window) {
            window_maximized = window->isVisible() && window->windowState().testFlag(Qt::WindowMaximized);
            tabs = window->tab_widget()->count();
            shortcuts = static_cast<int>(window->actions().size());
            window_colour = window->palette().color(QPalette::Window);
        }
    }
    // Answers No without recording anything, so titles holds messages only.
    QMessageBox::StandardButton question(QMessageBox::Icon, QWidget *, const QString &, const QString &,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::No;
    }

    QStringList titles;
    bool splash_visible = false;
    bool window_maximized = false;
    int tabs = 0;
    int shortcuts = 0;
    QColor window_colour;
};

TEST_F(StartupTest, AlertComesUpOverTheFinishedWindowWithTheSplashClosed)
{
    {
        // The date 2024-03-16 is the day after the pinned clock, which gives the start something
        // to alert about. The dark theme is stored so that the window colour can show whether the
        // theme was applied before the alert. The scope ends the manager before the program opens
        // the same file.
        DatabaseManager db;
        db.set_setting(QStringLiteral("theme"), QStringLiteral("dark"));
        db.add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                        {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                        {QStringLiteral("model"), QStringLiteral("5490")},
                        {QStringLiteral("current_mileage"), 1000},
                        {QStringLiteral("osago_date"), QStringLiteral("2024-03-16")}});
    }
    AlertWitness witness;
    UserPrompt::set_handler(&witness);
    const int status = start_program();
    // Restored before any ASSERT can leave the test, because the witness is a local and the
    // handler must not point to it afterwards.
    UserPrompt::set_handler(&prompt);

    EXPECT_EQ(status, 0);
    ASSERT_EQ(witness.titles, QStringList{QStringLiteral("Важные события")});
    EXPECT_FALSE(witness.splash_visible);
    EXPECT_TRUE(witness.window_maximized);
    // Counted while the alert is up, so a window that is still being filled at that moment would
    // fall short of these numbers.
    EXPECT_EQ(witness.tabs, 12);
    EXPECT_EQ(witness.shortcuts, 9);
    EXPECT_EQ(witness.window_colour, QColor(53, 53, 53));
    // The window was closed only once the splash had gone.
    EXPECT_EQ(visible_top_level<SplashScreen>(), nullptr);
}

// One way to spoil a start, with the outcome expected. Rows whose log cannot open end in
// Application::fail; the others get as far as Application::start and fail there.
struct FailureCase
{
    const char *name;
    // Spoils the home folder; returns the file that must come out unchanged.
    std::function<QString(const QString &home)> arrange;
    // Matched as a substring of the prompt text, so paths or other details around it do not
    // matter.
    QString reason;
    bool log_opens;
};

TEST_F(StartupTest, FailedStartShowsTheReasonAndEndsWithNonZeroStatus)
{
    // 41 bytes repeated 200 times make 8200, far more than SQLite's 100-byte header, so the file
    // is refused for its content and not for being short.
    const QByteArray not_a_database = QByteArray("This is a shopping list, not a database.\n").repeated(200);
    const std::vector<FailureCase> cases = {
        {"Documents is a regular file",
         [](const QString &home_path) {
             const QString blocker = QDir(home_path).filePath(QStringLiteral("Documents"));
             write_bytes(blocker, "not a folder");
             return blocker;
         },
         QStringLiteral("Не удалось создать папку"), false},
        {"no home directory",
         [](const QString &) {
             // The empty return tells the loop below that there is no file to compare afterwards.
             qunsetenv("HOME");
             return QString();
         },
         QStringLiteral("не задана домашняя папка пользователя (переменная окружения HOME)"), false},
        {"the log file is a folder",
         [](const QString &) {
             // Creates a folder at the log file's own path, so opening that path for writing must
             // fail.
             QDir().mkpath(DataFolder::log_file_path());
             return QString();
         },
         QStringLiteral("Не удалось открыть файл журнала"), false},
        {"the database file is not a database",
         [&](const QString &) {
             QDir().mkpath(DataFolder::path());
             write_bytes(DataFolder::database_path(), not_a_database);
             return DataFolder::database_path();
         },
         QStringLiteral("файл поврежден"), true},
        {"the database file is another program's",
         [](const QString &) {
             QDir().mkpath(DataFolder::path());
             // This is a sound SQLite file with a foreign table, so the refusal has to come from
             // recognising the schema, not from detecting damage. The connection closes on return,
             // before the loop reads the bytes to keep.
             SQLite::Database other(DataFolder::database_path().toStdString(),
                                    SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             other.exec("CREATE TABLE contacts (id INTEGER PRIMARY KEY, name TEXT)");
             return DataFolder::database_path();
         },
         QStringLiteral("принадлежит другой программе"), true},
        {"the database file is of a newer version",
         [](const QString &) {
             {
                 // Creates a genuine store and closes it at the end of the scope, before a raw
                 // connection changes its version number.
                 DatabaseManager store(DataFolder::path());
             }
             SQLite::Database file(DataFolder::database_path().toStdString(), SQLite::OPEN_READWRITE);
             file.exec("PRAGMA user_version = " + std::to_string(schema::current_version() + 1));
             return DataFolder::database_path();
         },
         schema::newer_version_reason(), true},
    };

    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A home per row keeps one row's damage from the next, and clearing the prompt lets each
        // row expect exactly one message. The home must exist before arrange() runs, because
        // DataFolder's paths lie under it.
        TempHome case_home;
        prompt.clear();
        const QString kept = c.arrange(case_home.path());
        const QByteArray kept_bytes = kept.isEmpty() ? QByteArray() : read_bytes(kept);

        QString error;
        const bool logged = Application::setup_logging(&error);
        EXPECT_EQ(logged, c.log_opens);
        const int status = logged ? Application::start(application()) : Application::fail(error);
        const QString log_text = QString::fromUtf8(read_bytes(DataFolder::log_file_path()));
        // Done before the first ASSERT, so that no early return skips it, and before the row's
        // home folder goes.
        LogSetup::uninstall();

        EXPECT_NE(status, 0);
        // An ASSERT, since last() below needs at least one recorded prompt.
        ASSERT_EQ(prompt.shown().size(), 1);
        const ScriptedPrompt::Shown shown = prompt.last();
        EXPECT_EQ(shown.kind, QStringLiteral("critical"));
        EXPECT_EQ(shown.title, QStringLiteral("Ошибка"));
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Не удалось запустить программу: ")))
            << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(c.reason)) << shown.text.toStdString();
        if (!kept.isEmpty()) {
            EXPECT_EQ(read_bytes(kept), kept_bytes);
        }
        if (logged) {
            // The log stores control characters and backslashes as escapes, so the prompt text
            // needs the same escaping before it can be found there.
            EXPECT_TRUE(log_text.contains(QStringLiteral(" - ERROR - ") + LogSetup::escaped(shown.text)))
                << log_text.toStdString();
        }
        EXPECT_EQ(visible_top_level<MainWindow>(), nullptr);
        EXPECT_EQ(visible_top_level<SplashScreen>(), nullptr);
    }
}

TEST_F(StartupTest, StoreFolderThatCannotBeCreatedStopsTheMainWindow)
{
    // The log lives elsewhere; the store's own folder creation fails.
    QTemporaryDir log_dir;
    // Installed directly, because setup_logging() would itself fail on the blocked Documents
    // folder, and Application::start would then never be reached.
    ASSERT_TRUE(LogSetup::install(QDir(log_dir.path()).filePath(QStringLiteral("trelvix.log")), nullptr));
    write_bytes(QDir(home.path()).filePath(QStringLiteral("Documents")), "blocked");

    EXPECT_NE(Application::start(application()), 0);
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.last().kind, QStringLiteral("critical"));
    EXPECT_TRUE(
        prompt.last().text.startsWith(QStringLiteral("Не удалось запустить программу: Не удалось создать папку")))
        << prompt.last().text.toStdString();
    EXPECT_EQ(visible_top_level<MainWindow>(), nullptr);
    EXPECT_EQ(visible_top_level<SplashScreen>(), nullptr);
}

class LogSetupTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has ended the test early, and before the temporary folder is
    // removed.
    void TearDown() override { LogSetup::uninstall(); }

    QTemporaryDir dir;
    QString path() const { return QDir(dir.path()).filePath(QStringLiteral("trelvix.log")); }
};

TEST_F(LogSetupTest, AppendsOneFormattedLinePerMessageFromInfoUp)
{
    // Existing content that must survive: it shows that installing appends to the file and does
    // not truncate it.
    write_bytes(path(), "earlier line\n");
    QString error;
    ASSERT_TRUE(LogSetup::install(path(), &error)) << error.toStdString();
    qInfo("сведения %d", 1);
    qDebug("отладка");
    qWarning().noquote() << QStringLiteral("предупреждение");
    // Streamed text is not a printf format, so the percent sign must arrive unchanged.
    qCritical().noquote() << QStringLiteral("ошибка: 100%");
    LogSetup::uninstall();
    qInfo("after uninstall");

    const QStringList lines = log_lines(path());
    // The earlier line plus info, warning and critical make four. The debug message and the one
    // sent after uninstalling must both be absent.
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("earlier line"));

    const QRegularExpression layout(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2},\\d{3} - trelvix - ([A-Z]+) - (.*)$"));
    const QStringList levels = {QStringLiteral("INFO"), QStringLiteral("WARNING"), QStringLiteral("ERROR")};
    const QStringList messages = {QStringLiteral("сведения 1"), QStringLiteral("предупреждение"),
                                  QStringLiteral("ошибка: 100%")};
    for (int i = 0; i < 3; ++i) {
        // Index 0 holds the earlier line, so message i is at i + 1.
        const QRegularExpressionMatch match = layout.match(lines.at(i + 1));
        ASSERT_TRUE(match.hasMatch()) << lines.at(i + 1).toStdString();
        EXPECT_EQ(match.captured(1), levels.at(i));
        EXPECT_EQ(match.captured(2), messages.at(i));
    }
}

TEST_F(LogSetupTest, LevelNamesAndStampLayout)
{
    // Single-digit parts and 42 ms bring out the zero padding: 07:08:09,042.
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9, 42));
    struct LevelCase
    {
        QtMsgType type;
        QString line;
    };
    // An empty result for debug means there is no line to write. The fatal level is checked
    // through the formatter because a real qFatal() would end the process.
    const std::vector<LevelCase> cases = {
        {QtDebugMsg, QString()},
        {QtInfoMsg, QStringLiteral("2024-03-05 07:08:09,042 - trelvix - INFO - текст")},
        {QtWarningMsg, QStringLiteral("2024-03-05 07:08:09,042 - trelvix - WARNING - текст")},
        {QtCriticalMsg, QStringLiteral("2024-03-05 07:08:09,042 - trelvix - ERROR - текст")},
        {QtFatalMsg, QStringLiteral("2024-03-05 07:08:09,042 - trelvix - CRITICAL - текст")},
    };
    for (const LevelCase &c : cases) {
        EXPECT_EQ(LogSetup::format_line(c.type, QStringLiteral("текст"), when), c.line);
    }
}

// A message is one line whatever it holds: a path with a line break cannot
// forge a line of its own.
TEST_F(LogSetupTest, ControlCharactersInAMessageAreWrittenAsEscapes)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9, 42));
    const QString lead = QStringLiteral("2024-03-05 07:08:09,042 - trelvix - INFO - ");
    // A literal backslash is doubled so that escapes stay unambiguous: a real line break is
    // written as \n, while a backslash followed by n in the message is written as \\n.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("/home/a/x\n2024-03-05 07:08:10,000 - trelvix - ERROR - поддельная.csv"),
         QStringLiteral("/home/a/x\\n2024-03-05 07:08:10,000 - trelvix - ERROR - поддельная.csv")},
        {QStringLiteral("a\rb\tc"), QStringLiteral("a\\rb\\tc")},
        {QStringLiteral("a") + QChar(0x1b) + QStringLiteral("[2Jb") + QChar(0x2028) + QStringLiteral("c"),
         QStringLiteral("a\\u001b[2Jb\\u2028c")},
        {QStringLiteral("C:\\n"), QStringLiteral("C:\\\\n")},
    };
    for (const auto &[message, written] : cases) {
        const QString line = LogSetup::format_line(QtInfoMsg, message, when);
        EXPECT_EQ(line, lead + written);
        EXPECT_EQ(line.count(QLatin1Char('\n')), 0);
    }
}

TEST_F(LogSetupTest, FileThatCannotBeOpenedIsReportedAndNothingIsInstalled)
{
    ASSERT_TRUE(QDir().mkpath(path()));
    QString error;
    EXPECT_FALSE(LogSetup::install(path(), &error));
    // A failed install must leave no handler behind, or later messages would go to a file that
    // never opened.
    EXPECT_FALSE(LogSetup::is_installed());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось открыть файл журнала "))) << error.toStdString();
}

TEST(AppIconTest, PaintsTheLorryOnATransparentSquare)
{
    const QImage icon = AppIcon::image();
    ASSERT_EQ(icon.size(), QSize(64, 64));
    struct Point
    {
        const char *what;
        int x;
        int y;
        QColor colour;
    };
    const std::vector<Point> points = {
        {"top-left corner", 0, 0, Qt::transparent},
        {"bottom-right corner", 63, 63, Qt::transparent},
        {"above the cab", 32, 10, Qt::transparent},
        {"body", 30, 40, QColor(QStringLiteral("#1976D2"))},
        {"cab", 32, 25, QColor(QStringLiteral("#1976D2"))},
        {"rear wheel", 20, 50, QColor(QStringLiteral("#333333"))},
        {"front wheel", 44, 50, QColor(QStringLiteral("#333333"))},
        {"rear lamp", 11, 38, QColor(QStringLiteral("#FFC107"))},
        {"front lamp", 53, 38, QColor(QStringLiteral("#FFC107"))},
        {"body outline", 9, 47, QColor(QStringLiteral("#0D47A1"))},
    };
    for (const Point &p : points) {
        const QColor actual = icon.pixelColor(p.x, p.y);
        // Compared as 8-bit channels including alpha, so a transparent point must be zero in all
        // four.
        EXPECT_EQ(actual.rgba(), p.colour.rgba()) << p.what << ": " << actual.name(QColor::HexArgb).toStdString();
    }
}

TEST(AppIconTest, LargerRenderingsAreTheSamePicture)
{
    const QImage icon = AppIcon::image();
    EXPECT_EQ(AppIcon::image(AppIcon::size), icon);
    // Points well inside a shape or outside all of them, away from the anti-aliased edges.
    const std::vector<QPoint> points = {{0, 0}, {32, 10}, {30, 40}, {32, 25}, {20, 50}, {44, 50}, {11, 38}, {53, 38}};
    for (const int pixels : {128, 256}) {
        const QImage scaled = AppIcon::image(pixels);
        ASSERT_EQ(scaled.size(), QSize(pixels, pixels));
        const int factor = pixels / AppIcon::size;
        for (const QPoint &p : points) {
            // Samples the middle of the block that one original pixel grows into. At 128 px the
            // factor is 2, so (11, 38) becomes (23, 77); at 256 px it is 4, giving (46, 154).
            EXPECT_EQ(scaled.pixel(p.x() * factor + factor / 2, p.y() * factor + factor / 2), icon.pixel(p))
                << pixels << " px at " << p.x() << "," << p.y();
        }
    }
}

// An exact match, so even a faint anti-aliased tint counts as drawn.
bool is_background(const QImage &picture, int x, int y)
{
    return picture.pixelColor(x, y) == QColor(QStringLiteral("#1565C0"));
}

int drawn_pixels(const QImage &picture, const QRect &area)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the area, hence <=. A height
    // of 5 from y 400 covers rows 400 to 404.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += is_background(picture, x, y) ? 0 : 1;
        }
    }
    return count;
}

// Pixels clearly lighter than the background: text or the bar outline.
int light_pixels(const QImage &picture, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The background #1565C0 has a qGray of 87, far below 200. Faint edge pixels can fall
            // short of the limit too, so drawn_pixels() is the stricter check for emptiness.
            if (qGray(picture.pixel(x, y)) > 200) {
                ++count;
            }
        }
    }
    return count;
}

TEST(SplashScreenTest, FeatureListFitsAboveTheLoadingTextAndBar)
{
    const QImage picture = SplashScreen::picture();
    ASSERT_EQ(picture.size(), QSize(800, 500));
    ASSERT_EQ(SplashScreen::features().size(), 15);
    EXPECT_EQ(SplashScreen::features().first(), QStringLiteral("✓ Учет доходов и расходов автопарка"));
    EXPECT_EQ(SplashScreen::features().last(), QStringLiteral("✓ Подробная справка по программе"));

    const QRect reserved(0, 400, 800, 56); // loading text and bar, y 400-455
    EXPECT_TRUE(reserved.contains(SplashScreen::loading_text_rect()));
    EXPECT_TRUE(reserved.contains(SplashScreen::bar_rect()));
    for (int i = 0; i < 15; ++i) {
        const QRect line = SplashScreen::feature_line_rect(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(line.left(), 150);
        EXPECT_EQ(line.width(), 500);
        EXPECT_TRUE(picture.rect().contains(line));
        EXPECT_FALSE(line.intersects(reserved));
        EXPECT_FALSE(line.intersects(SplashScreen::loading_text_rect()));
        if (i == 0) {
            EXPECT_EQ(line.top(), 220);
        } else {
            // bottom() is the line's last row, so the next line may start on the row directly
            // after it, touching but not overlapping.
            EXPECT_GE(line.top(), SplashScreen::feature_line_rect(i - 1).bottom() + 1);
        }
        // Every line carries ink of its own, all of it within the 500 px width.
        EXPECT_GT(light_pixels(picture, line), 100);
    }
    // The list's column covers x 150 to 649, so light pixels from 650 on would be text running
    // over its right edge.
    EXPECT_EQ(light_pixels(picture, QRect(650, 200, 150, 200)), 0);
    EXPECT_EQ(light_pixels(picture, QRect(0, 200, 148, 200)), 0);
    // The list's ink, descenders included, ends above y 400 and starts below
    // the version line; beside the bar and the centred loading text nothing
    // is drawn in y 400-455.
    EXPECT_EQ(drawn_pixels(picture, QRect(0, 400, 800, 5)), 0);
    EXPECT_EQ(drawn_pixels(picture, QRect(0, 170, 800, 50)), 0);
    EXPECT_EQ(light_pixels(picture, QRect(0, 400, 199, 56)), 0);
    EXPECT_EQ(light_pixels(picture, QRect(602, 400, 198, 56)), 0);

    EXPECT_GT(light_pixels(picture, QRect(0, 50, 800, 60)), 200);            // title
    EXPECT_GT(light_pixels(picture, QRect(0, 120, 800, 40)), 100);           // version
    EXPECT_GT(light_pixels(picture, SplashScreen::loading_text_rect()), 50); // loading text
    EXPECT_EQ(picture.pixelColor(400, 445), QColor(QStringLiteral("#4CAF50")));
    EXPECT_GT(qGray(picture.pixel(400, 435)), 150); // outline, top edge
    EXPECT_TRUE(is_background(picture, 5, 5));
    // Below the reserved band, whose last row is 455.
    EXPECT_TRUE(is_background(picture, 400, 480));
}

TEST(SplashScreenTest, ShowsItselfAndHidesOnClickOrWhenTheWindowIsUp)
{
    {
        // No show() is called: the constructor alone must put the splash on screen.
        SplashScreen splash;
        EXPECT_TRUE(splash.isVisible());
        EXPECT_EQ(splash.pixmap().size(), QSize(800, 500));
        QTest::mouseClick(&splash, Qt::LeftButton);
        EXPECT_FALSE(splash.isVisible());
    }
    {
        SplashScreen splash;
        QWidget window;
        window.show();
        // The window is already shown when it is handed over; finishing must hide the splash and
        // leave the window up.
        splash.finish(&window);
        EXPECT_FALSE(splash.isVisible());
        EXPECT_TRUE(window.isVisible());
    }
}

} // namespace
