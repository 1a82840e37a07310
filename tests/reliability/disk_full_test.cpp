/*
 * Limits the size a file may reach, to stand in for a full disk, and checks that a failed write,
 * index upgrade or import leaves the database byte for byte as it was. FileSizeLimit works for as
 * long as its object lives, so the blocks around it decide which calls run short of room. The two
 * upgrade tests first turn the fixture's database into an older one, then open a second
 * DatabaseManager on the same folder under the limit.
 */
#include "store/import_batch.h"
#include "store/schema.h"
#include "store/schema_upgrade.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/log_capture.h"
#include "tests/support/store_fixture.h"

#include <SQLiteCpp/Exception.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/resource.h>
#include <vector>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray read_all(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using DiskFullTest = StoreFixture;

TEST_F(DiskFullTest, WriteThatDoesNotFitFailsWithAMessageAndLosesNothing)
{
    const qint64 vehicle_id = db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                                               {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                               {QStringLiteral("model"), QStringLiteral("5490")}});
    for (int i = 0; i < 50; ++i) {
        db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("vehicle_id"), vehicle_id},
                        {QStringLiteral("amount"), 100.0 + i}});
    }
    // U+0416 takes two bytes in UTF-8, so this text needs about 400,000 bytes, far more than the
    // free space within the existing pages.
    const QString big(200000, QChar(0x0416));

    struct Case
    {
        const char *name;
        rlim_t limit;
    };
    const qint64 size = QFileInfo(db->db_path()).size();
    // A limit equal to the present size still lets existing pages be rewritten, but no page can be
    // added. With 0 no file can take a single byte, so the journal that comes before a change
    // cannot be written either.
    const std::vector<Case> cases = {
        {"the database cannot grow", static_cast<rlim_t>(size)},
        {"no room for the journal", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case and compared after the limit is lifted: a failed insert must be
        // rolled back in full, not just hidden from queries.
        const QByteArray before = read_all(db->db_path());
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.active());
            try {
                db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-16")},
                                {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                                {QStringLiteral("amount"), 1.0},
                                {QStringLiteral("description"), big}});
                ADD_FAILURE() << "the write succeeded";
            } catch (const SQLite::Exception &error) {
                // A write past the limit fails with EFBIG, which SQLite reports as an I/O error; a
                // full disk (ENOSPC) reads "database or disk is full". Either way the caller is told.
                EXPECT_TRUE(error.getErrorCode() == SQLITE_IOERR || error.getErrorCode() == SQLITE_FULL)
                    << error.what();
                EXPECT_GT(std::strlen(error.what()), 0U);
            }
            // Reads go on while the disk is full.
            EXPECT_EQ(db->get_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 100).size(), 50);
        }
        EXPECT_EQ(read_all(db->db_path()), before);
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(), 50);
    }
    // With room again the same write goes through.
    EXPECT_NO_THROW(db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-16")},
                                    {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                                    {QStringLiteral("amount"), 1.0},
                                    {QStringLiteral("description"), big}}));
    // 50 rows from the setup and this one; the two failed attempts left none behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(), 51);
}

TEST_F(DiskFullTest, AStartThatCannotAddTheIndexesGoesOnWithoutThemAndTheNextStartAddsThem)
{
    // A file from before the indexes, with enough rows that an index takes pages of its own.
    for (int i = 0; i < 2000; ++i) {
        // Days run from 01 to 28 and start over: i = 0 gives 01, i = 27 gives 28, i = 28 gives 01
        // again. The padding to two digits keeps the dates in ISO form.
        exec_sql(QStringLiteral("INSERT INTO incomes (date, income_type, amount) VALUES (?, 'Наработка ТС', ?)"),
                 {QStringLiteral("2024-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), 100.0 + i});
    }
    for (const schema::Index &index : schema::indexes()) {
        exec_sql(QStringLiteral("DROP INDEX ") + index.name);
    }
    exec_sql(QStringLiteral("PRAGMA user_version = 0"));
    // Dropped indexes leave free pages inside the file, and new indexes could be built there
    // without growing it. VACUUM rewrites the file without them, so under the limit below an index
    // has no room.
    exec_sql(QStringLiteral("VACUUM"));
    const QString folder = QFileInfo(db->db_path()).absolutePath();
    const QString path = db->db_path();
    const QByteArray before = read_all(path);

    {
        const LogCapture log;
        FileSizeLimit limit(static_cast<rlim_t>(before.size()));
        ASSERT_TRUE(limit.active());
        std::unique_ptr<DatabaseManager> store;
        ASSERT_NO_THROW(store = std::make_unique<DatabaseManager>(folder));
        // The row limit of 5000 is above the 2000 rows stored, so a missing row would show in the
        // count.
        EXPECT_EQ(store->get_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 5000).size(), 2000);
        EXPECT_TRUE(log.contains(QStringLiteral("init_database"))) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(read_all(path), before);

    // Opened after the block above has lifted the limit, so this start can finish the upgrade.
    DatabaseManager with_room(folder);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), schema::current_version());
    // SQLite stores a NULL sql for the indexes it makes itself for UNIQUE and PRIMARY KEY
    // constraints; the condition leaves just those created by a statement.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")).toInt(),
        schema::indexes().size() + schema::odometer_reading_indexes().size());
}

// The import journal comes with an upgrade step a full disk can leave for a
// later start: the import says so in Russian and stores nothing.
TEST_F(DiskFullTest, AnImportWithoutTheJournalAStartCouldNotAddSaysWhy)
{
    exec_sql(QStringLiteral("DROP TABLE import_journal"));
    exec_sql(QStringLiteral("PRAGMA user_version = 1"));
    // As with the indexes, the dropped table's pages must leave the file, or the journal could be
    // created again without growing it.
    exec_sql(QStringLiteral("VACUUM"));
    const QString folder = QFileInfo(db->db_path()).absolutePath();
    const QString path = db->db_path();
    const QByteArray before = read_all(path);

    // Unlike in the other tests, this limit lasts to the end, so the import also runs under it.
    FileSizeLimit limit(static_cast<rlim_t>(before.size()));
    ASSERT_TRUE(limit.active());
    std::unique_ptr<DatabaseManager> store;
    ASSERT_NO_THROW(store = std::make_unique<DatabaseManager>(folder));
    // Without the journal table the count is 0, not an exception.
    EXPECT_EQ(store->count_last_import(), 0);
    const ImportBatch batch{QStringLiteral("taxes"),
                            QStringLiteral("t.csv"),
                            {{{QStringLiteral("date"), QStringLiteral("2024-03-02")},
                              {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                              {QStringLiteral("amount"), 5.0}}},
                            {}};
    try {
        store->import_records(batch);
        ADD_FAILURE() << "the import went on without its journal";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what())
                        .startsWith(QStringLiteral("файл данных не обновлён до текущей версии: при запуске диск был "
                                                   "занят, заполнен или доступен только для чтения")))
            << error.what();
    }
    // Neither the start nor the refused import may have changed the file, so the tax row is not
    // stored either.
    EXPECT_EQ(read_all(path), before);
}

} // namespace
