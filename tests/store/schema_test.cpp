#include "store/schema.h"
#include "store/schema_upgrade.h"
#include "store/sql.h"
#include "tests/support/store_fixture.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <functional>
#include <sqlite3.h>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

struct ExpectedColumn
{
    const char *name;
    const char *type;
    bool not_null = false;
    // This is the SQL text of the default and not its value, so a string keeps its quotes:
    // equipment.status expects 'Требуется' with the quotes included.
    const char *default_sql = nullptr; // as SQLite reports it, null when none
    // Set on each column of a composite key; import_journal has it on both import_id and
    // record_id.
    bool primary_key = false;
};

struct ExpectedForeignKey
{
    const char *from;
    const char *table;
    const char *to;
    const char *on_delete;
};

// The columns must stand in the order of the table itself, as they are compared position by
// position; foreign keys and UNIQUE constraints are compared as sets, so their order in these
// lists is free.
struct ExpectedTable
{
    const char *name;
    QVector<ExpectedColumn> columns;
    QVector<ExpectedForeignKey> foreign_keys;
    // Within one constraint the order of the columns counts, since they are joined with commas
    // before comparing. Primary keys and plain indexes do not belong here.
    QVector<QStringList> unique; // UNIQUE constraints, columns in order
};

// Not marked NOT NULL although it is the key: SQLite reports the notnull flag only for a declared
// NOT NULL, and an INTEGER PRIMARY KEY without one reports 0.
const ExpectedColumn id_column{"id", "INTEGER", false, nullptr, true};
const ExpectedColumn created_at{"created_at", "TIMESTAMP", false, "CURRENT_TIMESTAMP"};
const ExpectedColumn updated_at{"updated_at", "TIMESTAMP", false, "CURRENT_TIMESTAMP"};

// Turns literals into a QStringList in the given order. Decoding is UTF-8, matching how the other
// literals here are read.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list) {
        result.append(QString::fromUtf8(name));
    }
    return result;
}

// The order of the entries is checked too: it must be the order in which the tables are created.
// Within expenses, litres and odometer come after updated_at, because a column added to an
// existing table in SQLite goes to the end.
const QVector<ExpectedTable> &expected_tables()
{
    // Built on the first call and kept for the rest of the run, so callers may hold the returned
    // reference and loop over it without copying.
    static const QVector<ExpectedTable> all = {
        {"vehicles",
         {id_column,
          {"license_plate", "TEXT", true},
          {"vin", "TEXT"},
          {"brand", "TEXT", true},
          {"model", "TEXT", true},
          {"year", "INTEGER"},
          {"category", "TEXT"},
          {"engine_type", "TEXT"},
          {"engine_volume", "REAL"},
          {"engine_power", "INTEGER"},
          {"max_weight", "INTEGER"},
          {"empty_weight", "INTEGER"},
          {"color", "TEXT"},
          {"country", "TEXT"},
          {"tachograph_date", "TEXT"},
          {"osago_date", "TEXT"},
          {"inspection_date", "TEXT"},
          {"platon_device_date", "TEXT"},
          {"driver_id", "INTEGER"},
          {"current_mileage", "INTEGER", false, "0"},
          {"notes", "TEXT"},
          {"is_active", "INTEGER", false, "1"},
          created_at,
          updated_at},
         {{"driver_id", "drivers", "id", "SET NULL"}},
         {names({"license_plate"})}},
        {"drivers",
         {id_column,
          {"full_name", "TEXT", true},
          {"phone", "TEXT"},
          {"driver_license", "TEXT"},
          {"license_category", "TEXT"},
          {"license_expiry_date", "TEXT"},
          {"medical_certificate_expiry", "TEXT"},
          {"employment_date", "TEXT"},
          {"birth_date", "TEXT"},
          {"address", "TEXT"},
          {"notes", "TEXT"},
          {"is_active", "INTEGER", false, "1"},
          created_at,
          updated_at},
         {},
         {}},
        {"driver_vehicle_assignment",
         {id_column,
          {"driver_id", "INTEGER", true},
          {"vehicle_id", "INTEGER", true},
          {"assignment_date", "TEXT", true},
          {"unassignment_date", "TEXT"},
          {"notes", "TEXT"},
          created_at,
          updated_at},
         {{"driver_id", "drivers", "id", "CASCADE"}, {"vehicle_id", "vehicles", "id", "CASCADE"}},
         {names({"driver_id", "vehicle_id", "assignment_date"})}},
        {"incomes",
         {id_column,
          {"date", "TEXT", true},
          {"income_type", "TEXT", true},
          {"category", "TEXT"},
          {"vehicle_id", "INTEGER"},
          {"amount", "REAL", true},
          {"description", "TEXT"},
          created_at,
          updated_at},
         {{"vehicle_id", "vehicles", "id", "SET NULL"}},
         {}},
        {"expenses",
         {id_column,
          {"date", "TEXT", true},
          {"category", "TEXT", true},
          {"vehicle_id", "INTEGER"},
          {"amount", "REAL", true},
          {"description", "TEXT"},
          created_at,
          updated_at,
          // Added by upgrade step 3.
          {"litres", "REAL"},
          {"odometer", "INTEGER"}},
         {{"vehicle_id", "vehicles", "id", "SET NULL"}},
         {}},
        {"taxes",
         {id_column,
          {"date", "TEXT", true},
          {"tax_type", "TEXT", true},
          {"amount", "REAL", true},
          {"description", "TEXT"},
          created_at,
          updated_at},
         {},
         {}},
        {"maintenance",
         {id_column,
          {"date", "TEXT", true},
          {"vehicle_id", "INTEGER", true},
          {"mileage", "INTEGER"},
          {"work_type", "TEXT", true},
          {"executor", "TEXT"},
          {"work_cost", "REAL", false, "0"},
          {"parts_cost", "REAL", false, "0"},
          {"notes", "TEXT"},
          created_at,
          updated_at},
         {{"vehicle_id", "vehicles", "id", "CASCADE"}},
         {}},
        {"oil_changes",
         {id_column,
          {"date", "TEXT", true},
          {"vehicle_id", "INTEGER", true},
          {"mileage", "INTEGER", true},
          {"next_change_km", "INTEGER", true},
          {"executor", "TEXT"},
          {"notes", "TEXT"},
          created_at,
          updated_at},
         {{"vehicle_id", "vehicles", "id", "CASCADE"}},
         {}},
        {"equipment",
         {id_column,
          {"item_name", "TEXT", true},
          {"vehicle_id", "INTEGER"},
          {"status", "TEXT", false, "'Требуется'"},
          {"priority", "INTEGER", false, "3"},
          {"price", "REAL"},
          {"notes", "TEXT"},
          created_at,
          updated_at},
         {{"vehicle_id", "vehicles", "id", "SET NULL"}},
         {}},
        {"calendar_notes", {id_column, {"date", "TEXT", true}, {"note", "TEXT", true}, created_at, updated_at}, {}, {}},
        {"company_info",
         {id_column,
          {"full_name", "TEXT"},
          {"short_name", "TEXT"},
          {"legal_address", "TEXT"},
          {"actual_address", "TEXT"},
          {"postal_address", "TEXT"},
          {"ogrn", "TEXT"},
          {"inn", "TEXT"},
          {"kpp", "TEXT"},
          {"okato", "TEXT"},
          {"okved", "TEXT"},
          {"bank_account", "TEXT"},
          {"director", "TEXT"},
          {"chief_accountant", "TEXT"},
          {"phone", "TEXT"},
          {"email", "TEXT"},
          {"website", "TEXT"},
          created_at,
          updated_at},
         {},
         {}},
        {"settings", {{"key", "TEXT", false, nullptr, true}, {"value", "TEXT"}, updated_at}, {}, {}},
        {"infrastructure_categories",
         {id_column,
          {"category_type", "TEXT", true},
          {"name", "TEXT", true},
          {"is_active", "INTEGER", false, "1"},
          created_at,
          updated_at},
         {},
         {names({"category_type", "name"})}},
        {"infrastructure_expenses",
         {id_column,
          {"date", "TEXT", true},
          {"category_id", "INTEGER", true},
          {"amount", "REAL", true},
          {"description", "TEXT"},
          created_at,
          updated_at},
         {{"category_id", "infrastructure_categories", "id", "CASCADE"}},
         {}},
        // Added by upgrade step 2, after the fourteen.
        {"import_journal",
         {{"import_id", "INTEGER", true, nullptr, true},
          {"table_name", "TEXT", true},
          {"record_id", "INTEGER", true, nullptr, true},
          {"file_name", "TEXT"},
          {"imported_at", "TIMESTAMP", false, "CURRENT_TIMESTAMP"}},
         {},
         {}},
        // Added by upgrade step 3.
        {"odometer_readings",
         {id_column,
          {"vehicle_id", "INTEGER", true},
          {"date", "TEXT", true},
          {"km", "INTEGER", true},
          {"source", "TEXT", true},
          {"source_id", "INTEGER"},
          created_at},
         {{"vehicle_id", "vehicles", "id", "CASCADE"}},
         {}},
    };
    return all;
}

// The default settings in the order they are inserted. The position matters beyond the order
// check: NextStartRestoresRemovedDefaultsOnly takes tax_categories by its index, 5, so an entry
// put in front of it shifts that lookup.
const QVector<std::pair<QString, QString>> &expected_settings()
{
    static const QVector<std::pair<QString, QString>> all = {
        {QStringLiteral("theme"), QStringLiteral("light")},
        {QStringLiteral("salary_percentage"), QStringLiteral("15")},
        {QStringLiteral("oil_change_interval"), QStringLiteral("38000")},
        {QStringLiteral("income_categories"), QStringLiteral("Наработка ТС,Аренда ТС,Прочие доходы")},
        {QStringLiteral("expense_categories"),
         QStringLiteral("Дизельное топливо,Автошины,Масла и жидкости,Запчасти,Шиномонтаж,Навигация,Моторист,"
                        "Автоэлектрик,Прочие расходы,Техобслуживание")},
        {QStringLiteral("tax_categories"),
         QStringLiteral("Транспортный налог,Налог на прибыль,НДС,Налог на имущество,Земельный налог,Прочие налоги")},
        {QStringLiteral("enable_notifications"), QStringLiteral("1")},
        {QStringLiteral("show_important_events_once"), QStringLiteral("0")},
    };
    return all;
}

// Builds the expected (category_type, name) pairs from three lists of 30, 21 and 30 names, 81 in
// total, in the order the ids are given out.
QVector<std::pair<QString, QString>> expected_cost_items()
{
    // The adjacent literals are joined into one string before the split, so each piece except the
    // last has to end with the separator; without it the last name of one piece and the first of
    // the next would become a single item.
    const QStringList purchase =
        QStringLiteral("Уголь|Электроды|Лопаты|Болты|Гайки|Шурупы|Гвозди|Краска|Кисти|Валики|Перчатки|"
                       "Ведра|Трос|Канат|Цемент|Песок|Щебень|Доски|Брус|Провод|Кабель|Лампочки|"
                       "Выключатели|Розетки|Трубы|Фитинги|Краны|Запчасти для оборудования|Инструменты|"
                       "Смазочные материалы")
            .split(QLatin1Char('|'));
    const QStringList salary =
        QStringLiteral("Инженер|Главный бухгалтер|Бухгалтер|Сторож|Разнорабочий|Уборщик|Электрик|Сантехник|"
                       "Сварщик|Токарь|Фрезеровщик|Механик|Начальник цеха|Мастер|Кладовщик|Грузчик|"
                       "Водитель погрузчика|Офис-менеджер|Секретарь|Кадровик|Экономист")
            .split(QLatin1Char('|'));
    const QStringList building =
        QStringLiteral("Ремонт кровли|Ремонт фасада|Ремонт стен|Ремонт полов|Отопление|Электрика|"
                       "Водоснабжение|Канализация|Вентиляция|Кондиционирование|Уборка территории|"
                       "Вывоз мусора|Охрана|Коммунальные платежи|Электроэнергия|Вода|Газ|"
                       "Интернет и связь|Канцелярия|Хозяйственные товары|Бытовая химия|"
                       "Противопожарное оборудование|Охрана труда|Спецодежда|Дератизация|Озеленение|"
                       "Уборка снега|Покраска|Побелка|Мелкий ремонт")
            .split(QLatin1Char('|'));
    // The groups go in as purchase, salary, building. The default rows are read back by id and
    // compared as a sequence, so swapping two of these loops would fail that test.
    QVector<std::pair<QString, QString>> items;
    for (const QString &name : purchase) {
        items.append({QStringLiteral("purchase"), name});
    }
    for (const QString &name : salary) {
        items.append({QStringLiteral("salary"), name});
    }
    for (const QString &name : building) {
        items.append({QStringLiteral("building"), name});
    }
    return items;
}

// A null value becomes an empty string here, so NULL and '' look the same afterwards. Checks that
// must tell them apart call isNull() on the value instead.
QString text(const QVariant &value)
{
    return value.toString();
}

// Gives the whole content for a before-and-after comparison. A file that cannot be opened yields
// an empty array, the same as a file of no bytes.
QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Replaces the content of the file, creating it if needed; an empty array leaves a file of zero
// bytes. It returns void because the ASSERT macros leave the function with a plain return, which
// also means that a failure here ends this helper and not the calling test. The QFile closes on
// return, so the bytes are written out before the caller opens the path.
void write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The extended SQLite code of the error `action` raises, 0 when it succeeds.
int sqlite_error_of(const std::function<void()> &action)
{
    // Only SQLite's own exceptions are turned into a code; another type passes through and fails
    // the calling test as an unexpected exception.
    try {
        action();
    } catch (const SQLite::Exception &error) {
        // The extended code tells one broken constraint from another. The primary code would be
        // SQLITE_CONSTRAINT for a duplicate, a dangling reference and a missing value alike.
        return error.getExtendedErrorCode();
    }
    return 0;
}

// Makes a file unwritable for the life of the object. Permission bits do not
// stop root, so the immutable flag is set as well where it can be.
class ReadOnlyFile
{
public:
    // The old permissions are read while the members are initialised, before the body changes
    // them, so the destructor has the original state to go back to.
    explicit ReadOnlyFile(const QString &path) : path_(path), saved_permissions_(QFile::permissions(path))
    {
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
#ifdef __linux__
        // For an ordinary user the permission bits are enough. Setting the flag can fail, for
        // instance on a file system without such attributes; immutable_ then stays false and
        // effective() shows that the file is still writable.
        if (geteuid() == 0) {
            immutable_ = set_immutable(true);
        }
#endif
    }

    // Undoes the steps in reverse: the immutable flag has to go first, because Linux refuses to
    // change the permissions of an immutable file. Left in place, the flag would also stop the
    // file from being deleted with its test folder.
    ~ReadOnlyFile()
    {
#ifdef __linux__
        if (immutable_) {
            set_immutable(false);
        }
#endif
        QFile::setPermissions(path_, saved_permissions_);
    }

    // A copy would restore the file when it is destroyed, while the first object still counts on
    // it being read-only.
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    // Finds out by trying: the file is opened for reading and writing and closed again without a
    // write, so its content does not change. Tests ask this first and skip themselves when the
    // protection did not take.
    bool effective() const
    {
        QFile file(path_);
        return !file.open(QIODevice::ReadWrite);
    }

private:
#ifdef __linux__
    // Sets or clears the immutable flag and returns true only if the file could be opened and both
    // ioctl calls succeeded. The descriptor is opened for reading, which suffices for these calls
    // and still works once the file is read-only.
    bool set_immutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY);
        if (fd < 0) {
            return false;
        }
        // The present flags are read first and one bit is changed in them, since FS_IOC_SETFLAGS
        // replaces the whole set and would otherwise drop attributes the file already had.
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
    // Records that this object set the flag, so the destructor clears nothing it did not set.
    bool immutable_ = false;
#endif
    QString path_;
    QFileDevice::Permissions saved_permissions_;
};

} // namespace

// Adds two shorthands to the fixture. The tests use its store through `db` and its folder through
// `home`, and query the file with rows(), scalar() and exec_sql().
class SchemaTest : public StoreFixture
{
protected:
    QString data_folder() const { return home->data_folder(); }

    // The table name is pasted into the statement because SQL parameters can stand for values but
    // not for identifiers. Callers pass names from this file.
    int count(const QString &table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
};

// The list being compared has sixteen tables: the fourteen of the first layout, then
// import_journal and odometer_readings from the later upgrade steps.
TEST_F(SchemaTest, FirstStartCreatesTheFourteenTablesInOrderAndTheImportJournal)
{
    EXPECT_TRUE(QFileInfo(db->db_path()).isFile());
    EXPECT_EQ(db->db_path(), QDir(data_folder()).filePath(QStringLiteral("trelvix_data.db")));

    QStringList expected;
    for (const ExpectedTable &table : expected_tables()) {
        expected.append(QString::fromUtf8(table.name));
    }
    QStringList actual;
    // Ordering by rowid gives the order in which the tables were created. The underscore is
    // escaped because LIKE takes a bare one as any character; the filter drops SQLite's internal
    // tables, such as sqlite_sequence.
    for (const Record &row : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                 "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"))) {
        actual.append(text(row.value(QStringLiteral("name"))));
    }
    EXPECT_EQ(actual, expected);

    // Besides the automatic indexes of the keys and UNIQUE constraints, the
    // named plain indexes of the screens' queries.
    const QStringList indexes = {
        QStringLiteral("idx_calendar_notes_date"),
        QStringLiteral("idx_driver_vehicle_assignment_driver_id"),
        QStringLiteral("idx_driver_vehicle_assignment_vehicle_id"),
        QStringLiteral("idx_expenses_category_date_vehicle_id_litres"),
        QStringLiteral("idx_expenses_date"),
        QStringLiteral("idx_expenses_date_category_amount"),
        QStringLiteral("idx_expenses_vehicle_id_date"),
        QStringLiteral("idx_incomes_date"),
        QStringLiteral("idx_incomes_date_income_type_amount"),
        QStringLiteral("idx_incomes_vehicle_id_date"),
        QStringLiteral("idx_infrastructure_expenses_date"),
        QStringLiteral("idx_maintenance_date"),
        QStringLiteral("idx_maintenance_vehicle_id"),
        QStringLiteral("idx_odometer_readings_source_source_id"),
        QStringLiteral("idx_odometer_readings_vehicle_id_date_id_km"),
        QStringLiteral("idx_oil_changes_vehicle_id_date"),
        QStringLiteral("idx_taxes_date"),
    };
    QStringList actual_indexes;
    // SQLite stores no SQL for the indexes it makes itself for keys and UNIQUE constraints, so
    // this condition leaves the ones made by CREATE INDEX. Sorting by name is why the expected
    // list is alphabetical.
    for (const Record &row : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                 "AND sql IS NOT NULL ORDER BY name"))) {
        actual_indexes.append(text(row.value(QStringLiteral("name"))));
    }
    EXPECT_EQ(actual_indexes, indexes);
    // The names alone would not show what an index covers, so one stored statement is checked in
    // full, including the order of its columns.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'idx_incomes_vehicle_id_date'")),
              QVariant(QStringLiteral("CREATE INDEX idx_incomes_vehicle_id_date ON incomes (vehicle_id, date)")));
}

// The pattern of every upgrade test: a file laid out as the version before
// (schema::create_layout), holding rows, is opened by the store and leaves
// at the current version with its rows.
TEST_F(SchemaTest, AFileWithoutAVersionIsUpgradedToTheCurrentOneAndKeepsItsRows)
{
    // A folder of its own keeps this file apart from the one the fixture's store has open; the
    // file name must be the one the store looks for.
    const QString folder = QDir(home->path()).filePath(QStringLiteral("older"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("trelvix_data.db"));
    {
        // The inner block closes this connection before the store opens the file, so the upgrade
        // meets no open handle or unfinished statement.
        SQLite::Database file(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        schema::create_layout(file, 0);
        file.exec("INSERT INTO incomes (date, income_type, amount) VALUES ('2024-03-01', 'Наработка ТС', 100)");
        // The upgrade creates an index of this same name. A plain CREATE INDEX would fail on it,
        // so this row of the setup checks that an existing one is accepted.
        file.exec("CREATE INDEX idx_incomes_date ON incomes (date)"); // one already there
    }

    // The upgrade takes place in this constructor; what follows only looks at its outcome.
    DatabaseManager upgraded(folder);

    SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(schema::file_version(file), schema::current_version());
    // The named indexes come from two lists, and their sizes must add up to the count in the file.
    // A duplicate or a forgotten index changes the sum.
    EXPECT_EQ(file.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL").getInt(),
              schema::indexes().size() + schema::odometer_reading_indexes().size());
    EXPECT_EQ(upgraded.get_incomes().size(), 1);
    EXPECT_EQ(file.execAndGet("PRAGMA integrity_check").getString(), "ok");

    // The layout of a new file and of an upgraded one are the same.
    const QString layout_sql = QStringLiteral("SELECT type || ' ' || name || ' ' || IFNULL(sql, '') FROM sqlite_master "
                                              "WHERE name NOT LIKE 'sqlite%' ORDER BY type, name");
    QStringList upgraded_layout;
    SQLite::Statement upgraded_rows(file, layout_sql.toStdString());
    while (upgraded_rows.executeStep()) {
        upgraded_layout.append(QString::fromStdString(upgraded_rows.getColumn(0).getString()));
    }
    QStringList new_layout;
    // These rows come from the fixture's database, which was created new at the current version.
    // The single column is named after a long expression, so it is taken by position.
    for (const Record &row : rows(layout_sql)) {
        new_layout.append(row.first().toString());
    }
    EXPECT_EQ(upgraded_layout, new_layout);
}

// Version 2 adds the import journal; a file of version 1 gets it, empty, and
// keeps its rows; an import then works on it.
TEST_F(SchemaTest, AFileOfVersionOneGetsTheImportJournal)
{
    // As in the test above, the old file gets its own folder, and its connection is closed before
    // the store starts.
    const QString folder = QDir(home->path()).filePath(QStringLiteral("version1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("trelvix_data.db"));
    {
        SQLite::Database file(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        schema::create_layout(file, 1);
        file.exec("INSERT INTO taxes (date, tax_type, amount) VALUES ('2024-03-01', 'НДС', 100)");
        // Makes sure the starting point really lacks the table; if the version 1 layout already
        // had it, the rest of the test would prove nothing about the upgrade.
        ASSERT_EQ(file.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name = 'import_journal'").getInt(), 0);
    }

    DatabaseManager upgraded(folder);

    {
        // Looks at the file before anything is imported. The block closes this reader again ahead
        // of the import below, which writes to the same file.
        SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
        EXPECT_EQ(schema::file_version(file), schema::current_version());
        EXPECT_EQ(file.execAndGet("SELECT COUNT(*) FROM import_journal").getInt(), 0);
    }
    EXPECT_EQ(upgraded.get_taxes().size(), 1);
    // With an empty journal there is no last import, and the count is 0 rather than an error.
    EXPECT_EQ(upgraded.count_last_import(), 0);
    // One tax row for a table that already holds one from before the upgrade. After the import the
    // journal must count 1, the new row, and not 2.
    ImportBatch batch{QStringLiteral("taxes"),
                      QStringLiteral("t.csv"),
                      {{{QStringLiteral("date"), QStringLiteral("2024-03-02")},
                        {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                        {QStringLiteral("amount"), 5.0}}},
                      {}};
    // Comparing with a filled optional also fails when the import returns no value, so a refused
    // batch cannot pass as one of zero rows.
    EXPECT_EQ(upgraded.import_records(batch), std::optional<int>(1));
    EXPECT_EQ(upgraded.count_last_import(), 1);
}

// Version 3 adds the odometer readings and the litres of a fill-up; the
// mileages a file of version 2 holds become its first readings.
TEST_F(SchemaTest, AFileOfVersionTwoGetsTheReadingsOfItsMileages)
{
    // The setup covers each source of a reading once, together with values that must not become
    // one: a mileage of 0 and a mileage of NULL.
    const QString folder = QDir(home->path()).filePath(QStringLiteral("version2"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("trelvix_data.db"));
    {
        SQLite::Database file(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        schema::create_layout(file, 2);
        ASSERT_EQ(file.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name = 'odometer_readings'").getInt(), 0);
        // Vehicle 1 gives a reading of 150000 km dated 2024-05-20, the day part of its updated_at.
        // Vehicle 2 stands at 0, which counts as no known mileage and gives none.
        file.exec("INSERT INTO vehicles (id, license_plate, brand, model, current_mileage, updated_at) VALUES "
                  "(1, 'А123ВС77', 'KAMAZ', '5490', 150000, '2024-05-20 10:00:00'), "
                  "(2, 'В456ОР77', 'MAN', 'TGX', 0, '2024-05-20 10:00:00')");
        // The second row has no mileage, so of these two only the one with 120000 km turns into a
        // reading.
        file.exec("INSERT INTO maintenance (vehicle_id, date, mileage, work_type) VALUES "
                  "(1, '2024-03-01', 120000, 'ТО-1'), (1, '2024-03-05', NULL, 'Мойка')");
        file.exec("INSERT INTO oil_changes (vehicle_id, date, mileage, next_change_km) VALUES "
                  "(1, '2024-04-01', 130000, 38000)");
        // An expense from before the litres column existed, needed to see what the added column
        // holds for old rows.
        file.exec("INSERT INTO expenses (date, category, vehicle_id, amount) VALUES "
                  "('2024-04-02', 'Дизельное топливо', 1, 5000)");
    }

    DatabaseManager upgraded(folder);

    SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(schema::file_version(file), schema::current_version());
    QStringList readings;
    // Each reading is folded into one string of date, km and source, so the comparison covers the
    // values and the order of the list in one go.
    for (const Record &row : upgraded.get_odometer_readings(1)) {
        readings.append(QStringList{row.value(QStringLiteral("date")).toString(),
                                    row.value(QStringLiteral("km")).toString(),
                                    row.value(QStringLiteral("source")).toString()}
                            .join(QLatin1Char(' ')));
    }
    // Three readings come out of the four rows stored for vehicle 1 that could carry a mileage:
    // the maintenance of March, the oil change of April and the vehicle's own figure, ordered by
    // date.
    EXPECT_EQ(readings, QStringList({QStringLiteral("2024-03-01 120000 maintenance"),
                                     QStringLiteral("2024-04-01 130000 oil_change"),
                                     QStringLiteral("2024-05-20 150000 vehicle")}));
    EXPECT_TRUE(upgraded.get_odometer_readings(2).isEmpty());
    const RecordList expenses = upgraded.get_expenses();
    ASSERT_EQ(expenses.size(), 1);
    // The key is checked separately because looking up a missing key also gives a null value;
    // isNull() alone would pass if the column were not there at all.
    EXPECT_TRUE(expenses.first().contains(QStringLiteral("litres")));
    EXPECT_TRUE(expenses.first().value(QStringLiteral("litres")).isNull());
    EXPECT_EQ(file.execAndGet("PRAGMA integrity_check").getString(), "ok");
}

TEST_F(SchemaTest, ANewFileIsAtTheCurrentVersionAndASecondStartKeepsIt)
{
    // The version is kept in SQLite's user_version, a number in the file header that is 0 until
    // something sets it.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), schema::current_version());
    EXPECT_GE(schema::current_version(), 1);
    // The list must have no gap and no repeat: the step at index 0 is version 1, the one at index
    // 1 is version 2. A step inserted in the middle or numbered out of turn fails here.
    for (int i = 0; i < schema::upgrade_steps().size(); ++i) {
        EXPECT_EQ(schema::upgrade_steps()[i].version, i + 1) << "steps are numbered 1, 2, 3 … in order";
    }
}

TEST_F(SchemaTest, AFileOfANewerVersionIsRefusedAndLeftAsItWas)
{
    exec_sql(QStringLiteral("PRAGMA user_version = %1").arg(schema::current_version() + 1));
    exec_sql(QStringLiteral("DELETE FROM settings WHERE key = 'theme'")); // a start would put it back
    const QString path = db->db_path();
    // Closes the store so that the bytes read next are the final state of the file, with no
    // connection left to change them.
    db.reset();
    const QByteArray before = file_bytes(path);

    // Written out instead of EXPECT_THROW because the message matters. SQLite::Exception is itself
    // a std::runtime_error, so the type would not tell a refusal from an ordinary database error.
    // ADD_FAILURE does not end the test, and the bytes are compared either way.
    try {
        DatabaseManager store(data_folder());
        ADD_FAILURE() << "the newer file was opened";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), schema::newer_version_reason());
    }
    EXPECT_EQ(file_bytes(path), before);
}

TEST_F(SchemaTest, AnotherProgramsFileIsRefusedAndLeftAsItWasWhileAnEmptyFileBecomesADatabase)
{
    const QString folder = QDir(home->path()).filePath(QStringLiteral("foreign"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("trelvix_data.db"));
    {
        // This file has user_version 0, the same as a store file from before versions were kept.
        // The version alone therefore cannot tell them apart; the tables inside have to.
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("CREATE TABLE contacts (id INTEGER PRIMARY KEY, name TEXT)");
        other.exec("INSERT INTO contacts (name) VALUES ('Иванов')");
    }
    const QByteArray before = file_bytes(path);
    EXPECT_THROW(DatabaseManager store(folder), std::runtime_error);
    EXPECT_EQ(file_bytes(path), before);

    // A file of zero bytes is a valid empty database to SQLite. It holds nobody's data, so the
    // store may fill it, and the default theme shows that it did.
    write_file(path, QByteArray());
    DatabaseManager fresh(folder);
    EXPECT_EQ(fresh.get_setting(QStringLiteral("theme")), OptionalText(QStringLiteral("light")));
}

// Goes through the expected tables and asks SQLite for the columns, foreign keys and UNIQUE
// constraints of each. The traces name the table and column in a failure message, as the checks
// themselves are the same for all.
TEST_F(SchemaTest, ColumnsMatchTheDataModel)
{
    for (const ExpectedTable &table : expected_tables()) {
        const QString name = QString::fromUtf8(table.name);
        SCOPED_TRACE(name.toStdString());

        const RecordList columns = rows(
            QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"),
            {name});
        // Fatal on purpose: the loop indexes both lists by the same number, and with different
        // sizes it would run past the end of the shorter one.
        ASSERT_EQ(columns.size(), table.columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            const Record &actual = columns[i];
            const ExpectedColumn &want = table.columns[i];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(text(actual.value(QStringLiteral("name"))), QString::fromUtf8(want.name));
            EXPECT_EQ(text(actual.value(QStringLiteral("type"))), QString::fromUtf8(want.type));
            EXPECT_EQ(actual.value(QStringLiteral("notnull")).toInt() != 0, want.not_null);
            // No default and a default must be told apart before text() is applied, which would
            // turn a null into an empty string.
            if (want.default_sql == nullptr) {
                EXPECT_TRUE(actual.value(QStringLiteral("dflt_value")).isNull());
            } else {
                EXPECT_EQ(text(actual.value(QStringLiteral("dflt_value"))), QString::fromUtf8(want.default_sql));
            }
            // pk is the position of the column within the key, counted from 1, and 0 outside it.
            // In a composite key the second column has 2, so it is compared with 0 and not with 1.
            EXPECT_EQ(actual.value(QStringLiteral("pk")).toInt() != 0, want.primary_key);
        }

        // Each key becomes one string, such as "driver_id drivers id SET NULL". Sets are used
        // because the order in which SQLite lists foreign keys says nothing about the schema.
        QSet<QString> actual_keys;
        for (const Record &row :
             rows(QStringLiteral("SELECT \"from\", \"table\", \"to\", on_delete FROM pragma_foreign_key_list(?)"),
                  {name})) {
            actual_keys.insert(
                QStringList{text(row.value(QStringLiteral("from"))), text(row.value(QStringLiteral("table"))),
                            text(row.value(QStringLiteral("to"))), text(row.value(QStringLiteral("on_delete")))}
                    .join(QLatin1Char(' ')));
        }
        QSet<QString> expected_keys;
        for (const ExpectedForeignKey &key : table.foreign_keys) {
            expected_keys.insert(names({key.from, key.table, key.to, key.on_delete}).join(QLatin1Char(' ')));
        }
        EXPECT_EQ(actual_keys, expected_keys);

        QSet<QString> actual_unique;
        // Origin 'u' marks the indexes that stand behind a UNIQUE constraint; those from CREATE
        // INDEX have 'c' and those of primary keys 'pk', and both are left out.
        for (const Record &index :
             rows(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'u'"), {name})) {
            // The columns are read in index order, giving for example
            // "driver_id,vehicle_id,assignment_date". The automatic names of these indexes carry
            // no meaning, so the columns identify the constraint.
            QStringList index_columns;
            for (const Record &column : rows(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                                             {index.value(QStringLiteral("name"))})) {
                index_columns.append(text(column.value(QStringLiteral("name"))));
            }
            actual_unique.insert(index_columns.join(QLatin1Char(',')));
        }
        QSet<QString> expected_unique;
        for (const QStringList &columns_of_key : table.unique) {
            expected_unique.insert(columns_of_key.join(QLatin1Char(',')));
        }
        EXPECT_EQ(actual_unique, expected_unique);
    }
}

TEST_F(SchemaTest, FirstStartWritesTheDefaultRows)
{
    QVector<std::pair<QString, QString>> settings;
    // The key of settings is text, so the hidden rowid is what shows the order of insertion.
    for (const Record &row : rows(QStringLiteral("SELECT key, value, updated_at FROM settings ORDER BY rowid"))) {
        settings.append({text(row.value(QStringLiteral("key"))), text(row.value(QStringLiteral("value")))});
        EXPECT_FALSE(row.value(QStringLiteral("updated_at")).isNull());
    }
    EXPECT_EQ(settings, expected_settings());

    QVector<std::pair<QString, QString>> items;
    for (const Record &row :
         rows(QStringLiteral("SELECT category_type, name, is_active FROM infrastructure_categories ORDER BY id"))) {
        items.append({text(row.value(QStringLiteral("category_type"))), text(row.value(QStringLiteral("name")))});
        EXPECT_EQ(row.value(QStringLiteral("is_active")), QVariant(1LL));
    }
    // Checked ahead of the lists because a wrong number is easier to read in a failure than two
    // long sequences. 81 is 30 purchase, 21 salary and 30 building items.
    EXPECT_EQ(items.size(), 81);
    EXPECT_EQ(items, expected_cost_items());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_categories WHERE category_type = 'salary'")),
              QVariant(21LL));

    // Two tables have default rows; each of the others must be empty, including the journal and
    // the readings that the later steps add.
    for (const ExpectedTable &table : expected_tables()) {
        const QString name = QString::fromUtf8(table.name);
        if (name != QLatin1String("settings") && name != QLatin1String("infrastructure_categories")) {
            EXPECT_EQ(count(name), 0) << name.toStdString();
        }
    }
}

TEST_F(SchemaTest, SecondStartAddsNothingAndLeavesTheFileAlone)
{
    // Two changes a user could make, one to a setting and one to a category. A start that wrote
    // its defaults over existing rows would undo them and change the bytes.
    db->set_setting(QStringLiteral("theme"), QStringLiteral("dark"));
    exec_sql(QStringLiteral("UPDATE infrastructure_categories SET is_active = 0 WHERE name = 'Уголь'"));
    const QByteArray before = file_bytes(db->db_path());

    // Opened beside the fixture's store on the same file, which plays the part of a second start.
    DatabaseManager again(data_folder());

    EXPECT_EQ(file_bytes(db->db_path()), before);
    EXPECT_EQ(count(QStringLiteral("settings")), 8);
    EXPECT_EQ(count(QStringLiteral("infrastructure_categories")), 81);
    EXPECT_EQ(again.get_setting(QStringLiteral("theme")), OptionalText(QStringLiteral("dark")));
    // The switched-off category keeps its 0: its row still exists, so it does not count as a
    // missing default.
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM infrastructure_categories WHERE name = 'Уголь'")),
              QVariant(0LL));
}

TEST_F(SchemaTest, NextStartRestoresRemovedDefaultsOnly)
{
    // A changed value stands next to the removed rows, so the test shows both sides: missing keys
    // come back, existing ones keep what they hold.
    db->set_setting(QStringLiteral("salary_percentage"), QStringLiteral("20"));
    exec_sql(QStringLiteral("DELETE FROM settings WHERE key IN ('theme', 'tax_categories')"));
    exec_sql(QStringLiteral("DELETE FROM infrastructure_categories WHERE name = 'Экономист'"));
    // Taken after the deletion. The removed item is the last of the salary group and the building
    // items have higher ids, so this maximum is above the gap it left.
    const qint64 last_id = scalar(QStringLiteral("SELECT MAX(id) FROM infrastructure_categories")).toLongLong();

    DatabaseManager again(data_folder());

    EXPECT_EQ(again.get_setting(QStringLiteral("theme")), OptionalText(QStringLiteral("light")));
    // Index 5 of the expected settings is tax_categories, the second key removed above.
    EXPECT_EQ(again.get_setting(QStringLiteral("tax_categories")), OptionalText(expected_settings()[5].second));
    EXPECT_EQ(again.get_setting(QStringLiteral("salary_percentage")), OptionalText(QStringLiteral("20")));
    EXPECT_EQ(count(QStringLiteral("settings")), 8);

    const RecordList restored = rows(
        QStringLiteral("SELECT id, category_type, is_active FROM infrastructure_categories WHERE name = 'Экономист'"));
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(text(restored[0].value(QStringLiteral("category_type"))), QStringLiteral("salary"));
    EXPECT_EQ(restored[0].value(QStringLiteral("is_active")), QVariant(1LL));
    // The restored item is a new row with a new id at the end; it does not move back into the gap,
    // so nothing may rely on a default item keeping its id.
    EXPECT_GT(restored[0].value(QStringLiteral("id")).toLongLong(), last_id);
    EXPECT_EQ(count(QStringLiteral("infrastructure_categories")), 81);
}

// Separates three results: the fallback when the row is missing, no value when it is missing and
// no fallback is given, and the stored value whenever there is a row.
TEST_F(SchemaTest, GetSettingFallsBackOnlyForAMissingRow)
{
    EXPECT_EQ(db->get_setting(QStringLiteral("no_such_key"), QStringLiteral("fallback")),
              OptionalText(QStringLiteral("fallback")));
    EXPECT_EQ(db->get_setting(QStringLiteral("no_such_key")), std::nullopt);
    EXPECT_EQ(db->get_setting(QStringLiteral("oil_change_interval"), QStringLiteral("1")),
              OptionalText(QStringLiteral("38000")));

    // A row that exists with NULL gives no value even though a fallback is passed. The fallback
    // answers for a missing key, not for an empty one.
    exec_sql(QStringLiteral("UPDATE settings SET value = NULL WHERE key = 'theme'"));
    EXPECT_EQ(db->get_setting(QStringLiteral("theme"), QStringLiteral("light")), std::nullopt);
}

TEST_F(SchemaTest, SetSettingReplacesWithUtcStampAndAddsNewKeys)
{
    // An old stamp makes the check below mean something: if replacing the value left updated_at
    // alone, it would be off by years.
    exec_sql(QStringLiteral("UPDATE settings SET updated_at = '2000-01-01 00:00:00' WHERE key = 'theme'"));

    db->set_setting(QStringLiteral("theme"), QStringLiteral("dark"));
    db->set_setting(QStringLiteral("new_key"), QStringLiteral("значение"));

    EXPECT_EQ(db->get_setting(QStringLiteral("theme")), OptionalText(QStringLiteral("dark")));
    EXPECT_EQ(db->get_setting(QStringLiteral("new_key")), OptionalText(QStringLiteral("значение")));
    // Eight defaults plus new_key make nine; writing theme must replace its row and not add a
    // tenth.
    EXPECT_EQ(count(QStringLiteral("settings")), 9);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM settings WHERE key = 'theme'")), QVariant(1LL));
    for (const QString &key : {QStringLiteral("theme"), QStringLiteral("new_key")}) {
        // The pinned local clock must not leak in: the stamp is the database's UTC now.
        const double seconds_off =
            scalar(QStringLiteral("SELECT abs(julianday(updated_at) - julianday(CURRENT_TIMESTAMP)) * 86400 "
                                  "FROM settings WHERE key = ?"),
                   {key})
                .toDouble();
        // julianday counts days, and 86400 turns the difference into seconds. Five seconds leave
        // room for a slow run, while a local time only one hour from UTC would be off by 3600.
        EXPECT_LT(seconds_off, 5.0) << key.toStdString();
        // The form YYYY-MM-DD HH:MM:SS has 19 characters; fractions of a second or a zone suffix
        // would make it longer.
        EXPECT_EQ(text(scalar(QStringLiteral("SELECT updated_at FROM settings WHERE key = ?"), {key})).size(), 19);
    }
}

TEST_F(SchemaTest, ConstraintsRejectDuplicatesAndDanglingReferences)
{
    // The vehicle and the driver are the first rows of empty tables and so get id 1, which the
    // assignments below refer to.
    exec_sql(QStringLiteral("INSERT INTO vehicles (license_plate, brand, model) VALUES ('А123ВС77', 'КАМАЗ', '5490')"));
    exec_sql(QStringLiteral("INSERT INTO drivers (full_name) VALUES ('Иванов Иван')"));
    exec_sql(QStringLiteral("INSERT INTO driver_vehicle_assignment (driver_id, vehicle_id, assignment_date) "
                            "VALUES (1, 1, '2024-01-10')"));

    // Carries one statement that must fail, the table whose row count must not change, and the
    // extended code that names the broken constraint.
    struct Case
    {
        const char *what;
        QString sql_text;
        QString table;
        int error;
    };
    // Each statement breaks one rule and satisfies the others, so the code is unambiguous. The
    // duplicate plate comes with another brand and model, and the dangling references use a new
    // day and the id 99, which does not exist. SQLite checks foreign keys only on connections
    // where they are switched on, so these cases also show that the store does that.
    const QVector<Case> cases = {
        {"duplicate plate",
         QStringLiteral("INSERT INTO vehicles (license_plate, brand, model) VALUES ('А123ВС77', 'МАЗ', '6430')"),
         QStringLiteral("vehicles"), SQLITE_CONSTRAINT_UNIQUE},
        {"duplicate assignment",
         QStringLiteral("INSERT INTO driver_vehicle_assignment (driver_id, vehicle_id, assignment_date) "
                        "VALUES (1, 1, '2024-01-10')"),
         QStringLiteral("driver_vehicle_assignment"), SQLITE_CONSTRAINT_UNIQUE},
        {"assignment without a driver",
         QStringLiteral("INSERT INTO driver_vehicle_assignment (driver_id, vehicle_id, assignment_date) "
                        "VALUES (99, 1, '2024-01-11')"),
         QStringLiteral("driver_vehicle_assignment"), SQLITE_CONSTRAINT_FOREIGNKEY},
        {"assignment without a vehicle",
         QStringLiteral("INSERT INTO driver_vehicle_assignment (driver_id, vehicle_id, assignment_date) "
                        "VALUES (1, 99, '2024-01-11')"),
         QStringLiteral("driver_vehicle_assignment"), SQLITE_CONSTRAINT_FOREIGNKEY},
        {"missing required brand", QStringLiteral("INSERT INTO vehicles (license_plate, model) VALUES ('В1', 'М')"),
         QStringLiteral("vehicles"), SQLITE_CONSTRAINT_NOTNULL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = count(c.table);
        // The code and the row count are both checked: the statement must fail for the expected
        // reason and leave no row behind.
        EXPECT_EQ(sqlite_error_of([&] { exec_sql(c.sql_text); }), c.error);
        EXPECT_EQ(count(c.table), before);
    }

    // The same driver, vehicle and day once more is fine once the first is gone.
    exec_sql(QStringLiteral("DELETE FROM driver_vehicle_assignment"));
    // Index 1 is the duplicate assignment. The same text now succeeds, which shows that the
    // earlier row caused the error and not the statement.
    EXPECT_EQ(sqlite_error_of([&] { exec_sql(cases[1].sql_text); }), 0);
}

TEST_F(SchemaTest, IdsOfDeletedRowsAreNeverReused)
{
    // Foreign keys off on this connection: the test is about the ids alone.
    SQLite::Database raw(db->db_path().toStdString(), SQLite::OPEN_READWRITE);
    raw.exec("PRAGMA foreign_keys = OFF");

    for (const ExpectedTable &table : expected_tables()) {
        // Skips the tables whose key is not a single id, settings and import_journal, as SQLite
        // hands out no ids there.
        if (QString::fromUtf8(table.columns.first().name) != QLatin1String("id")) {
            continue;
        }
        const QString name = QString::fromUtf8(table.name);
        SCOPED_TRACE(name.toStdString());

        // Inserts a row with just the columns that need a value and returns its id. The id is not
        // marked NOT NULL in the expected columns, so it is left out and SQLite assigns it. Since
        // n goes into each value, the rows differ and satisfy the UNIQUE constraints; a vehicle_id
        // of n may point nowhere, which is why foreign keys are off.
        auto insert = [&](int n) {
            Record values;
            for (const ExpectedColumn &column : table.columns) {
                if (!column.not_null) {
                    continue;
                }
                const QString type = QString::fromUtf8(column.type);
                const QString key = QString::fromUtf8(column.name);
                if (type == QLatin1String("INTEGER")) {
                    values.insert(key, n);
                } else if (type == QLatin1String("REAL")) {
                    values.insert(key, n + 0.5);
                } else {
                    values.insert(key, QStringLiteral("значение %1").arg(n));
                }
            }
            return sql::insert_row(raw, name, values);
        };

        // The ids are compared relative to the first one, because infrastructure_categories
        // already holds its default rows and does not start at 1.
        const qint64 first = insert(1);
        const qint64 second = insert(2);
        EXPECT_EQ(second, first + 1);
        sql::execute(raw, QStringLiteral("DELETE FROM %1 WHERE id >= ?").arg(name), {first});
        // In an empty table the rows get 1 and 2, both are deleted, and the next must be 3.
        // Without AUTOINCREMENT SQLite takes the highest id present plus one and would give out 1
        // again.
        EXPECT_EQ(insert(3), second + 1);
    }
}

TEST_F(SchemaTest, ConstructionCreatesTheFourFolders)
{
    const QDir root(data_folder());
    // The order is part of the comparison: the three subfolders first, the data folder itself
    // last.
    const QStringList expected = {root.filePath(QStringLiteral("backups")), root.filePath(QStringLiteral("exports")),
                                  root.filePath(QStringLiteral("logs")), data_folder()};
    EXPECT_EQ(db->directories(), expected);
    for (const QString &path : expected) {
        EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
    }

    // Folders that already exist are no error.
    EXPECT_NO_THROW(DatabaseManager again(data_folder()));
}

TEST_F(SchemaTest, ConstructionFailsWhenTheFolderCannotBeCreated)
{
    // A path below a plain file can never be a folder, whatever rights the user has, so this fails
    // for root too, unlike a folder without write permission.
    const QString blocker = QDir(home->path()).filePath(QStringLiteral("plain_file"));
    write_file(blocker, QByteArrayLiteral("not a folder"));

    EXPECT_ANY_THROW(DatabaseManager store(QDir(blocker).filePath(QStringLiteral("Трелвикс"))));
    // The failed start must not have replaced the file to make room for its folder.
    EXPECT_EQ(file_bytes(blocker), QByteArrayLiteral("not a folder"));
}

TEST_F(SchemaTest, ConstructionOnAFileThatIsNoDatabaseFailsAndKeepsTheFile)
{
    const QString folder = QDir(home->path()).filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("trelvix_data.db"));
    QByteArray garbage;
    // The text is repeated until it is far longer than the 100-byte header of a database file, so
    // SQLite rejects it for its content and does not take it for an empty or cut-off file.
    for (int i = 0; i < 200; ++i) {
        garbage += "Это не база данных, а просто текст. ";
    }
    write_file(path, garbage);

    // The error here comes from SQLite, which cannot read the file, and is expected as its own
    // type; the newer and the foreign file are readable databases that are refused with a runtime
    // error.
    EXPECT_THROW(DatabaseManager store(folder), SQLite::Exception);
    EXPECT_EQ(file_bytes(path), garbage);
    // A rollback journal left beside the file would mean that a write had been started on it.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
}

TEST_F(SchemaTest, ReadOnlyUpToDateFileOpensForReadingOnly)
{
    const QString path = db->db_path();
    // The store has to be closed before the file is protected, otherwise its connection would keep
    // the write access it already has.
    db.reset();
    const QByteArray before = file_bytes(path);

    // Declared before the store below, so it is destroyed after it, and the file becomes writable
    // again on every way out, including the skip and a failed assertion.
    ReadOnlyFile read_only(path);
    if (!read_only.effective()) {
        GTEST_SKIP() << "cannot make the database file read-only here";
    }

    // A pointer, because an object declared inside ASSERT_NO_THROW would be gone at the end of
    // that statement, and the store is needed afterwards.
    std::unique_ptr<DatabaseManager> store;
    ASSERT_NO_THROW(store = std::make_unique<DatabaseManager>(data_folder()));
    EXPECT_EQ(store->get_setting(QStringLiteral("theme")), OptionalText(QStringLiteral("light")));

    const int error = sqlite_error_of([&] { store->set_setting(QStringLiteral("theme"), QStringLiteral("dark")); });
    // The low byte of an extended code is its primary code. SQLite has several read-only variants,
    // and which one appears depends on how the file is protected, so they are reduced to
    // SQLITE_READONLY.
    EXPECT_EQ(error & 0xff, SQLITE_READONLY);
    EXPECT_EQ(store->get_setting(QStringLiteral("theme")), OptionalText(QStringLiteral("light")));
    // Closed first, so that the comparison also covers whatever closing the store might write.
    store.reset();
    EXPECT_EQ(file_bytes(path), before);
}
