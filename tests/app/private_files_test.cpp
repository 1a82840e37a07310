/*
 * Checks that folders and files written by the program carry modes 0700 and 0600 even under the
 * umask of an ordinary session. The first test runs the real program twice in a temporary home and
 * loosens the modes between the runs. The second writes a workbook and a PDF within the test
 * process. Both set umask 022 first, which child processes inherit.
 */
#include "store/database_manager.h"
#include "store/private_files.h"
#include "tests/support/program_process.h"
#include "tests/support/temp_home.h"
#include "tools/core/excel_exporter.h"
#include "views/page_painter.h"
#include "views/print_document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

// Uses lstat(), so a symbolic link would be judged itself and not its target. The mask drops the
// file type and keeps the special bits: 0100600 becomes 0600. If the call fails, for example on an
// empty path, the test is marked as failed and 0 is returned.
mode_t mode_of(const QString &path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// Returns void because ASSERT_EQ needs that; a failure leaves this helper, not the test that
// called it.
void set_mode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// The umask of a usual desktop session, for the life of the object.
class UsualUmask
{
public:
    // umask() returns the mask it replaces. Under 022 a file asked for as 0666 comes out as 0644
    // and a folder asked for as 0777 as 0755, which others can read.
    UsualUmask() : saved_(::umask(022)) {}
    ~UsualUmask() { ::umask(saved_); }
    UsualUmask(const UsualUmask &) = delete;
    UsualUmask &operator=(const UsualUmask &) = delete;

private:
    mode_t saved_;
};

QString read_text(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The program started under umask 022 makes its folders 0700 and its files
// 0600; a second start tightens what was opened up in between and says so.
TEST(PrivateFilesTest, TheDataFolderAndItsFilesAreTheOwnersAloneUnderAUsualUmask)
{
    const UsualUmask umask;
    QTemporaryDir home;
    const QString folder = QDir(home.path()).filePath(QStringLiteral("Documents/Трелвикс"));
    const QString backups = QDir(folder).filePath(QStringLiteral("backups"));
    const QString log = QDir(folder).filePath(QStringLiteral("logs/trelvix.log"));
    const QString database = QDir(folder).filePath(QStringLiteral("trelvix_data.db"));
    const auto first_backup = [&backups] {
        const QStringList names = QDir(backups).entryList({QStringLiteral("trelvix_auto_*.db")}, QDir::Files);
        return names.isEmpty() ? QString() : QDir(backups).filePath(names.first());
    };
    // Until `ready` (the program at work), then ended as a logout ends it.
    const auto run_until = [&](const std::function<bool()> &ready) {
        ProgramProcess program(home.path());
        // Also stops when the program has ended, so an early exit fails at the next line with the
        // program's output and does not use up the whole wait.
        ASSERT_TRUE(ProgramProcess::wait_until([&] { return !program.running() || ready(); }));
        ASSERT_TRUE(program.running()) << program.output().toStdString();
        program.process().terminate();
        ASSERT_TRUE(program.process().waitForFinished(20000));
    };
    // The five are what is opened up below: two folders and three files. The logs folder keeps its
    // 0700 and does not count.
    const QString tightened = QStringLiteral("Доступ других пользователей к данным программы закрыт: 5");
    const auto expect_private = [&] {
        for (const QString &path : {folder, backups, QDir(folder).filePath(QStringLiteral("logs"))}) {
            EXPECT_EQ(mode_of(path), 0700u) << path.toStdString();
        }
        for (const QString &path : {database, log, first_backup()}) {
            EXPECT_EQ(mode_of(path), 0600u) << path.toStdString();
        }
    };
    // The backup is waited for because expect_private() needs one to look at. The macro is needed
    // as well: an ASSERT inside the lambda ends only the lambda.
    ASSERT_NO_FATAL_FAILURE(run_until([&] { return !first_backup().isEmpty(); }));
    expect_private();

    // Opened up by hand or by another program between two starts.
    for (const QString &path : {folder, backups}) {
        set_mode(path, 0755);
    }
    for (const QString &path : {database, log, first_backup()}) {
        set_mode(path, 0644);
    }
    ASSERT_NO_FATAL_FAILURE(run_until([&] { return read_text(log).contains(tightened); }));
    expect_private();
}

// The workbooks and PDF documents the program writes are the owner's alone.
TEST(PrivateFilesTest, ExportsAndDocumentsAreWrittenForTheOwnerAlone)
{
    const UsualUmask umask;
    const TempHome home;
    // Called before the store is opened, so the data folder and the database are already created
    // under it.
    PrivateFiles::use_private_modes();
    DatabaseManager db;
    const QString exports = QDir(home.data_folder()).filePath(QStringLiteral("exports"));
    // Made with plain QDir and still expected to be 0700 below, so the mode has to hold for the
    // whole process and not just for the program's own writers.
    ASSERT_TRUE(QDir().mkpath(exports));
    const QString workbook = QDir(exports).filePath(QStringLiteral("данные.xlsx"));
    ExcelExporter(db).export_to(workbook);
    PrintDocument document(QStringLiteral("Список"));
    PrintTable table;
    table.headers = QStringList{QStringLiteral("Описание")};
    table.rows.append({PrintCell{QStringLiteral("Строка"), Qt::AlignLeft, {}, {}, false}});
    document.add_table(table);
    const QString pdf = QDir(exports).filePath(QStringLiteral("список.pdf"));
    PagePainter::write_pdf(document, pdf);
    for (const QString &path : {home.data_folder(), exports}) {
        EXPECT_EQ(mode_of(path), 0700u) << path.toStdString();
    }
    for (const QString &path : {db.db_path(), workbook, pdf}) {
        EXPECT_EQ(mode_of(path), 0600u) << path.toStdString();
    }
}

} // namespace
