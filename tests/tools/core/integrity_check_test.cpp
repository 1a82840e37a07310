// The integrity check shared out over threads finds what SQLite's own check
// finds, and a stop ends it; the one check of a file in WAL mode alike.

#include "tests/support/damaged_files.h"
#include "tests/support/store_fixture.h"
#include "tools/core/backup_writer.h"
#include "tools/core/integrity_check.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

namespace {

class IntegrityCheckTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                         {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                         {QStringLiteral("model"), QStringLiteral("5490")}});
        // Rows enough in the indexes that the check takes a while, and a file
        // large enough that it is shared out.
        exec_sql(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
            "INSERT INTO incomes (date, income_type, vehicle_id, amount) "
            "SELECT printf('20%02d-%02d-%02d', i % 20, i % 12 + 1, i % 28 + 1), 'Наработка ТС', 1, i FROM n"));
        exec_sql(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) "
                           "INSERT INTO calendar_notes (date, note) SELECT '2024-01-01', randomblob(4000) FROM n"));
        ASSERT_GT(QFileInfo(db->db_path()).size(), IntegrityCheck::smallest_shared_bytes);
    }

    // A copy of the data file, in WAL mode when asked.
    QString copy_of_data(const char *name, bool wal) const
    {
        const QString path = QDir(home->path()).filePath(QString::fromUtf8(name) + QStringLiteral(".db"));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(db->db_path(), path));
        if (wal) {
            SQLite::Database file(path.toStdString(), SQLite::OPEN_READWRITE);
            file.exec("PRAGMA journal_mode = WAL");
        }
        return path;
    }

    // The check's answer, or SQLite's error for a file it cannot read.
    static QString outcome_of(const QString &path, const BackupWriter::Progress &progress = {})
    {
        SQLite::Database held(path.toStdString(), SQLite::OPEN_READONLY);
        held.exec("BEGIN");
        try {
            held.execAndGet("SELECT COUNT(*) FROM sqlite_master");
            return IntegrityCheck::first_problem(path, held, progress);
        } catch (const SQLite::Exception &error) {
            return QStringLiteral("error: ") + QString::fromUtf8(error.what());
        }
    }
};

TEST_F(IntegrityCheckTest, EveryKindOfDamageIsFoundSharedOutOrInOneCheck)
{
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL, one check" : "rollback journal, shared out");
        EXPECT_EQ(outcome_of(copy_of_data("sound", wal)), QString());

        // An index built on another column under the program's definition:
        // every page sound, the index disagreeing with its table.
        const QString stray = copy_of_data("stray_index", false);
        put_stray_index(stray);
        if (wal) {
            SQLite::Database(stray.toStdString(), SQLite::OPEN_READWRITE).exec("PRAGMA journal_mode = WAL");
        }
        EXPECT_TRUE(outcome_of(stray).contains(QStringLiteral("idx_incomes_date"))) << outcome_of(stray).toStdString();

        // A leaf page deep inside the incomes overwritten.
        const QString damaged = copy_of_data("damaged", false);
        {
            qint64 page = 0;
            qint64 page_size = 0;
            {
                SQLite::Database file(damaged.toStdString(), SQLite::OPEN_READONLY);
                page = file.execAndGet("SELECT pageno FROM dbstat WHERE name = 'incomes' AND pagetype = 'leaf' "
                                       "ORDER BY pageno LIMIT 1 OFFSET 200")
                           .getInt64();
                page_size = file.execAndGet("PRAGMA page_size").getInt64();
            }
            QFile file(damaged);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek((page - 1) * page_size));
            file.write(QByteArray(static_cast<int>(page_size), '\x7f'));
        }
        if (wal) {
            SQLite::Database file(damaged.toStdString(), SQLite::OPEN_READWRITE);
            file.exec("PRAGMA journal_mode = WAL");
        }
        EXPECT_FALSE(outcome_of(damaged).isEmpty());
    }
}

TEST_F(IntegrityCheckTest, AStopEndsTheCheckAtOnce)
{
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL, one check" : "rollback journal, shared out");
        const QString path = copy_of_data("sound", wal);
        SQLite::Database held(path.toStdString(), SQLite::OPEN_READONLY);
        held.exec("BEGIN");
        held.execAndGet("SELECT COUNT(*) FROM sqlite_master");
        int asked = 0;
        EXPECT_THROW(IntegrityCheck::first_problem(path, held,
                                                   [&asked](int) {
                                                       ++asked;
                                                       return false;
                                                   }),
                     BackupWriter::Stopped);
        EXPECT_EQ(asked, 1);
        // The held connection goes on: the copy would read from it.
        EXPECT_EQ(held.execAndGet("SELECT COUNT(*) FROM incomes").getInt(), 50000);
    }
}

} // namespace
