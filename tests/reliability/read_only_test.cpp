/*
 * Runs the store against a database it may read but not write, and checks that it opens, answers
 * reads, and fails each write with SQLite's own message. The fixture fills the file with full
 * rights, the test narrows the modes, and a second DatabaseManager then works on the same file
 * inside an UnprivilegedScope. Snapshots taken before and after that scope must be equal, so a
 * write that half succeeds also shows.
 */
#include "store/schema.h"
#include "tests/reliability/file_snapshot.h"
#include "tests/reliability/store_writes.h"
#include "tests/support/store_fixture.h"
#include "tests/support/unprivileged_scope.h"

#include <SQLiteCpp/Exception.h>

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace {

// A failed ASSERT leaves only this helper, not its caller, so the caller runs on with the old
// mode.
void set_mode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// A database the program may read but not write: the file itself read-only,
// or the folder, where SQLite keeps its journal, read-only.
class ReadOnlyStoreTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        std::tie(vehicle_id, driver_id) = add_rows_for_writes(*db);
        db->set_setting(QStringLiteral("theme"), QStringLiteral("dark"));
        // The unprivileged user must reach the folder.
        set_mode(home->path(), 0755);
        set_mode(QFileInfo(home->data_folder()).path(), 0755);
    }

    // The test may leave by a failed ASSERT or a skip with the narrowed modes still set, so they
    // are put back here, before the base class tears down.
    void TearDown() override
    {
        set_mode(home->data_folder(), 0755);
        set_mode(db->db_path(), 0644);
        StoreFixture::TearDown();
    }

    struct Case
    {
        const char *name;
        mode_t file_mode;
        mode_t folder_mode;
        const char *error;
    };

    // Both cases give the same text. In the second the file's own mode admits writing, but SQLite
    // cannot create its journal in the folder and so treats the database as read-only.
    static std::vector<Case> cases()
    {
        return {
            {"read-only file in a writable folder", 0444, 0777, "attempt to write a readonly database"},
            {"writable file in a read-only folder", 0666, 0555, "attempt to write a readonly database"},
        };
    }

    qint64 vehicle_id = 0;
    qint64 driver_id = 0;
};

TEST_F(ReadOnlyStoreTest, ReadsWorkAndEveryWriteFailsWithAMessageLeavingTheFileAsItWas)
{
    // A file from before the indexes: the start would add them, but cannot.
    for (const schema::Index &index : schema::indexes()) {
        exec_sql(QStringLiteral("DROP INDEX ") + index.name);
    }
    exec_sql(QStringLiteral("PRAGMA user_version = 0"));
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        // Done before the scope below, since the unprivileged user does not own the file and could
        // not change its mode.
        set_mode(db->db_path(), c.file_mode);
        set_mode(home->data_folder(), c.folder_mode);
        ASSERT_TRUE(FileSnapshot::age(db->db_path()));
        const FileSnapshot before = FileSnapshot::of(db->db_path());
        {
            UnprivilegedScope unprivileged;
            if (!unprivileged.active()) {
                GTEST_SKIP() << unprivileged.why().toStdString();
            }
            // Checks the one thing each case locks, the file for 0444 and the folder otherwise, so
            // that the writes below cannot fail for some unrelated reason.
            ASSERT_FALSE(UnprivilegedScope::can_write(c.file_mode == 0444 ? db->db_path() : home->data_folder()));

            // The program's start opens it: nothing is missing, nothing is written.
            std::unique_ptr<DatabaseManager> store;
            ASSERT_NO_THROW(store = std::make_unique<DatabaseManager>());
            EXPECT_EQ(store->get_all_vehicles().size(), 1);
            EXPECT_EQ(store->get_incomes().size(), 1);
            EXPECT_EQ(store->get_equipment().size(), 1);
            EXPECT_EQ(store->get_calendar_notes(QStringLiteral("2024-03-15")).size(), 1);
            EXPECT_EQ(store->get_setting(QStringLiteral("theme")), OptionalText(QStringLiteral("dark")));
            EXPECT_NO_THROW(store->get_dashboard_stats(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")));

            for (const StoreWrite &write : every_kind_of_write(vehicle_id, driver_id)) {
                SCOPED_TRACE(write.name);
                try {
                    write.run(*store);
                    ADD_FAILURE() << "the write succeeded";
                } catch (const SQLite::Exception &error) {
                    EXPECT_STREQ(error.what(), c.error);
                }
            }
            // The store goes on: reads still work after the failed writes.
            EXPECT_EQ(store->get_all_vehicles().size(), 1);
        }
        EXPECT_EQ(FileSnapshot::of(db->db_path()), before);
        EXPECT_FALSE(QFileInfo::exists(db->db_path() + QStringLiteral("-journal")));
        set_mode(home->data_folder(), 0755);
    }
}

} // namespace
