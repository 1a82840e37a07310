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

#include <functional>
#include <string>
#include <vector>

namespace {

// Fills the store's database until the integrity check has real work, then lets the tests damage
// copies of it, so the store's own file stays sound. An empty answer from the check means no
// problem was found; both a reported problem and an SQLite error come back as text.
class IntegrityCheckTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // The incomes inserted below refer to vehicle 1, so a vehicle is added first.
        db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                         {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                         {QStringLiteral("model"), QStringLiteral("5490")}});
        // Rows enough in the indexes that the check takes a while, and a file
        // large enough that it is shared out.
        exec_sql(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
            "INSERT INTO incomes (date, income_type, vehicle_id, amount) "
            "SELECT printf('20%02d-%02d-%02d', i % 20, i % 12 + 1, i % 28 + 1), 'Наработка ТС', 1, i FROM n"));
        // 9000 notes of 4000 random bytes add about 36 million bytes to the file.
        exec_sql(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) "
                           "INSERT INTO calendar_notes (date, note) SELECT '2024-01-01', randomblob(4000) FROM n"));
        // Below this size the file would not be shared out, and the tests would pass without
        // trying the threads.
        ASSERT_GT(QFileInfo(db->db_path()).size(), IntegrityCheck::smallest_shared_bytes);
    }

    // A copy of the data file, in WAL mode when asked.
    QString copy_of_data(const char *name, bool wal) const
    {
        const QString path = QDir(home->path()).filePath(QString::fromUtf8(name) + QStringLiteral(".db"));
        // QFile::copy does not overwrite, and the tests ask for the same name more than once.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(db->db_path(), path));
        if (wal) {
            // WAL mode is recorded in the file itself, so it outlasts this connection, which
            // closes at the end of the block.
            SQLite::Database file(path.toStdString(), SQLite::OPEN_READWRITE);
            file.exec("PRAGMA journal_mode = WAL");
        }
        return path;
    }

    // The check's answer, or SQLite's error for a file it cannot read.
    static QString outcome_of(const QString &path, const BackupWriter::Progress &progress = {},
                              IntegrityCheck::Depth depth = IntegrityCheck::Depth::full)
    {
        SQLite::Database held(path.toStdString(), SQLite::OPEN_READONLY);
        // A plain BEGIN takes no lock yet. The read that follows starts the transaction, and the
        // check then runs while this connection holds its view of the file.
        held.exec("BEGIN");
        try {
            // Inside the try because a damaged file can already fail at this first read.
            held.execAndGet("SELECT COUNT(*) FROM sqlite_master");
            return IntegrityCheck::first_problem(path, held, progress, depth);
        } catch (const SQLite::Exception &error) {
            return QStringLiteral("error: ") + QString::fromUtf8(error.what());
        }
    }
};

TEST_F(IntegrityCheckTest, EveryKindOfDamageIsFoundSharedOutOrInOneCheck)
{
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL, one check" : "rollback journal, shared out");
        // The sound copy is the control: a check that complained about everything would pass the
        // damage cases below.
        EXPECT_EQ(outcome_of(copy_of_data("sound", wal)), QString());

        // An index built on another column under the program's definition:
        // every page sound, the index disagreeing with its table.
        const QString stray = copy_of_data("stray_index", false);
        put_stray_index(stray);
        // The damage goes in before the change of mode, so both rounds check the same kind of
        // damage. The unnamed connection closes at the end of its statement, before the check
        // opens the file.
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
                // Closed again before the bytes are overwritten; the two numbers are kept outside
                // the block for that.
                SQLite::Database file(damaged.toStdString(), SQLite::OPEN_READONLY);
                // dbstat has a row for each page of a b-tree. Skipping 200 in page order takes the
                // 201st leaf, well past the root.
                page = file.execAndGet("SELECT pageno FROM dbstat WHERE name = 'incomes' AND pagetype = 'leaf' "
                                       "ORDER BY pageno LIMIT 1 OFFSET 200")
                           .getInt64();
                page_size = file.execAndGet("PRAGMA page_size").getInt64();
            }
            QFile file(damaged);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Pages are numbered from 1: with pages of 4096 bytes, page 5 starts at byte 16384.
            ASSERT_TRUE(file.seek((page - 1) * page_size));
            // Exactly one page is written, so the file keeps its length and the neighbouring pages
            // their bytes.
            file.write(QByteArray(static_cast<int>(page_size), '\x7f'));
        }
        if (wal) {
            SQLite::Database file(damaged.toStdString(), SQLite::OPEN_READWRITE);
            file.exec("PRAGMA journal_mode = WAL");
        }
        // The wording is left open, since the damage may come back as a finding or as an SQLite
        // error.
        EXPECT_FALSE(outcome_of(damaged).isEmpty());
    }
}

// The quick check shared out finds what SQLite's own quick check of the
// whole file finds: damage inside a table, and what only the count of every
// page shows (a free list of another length than the header says, a page in
// no b-tree, a page both free and in use).
TEST_F(IntegrityCheckTest, TheQuickCheckSharedOutFindsWhatSqlitesQuickCheckFinds)
{
    // Free pages to damage the free list with.
    exec_sql(QStringLiteral("DELETE FROM calendar_notes WHERE id % 3 = 0"));
    // The name is the trace text and also marks the sound case in the last expectation. The damage
    // gets the copy open for writing, and a connection to look up page numbers with.
    struct Case
    {
        const char *name;
        std::function<void(QFile &file, qint64 page_size, SQLite::Database &copy)> damage;
    };
    // SQLite stores these numbers with the highest byte first: 258 becomes 00 00 01 02.
    const auto big_endian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i) {
            bytes[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
        }
        return bytes;
    };
    // The casts to quint8 keep a byte above 0x7f from turning negative and spilling into the
    // higher bits. Reading moves the file's position, so the cases seek again before they write.
    const auto read_number = [](QFile &file, qint64 at) {
        file.seek(at);
        const QByteArray b = file.read(4);
        return (quint32(quint8(b[0])) << 24) | (quint32(quint8(b[1])) << 16) | (quint32(quint8(b[2])) << 8) |
               quint32(quint8(b[3]));
    };
    const std::vector<Case> cases = {
        {"sound",
         [](QFile &, qint64, SQLite::Database &) {
         }},
        {"a leaf of the incomes overwritten",
         [](QFile &file, qint64 page_size, SQLite::Database &copy) {
             const qint64 page = copy.execAndGet("SELECT pageno FROM dbstat WHERE name = 'incomes' AND pagetype = "
                                                 "'leaf' ORDER BY pageno LIMIT 1 OFFSET 200")
                                     .getInt64();
             file.seek((page - 1) * page_size);
             file.write(QByteArray(static_cast<int>(page_size), '\x7f'));
         }},
        {"the free list's length in the header one too many",
         [&](QFile &file, qint64, SQLite::Database &) {
             // With 1000 free pages the header now says 1001, while the list itself is untouched.
             const quint32 count = read_number(file, 36);
             file.seek(36);
             file.write(big_endian(count + 1));
         }},
        {"a free page taken off the free list: in no b-tree",
         [&](QFile &file, qint64 page_size, SQLite::Database &) {
             // The header holds the number of the first trunk page of the free list. A trunk page
             // has the next trunk's number in its first four bytes, its count of leaves in the
             // next four, and the leaves' page numbers from byte 8.
             const quint32 trunk = read_number(file, 32);
             const quint32 count = read_number(file, 36);
             const quint32 leaves = read_number(file, (trunk - 1) * page_size + 4);
             // The count is unsigned: one less than 0 would wrap round to 4294967295.
             ASSERT_GT(leaves, 0U);
             file.seek((trunk - 1) * page_size + 4);
             // The last leaf's number drops out of the count. The header's total goes down by one
             // as well, so the two still agree and only the page that belongs nowhere is left to
             // find.
             file.write(big_endian(leaves - 1));
             file.seek(36);
             file.write(big_endian(count - 1));
         }},
        {"a page of the incomes also on the free list",
         [&](QFile &file, qint64 page_size, SQLite::Database &copy) {
             const qint64 page = copy.execAndGet("SELECT pageno FROM dbstat WHERE name = 'incomes' AND pagetype = "
                                                 "'leaf' ORDER BY pageno LIMIT 1 OFFSET 100")
                                     .getInt64();
             const quint32 trunk = read_number(file, 32);
             // Overwrites the first leaf's number with a page the incomes still use. No count
             // changes, so the lengths give nothing away.
             file.seek((trunk - 1) * page_size + 8);
             file.write(big_endian(static_cast<quint32>(page)));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so damage does not add up from one to the next.
        const QString path = copy_of_data("quick", false);
        {
            // The connection and the file both close at the end of this block, so every damaged
            // byte is written before the checks open the copy.
            SQLite::Database copy(path.toStdString(), SQLite::OPEN_READONLY);
            const qint64 page_size = copy.execAndGet("PRAGMA page_size").getInt64();
            // The cases on the free list need a trunk page with leaves; the deleted notes provide
            // them.
            ASSERT_GT(copy.execAndGet("PRAGMA freelist_count").getInt64(), 10);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            c.damage(file, page_size, copy);
        }
        std::string sqlite_says;
        // SQLite may report damage as a row or throw; either text differs from "ok".
        try {
            SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
            sqlite_says = file.execAndGet("PRAGMA quick_check").getString();
        } catch (const SQLite::Exception &error) {
            sqlite_says = error.what();
        }
        const QString found = outcome_of(path, {}, IntegrityCheck::Depth::quick);
        // Only the verdicts are compared, as the wording may differ. The next line also holds each
        // case to its name, so damage that had no effect fails the test even when both checks
        // agree.
        EXPECT_EQ(found.isEmpty(), sqlite_says == "ok") << found.toStdString() << " / " << sqlite_says;
        EXPECT_EQ(found.isEmpty(), std::string(c.name) == "sound") << found.toStdString();
    }
}

TEST_F(IntegrityCheckTest, AStopEndsTheCheckAtOnce)
{
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL, one check" : "rollback journal, shared out");
        const QString path = copy_of_data("sound", wal);
        SQLite::Database held(path.toStdString(), SQLite::OPEN_READONLY);
        held.exec("BEGIN");
        // This read starts the transaction that the check must leave usable.
        held.execAndGet("SELECT COUNT(*) FROM sqlite_master");
        int asked = 0;
        // The callback refuses the first time it is asked, and the refusal has to reach the caller
        // as an exception.
        EXPECT_THROW(IntegrityCheck::first_problem(path, held,
                                                   [&asked](int) {
                                                       ++asked;
                                                       return false;
                                                   }),
                     BackupWriter::Stopped);
        // Once refused, the callback is not asked again, not even when the check is shared out.
        EXPECT_EQ(asked, 1);
        // The held connection goes on: the copy would read from it.
        EXPECT_EQ(held.execAndGet("SELECT COUNT(*) FROM incomes").getInt(), 50000);
    }
}

} // namespace
