#include "tests/support/store_fixture.h"
#include "tools/core/auto_backup.h"
#include "tools/core/database_backup.h"
#include "tools/core/database_restore.h"
#include "tools/core/file_digest.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

class RestoreDigestTest : public StoreFixture
{
protected:
    QString backups() const { return QDir(home->data_folder()).filePath(QStringLiteral("backups")); }

    // Overwrites the vehicles' page in place; the file keeps its attributes.
    static void damage(const QString &path)
    {
        qint64 page = 0;
        qint64 page_size = 0;
        {
            SQLite::Database copy(path.toStdString(), SQLite::OPEN_READONLY);
            page = copy.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'vehicles'").getInt64();
            page_size = copy.execAndGet("PRAGMA page_size").getInt64();
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((page - 1) * page_size));
        file.write(QByteArray(static_cast<int>(page_size), '\x7f'));
    }

    static std::string refusal(const QString &path)
    {
        try {
            const DatabaseRestore checked(path);
        } catch (const std::runtime_error &error) {
            return error.what();
        }
        return {};
    }
};

// The daily copy and a backup made from the menu ("Создать резервную
// копию"), each checked as it is written, carry the digest of their bytes; a
// change after that sends the file to the check of every page, which refuses
// a damaged one. What selects the check is the digest alone.
TEST_F(RestoreDigestTest, AChangedCopyIsCheckedPageByPageAndRefused)
{
    db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                     {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                     {QStringLiteral("model"), QStringLiteral("5490")}});
    const std::optional<QString> daily = AutoBackup::run(db->db_path(), backups());
    ASSERT_TRUE(daily);
    const QString manual = DatabaseBackup::create(db->db_path(), backups());
    for (const QString &copy : {*daily, manual}) {
        SCOPED_TRACE(copy.toStdString());
        const QByteArray digest = FileDigest::recorded(copy);
        ASSERT_EQ(digest.size(), 64);
        EXPECT_EQ(digest, FileDigest::of(copy));
        EXPECT_EQ(refusal(copy), "");

        damage(copy);
        EXPECT_EQ(FileDigest::recorded(copy), digest);
        EXPECT_FALSE(FileDigest::still_matches(copy));
        EXPECT_NE(refusal(copy).find("файл поврежден"), std::string::npos) << refusal(copy);

        // The damaged bytes' own digest recorded: trusted without the page check.
        ASSERT_TRUE(FileDigest::record(copy, FileDigest::of(copy)));
        EXPECT_EQ(refusal(copy), "");
    }
}

// A backup from the menu of a damaged database is still made, byte for byte,
// but carries no digest: its restore checks every page and refuses it.
TEST_F(RestoreDigestTest, ABackupOfADamagedDatabaseIsMadeWithoutADigest)
{
    db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                     {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                     {QStringLiteral("model"), QStringLiteral("5490")}});
    const QString live = db->db_path();
    db.reset();
    damage(live);
    const QString copy = DatabaseBackup::create(live, backups());
    QFile original(live);
    QFile made(copy);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), original.readAll());
    EXPECT_TRUE(FileDigest::recorded(copy).isEmpty());
    EXPECT_NE(refusal(copy).find("файл поврежден"), std::string::npos) << refusal(copy);
}

} // namespace
