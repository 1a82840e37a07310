#include "domain/clock.h"
#include "domain/import_kind.h"
#include "domain/import_values.h"
#include "store/import_overtaken_error.h"
#include "store/record_key_hash.h"
#include "tests/support/store_fixture.h"
#include "tests/support/temp_home.h"
#include "tools/core/import_checker.h"
#include "tools/core/import_keys.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace {

class ImportStoreTest : public StoreFixture
{
protected:
    qint64 add_vehicle_row(const QString &plate)
    {
        db->add_vehicle({{QStringLiteral("license_plate"), plate},
                         {QStringLiteral("brand"), QStringLiteral("КамАЗ")},
                         {QStringLiteral("model"), QStringLiteral("5490")}});
        return db->get_all_vehicles().first().value(QStringLiteral("id")).toLongLong();
    }

    // The day wraps after 28, so the date exists in any month: 0 gives 2026-01-01, 27 gives
    // 2026-01-28 and 28 starts again at 2026-01-01.
    static Record income(int day, double amount)
    {
        return {{QStringLiteral("date"), QStringLiteral("2026-01-%1").arg(day % 28 + 1, 2, 10, QLatin1Char('0'))},
                {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                {QStringLiteral("amount"), amount},
                {QStringLiteral("description"), QString()}};
    }
};

TEST_F(ImportStoreTest, ACancelPartWayStoresNothing)
{
    ImportBatch batch{QStringLiteral("incomes"), QStringLiteral("big.csv"), {}, {}};
    for (int i = 0; i < 2500; ++i) {
        batch.rows.append(income(i, 100.0 + i));
    }
    int asked = 0;
    // The callback returns true while fewer than 2000 rows are done. Two calls therefore mean that
    // the first came below 2000 and the second at 2000 or more.
    EXPECT_EQ(db->import_records(batch,
                                 [&asked](int done, int total) {
                                     ++asked;
                                     EXPECT_EQ(total, 2500);
                                     return done < 2000;
                                 }),
              std::nullopt);
    EXPECT_EQ(asked, 2);
    // Rows handled before the stop must be gone as well, and the journal with them, or a later
    // undo would act on half an import.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM import_journal")).toInt(), 0);
    EXPECT_EQ(db->count_last_import(), 0);
}

TEST_F(ImportStoreTest, NewCostItemsAreAddedWithTheirCosts)
{
    // Here -1 is a placeholder: both rows use it to point at the single new item in the batch's
    // last list. The join below finds them only if it was replaced by the stored item's id.
    const ImportBatch batch{QStringLiteral("infrastructure_expenses"),
                            QStringLiteral("infra.csv"),
                            {{{QStringLiteral("date"), QStringLiteral("2026-02-01")},
                              {QStringLiteral("category_id"), -1},
                              {QStringLiteral("amount"), 50.0}},
                             {{QStringLiteral("date"), QStringLiteral("2026-02-02")},
                              {QStringLiteral("category_id"), -1},
                              {QStringLiteral("amount"), 60.0}}},
                            {{QStringLiteral("building"), QStringLiteral("Своя статья")}}};
    EXPECT_EQ(db->import_records(batch), std::optional<int>(2));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_expenses x JOIN infrastructure_categories c "
                                    "ON c.id = x.category_id WHERE c.name = 'Своя статья' AND c.category_type = "
                                    "'building'"))
                  .toInt(),
              2);
}

// Vehicles leave as everywhere in the program: what refers to them stays.
TEST_F(ImportStoreTest, UndoOfVehiclesRemovesThemFromTheRegisterOnly)
{
    const ImportBatch batch{QStringLiteral("vehicles"),
                            QStringLiteral("ts.csv"),
                            {{{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                              {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                              {QStringLiteral("model"), QStringLiteral("5490")}}},
                            {}};
    ASSERT_EQ(db->import_records(batch), std::optional<int>(1));
    const qint64 vehicle = db->get_all_vehicles().first().value(QStringLiteral("id")).toLongLong();
    // The maintenance row must exist before the undo, so that the undo meets a vehicle something
    // refers to.
    db->add_maintenance({{QStringLiteral("date"), QStringLiteral("2026-02-01")},
                         {QStringLiteral("vehicle_id"), vehicle},
                         {QStringLiteral("work_type"), QStringLiteral("ТО-1")}});
    EXPECT_EQ(db->count_last_import(), 1);
    EXPECT_EQ(db->undo_last_import(), 1);
    EXPECT_TRUE(db->get_all_vehicles().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM maintenance")).toInt(), 1);
    EXPECT_EQ(db->count_last_import(), 0);
}

TEST_F(ImportStoreTest, OnlyTheImportTablesAreWritten)
{
    const ImportBatch batch{
        QStringLiteral("settings"), QStringLiteral("x.csv"), {{{QStringLiteral("key"), QStringLiteral("theme")}}}, {}};
    EXPECT_THROW(db->import_records(batch), std::invalid_argument);
    // import_records refuses this table, so the journal row is put in by hand to reach the undo's
    // own check of the table name.
    exec_sql(QStringLiteral("INSERT INTO import_journal (import_id, table_name, record_id) VALUES (1, 'settings', 1)"));
    EXPECT_THROW(db->undo_last_import(), std::invalid_argument);
    // This is the number of settings rows the test store starts with; a new default setting
    // changes it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM settings")).toInt(), 8);
}

} // namespace

// The duplicate check builds a row's key in the program and reads the stored
// records' keys from the engine: for the same row the two must be equal, or a
// repeated row is stored twice (or a new one skipped).
TEST_F(ImportStoreTest, TheStoredKeyIsTheKeyTheCheckBuilds)
{
    const qint64 vehicle = add_vehicle_row(QStringLiteral("А123ВС77"));
    struct Case
    {
        // As the sheet has it; read as the check reads it.
        const char *amount;
        QVariant vehicle_id;
        QVariant description;
    };
    const std::vector<Case> cases = {
        {"1 500", QVariant(), QVariant()},
        {"0,01", vehicle, QStringLiteral("рейс Москва — Тверь")},
        // Sums whose binary form falls just short of the kopeck (0.28999…, 1.14999…).
        {"0,29", QVariant(), QString()},
        {"1,15", vehicle, QVariant()},
        {"4,35", QVariant(), QStringLiteral("  с пробелами  ")},
        {"10 000 000,00", vehicle, QStringLiteral("Строка\nвторая")},
    };
    QSet<QString> built;
    RecordList stored_rows;
    for (const Case &c : cases) {
        const import_values::Reading<double> amount =
            import_values::read_amount(QString::fromUtf8(c.amount), QLatin1Char(','));
        ASSERT_TRUE(amount.value.has_value()) << c.amount;
        const Record values{{QStringLiteral("date"), QStringLiteral("2026-03-15")},
                            {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                            {QStringLiteral("amount"), *amount.value},
                            {QStringLiteral("vehicle_id"), c.vehicle_id},
                            {QStringLiteral("description"), c.description}};
        db->add_income(values);
        stored_rows.append(values);
        built.insert(ImportChecker::duplicate_key(ImportKind::incomes, values));
    }
    const ImportKindInfo &info = import_kinds::info(ImportKind::incomes);
    QStringList kopecks;
    for (const QString &column : info.duplicate_columns) {
        if (import_keys::is_kopeck_column(column)) {
            kopecks.append(column);
        }
    }
    const QString first = QStringLiteral("2026-03-01");
    const QString last = QStringLiteral("2026-03-31");
    EXPECT_EQ(db->get_record_keys(QStringLiteral("incomes"), info.duplicate_columns, kopecks, first, last), built);
    // The digests the check compares first agree too.
    QSet<quint64> digests;
    for (const QString &key : built) {
        const QByteArray text = key.toUtf8();
        digests.insert(record_key_hash(text.constData(), static_cast<std::size_t>(text.size())));
    }
    EXPECT_EQ(db->get_record_key_hashes(QStringLiteral("incomes"), info.duplicate_columns, kopecks, first, last,
                                        record_key_hash),
              digests);
    // So do those of the parts the date's index holds, read by the day.
    const ImportContext context = ImportContext::load(*db, ImportKind::incomes);
    std::vector<quint64> indexed;
    for (const Record &row : stored_rows) {
        const QByteArray text = context.digest_text(row).toUtf8();
        indexed.push_back(record_key_hash(text.constData(), static_cast<std::size_t>(text.size())));
    }
    std::vector<quint64> read =
        db->get_record_key_hashes_on(QStringLiteral("incomes"), import_keys::indexed_key_columns(ImportKind::incomes),
                                     kopecks, {QStringLiteral("2026-03-15")}, record_key_hash);
    std::sort(indexed.begin(), indexed.end());
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, indexed);
    EXPECT_EQ(db->get_record_keys_on(QStringLiteral("incomes"), info.duplicate_columns, kopecks,
                                     {QStringLiteral("2026-03-14"), QStringLiteral("2026-03-15")}),
              built);

    // A plate is the same whatever its alphabet and case (the reading takes its spaces out first).
    ImportContext vehicles = ImportContext::load(*db, ImportKind::vehicles);
    for (const char *plate : {"А123ВС77", "a123bc77", "А123вс77"}) {
        const Record row{{QStringLiteral("license_plate"), QString::fromUtf8(plate)}};
        EXPECT_TRUE(vehicles.is_stored(ImportChecker::duplicate_key(ImportKind::vehicles, row), QVariant())) << plate;
    }
    EXPECT_FALSE(
        vehicles.is_stored(ImportChecker::duplicate_key(
                               ImportKind::vehicles, {{QStringLiteral("license_plate"), QStringLiteral("А124ВС77")}}),
                           QVariant()));
}
namespace {

Record driver_row(const QString &name)
{
    return {{QStringLiteral("full_name"), name}};
}

Record vehicle_row(const QString &plate)
{
    return {{QStringLiteral("license_plate"), plate},
            {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
            {QStringLiteral("model"), QStringLiteral("5490")}};
}

// The fleet as the screens read it: who drives what, the assignments, who is
// in the registers (the stamps left out).
QStringList fleet_state(SQLite::Database &db)
{
    QStringList state;
    const std::array<const char *, 3> queries = {
        "SELECT 'vehicle ' || id || ' ' || license_plate || ' driver ' || IFNULL(driver_id, '-') || ' active ' || "
        "is_active FROM vehicles ORDER BY id",
        "SELECT 'driver ' || id || ' ' || full_name || ' active ' || is_active FROM drivers ORDER BY id",
        "SELECT 'assignment ' || id || ' ' || driver_id || '/' || vehicle_id || ' from ' || assignment_date || "
        "' to ' || IFNULL(unassignment_date, 'open') FROM driver_vehicle_assignment ORDER BY id",
    };
    for (const char *query : queries) {
        SQLite::Statement rows(db, query);
        while (rows.executeStep()) {
            state.append(QString::fromStdString(rows.getColumn(0).getString()));
        }
    }
    return state;
}

// Taking back an import of drivers or vehicles leaves the fleet as deleting
// the same records one by one does.
TEST_F(ImportStoreTest, UndoOfDriversOrVehiclesLeavesTheFleetAsTheirDeleteDoes)
{
    struct Case
    {
        const char *name;
        bool drivers;
    };
    for (const Case &c : {Case{"drivers", true}, Case{"vehicles", false}}) {
        SCOPED_TRACE(c.name);
        TempHome case_home;
        const QString folder = QDir(case_home.path()).filePath(QStringLiteral("undo"));
        DatabaseManager store(folder);
        const qint64 kept_driver = [&] {
            store.add_driver(driver_row(QStringLiteral("Сидоров Семён")));
            return store.get_all_drivers().first().value(QStringLiteral("id")).toLongLong();
        }();
        const qint64 kept_vehicle = store.add_vehicle(vehicle_row(QStringLiteral("О001ОО77")));
        const ImportBatch batch =
            c.drivers
                ? ImportBatch{QStringLiteral("drivers"),
                              QStringLiteral("drivers.csv"),
                              {driver_row(QStringLiteral("Иванов Иван")), driver_row(QStringLiteral("Петров Пётр"))},
                              {}}
                : ImportBatch{QStringLiteral("vehicles"),
                              QStringLiteral("vehicles.csv"),
                              {vehicle_row(QStringLiteral("А123ВС77")), vehicle_row(QStringLiteral("В456ОР77"))},
                              {}};
        ASSERT_EQ(store.import_records(batch), std::optional<int>(2));
        qint64 first = 0;
        qint64 second = 0;
        {
            SQLite::Database file(store.db_path().toStdString(), SQLite::OPEN_READONLY);
            first = file.execAndGet("SELECT MIN(record_id) FROM import_journal").getInt64();
            second = file.execAndGet("SELECT MAX(record_id) FROM import_journal").getInt64();
        }
        // Each imported record at work: the kept vehicle driven by an imported
        // driver, or an imported vehicle by the kept driver; the second one
        // with a closed assignment too.
        const auto assign = [&store](qint64 driver, qint64 vehicle, const char *from, const char *to) {
            Record row{{QStringLiteral("driver_id"), driver},
                       {QStringLiteral("vehicle_id"), vehicle},
                       {QStringLiteral("assignment_date"), QString::fromLatin1(from)}};
            if (to) {
                row.insert(QStringLiteral("unassignment_date"), QString::fromLatin1(to));
            }
            store.add_assignment(row);
        };
        if (c.drivers) {
            assign(first, kept_vehicle, "2026-01-10", nullptr);
            assign(second, kept_vehicle, "2025-06-01", "2025-12-31");
        } else {
            assign(kept_driver, first, "2026-01-10", nullptr);
            assign(kept_driver, second, "2025-06-01", "2025-12-31");
        }
        const QString copy_folder = QDir(case_home.path()).filePath(QStringLiteral("deleted"));
        ASSERT_TRUE(QDir().mkpath(copy_folder));
        ASSERT_TRUE(QFile::copy(store.db_path(), QDir(copy_folder).filePath(QStringLiteral("trelvix_data.db"))));

        EXPECT_EQ(store.undo_last_import(), 2);
        DatabaseManager deleted(copy_folder);
        for (const qint64 id : {first, second}) {
            if (c.drivers) {
                deleted.delete_driver(id);
            } else {
                deleted.delete_vehicle(id);
            }
        }
        SQLite::Database undone_file(store.db_path().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Database deleted_file(deleted.db_path().toStdString(), SQLite::OPEN_READONLY);
        const QStringList undone_state = fleet_state(undone_file);
        EXPECT_EQ(undone_state.join(QLatin1Char('\n')).toStdString(),
                  fleet_state(deleted_file).join(QLatin1Char('\n')).toStdString());
        // And the fleet is consistent: nobody drives a vehicle without an open assignment.
        EXPECT_EQ(undone_file
                      .execAndGet("SELECT COUNT(*) FROM vehicles v WHERE driver_id IS NOT NULL AND NOT EXISTS "
                                  "(SELECT 1 FROM driver_vehicle_assignment a WHERE a.vehicle_id = v.id AND "
                                  "a.driver_id = v.driver_id AND a.unassignment_date IS NULL)")
                      .getInt(),
                  0);
        EXPECT_EQ(
            undone_file
                .execAndGet("SELECT COUNT(*) FROM driver_vehicle_assignment a JOIN drivers d ON d.id = a.driver_id "
                            "JOIN vehicles v ON v.id = a.vehicle_id WHERE a.unassignment_date IS NULL AND "
                            "(d.is_active = 0 OR v.is_active = 0)")
                .getInt(),
            0);
        if (c.drivers) {
            EXPECT_TRUE(
                undone_state.contains(QStringLiteral("vehicle %1 О001ОО77 driver - active 1").arg(kept_vehicle)))
                << undone_state.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// A cost item the import added goes with it when nothing else uses it; the
// records changed since are named; an import whose records are all gone
// leaves the one before within reach.
TEST_F(ImportStoreTest, UndoTakesItsUnusedCostItemsNamesChangesAndReachesTheImportBefore)
{
    const auto expense = [](const char *date, qint64 item) {
        return Record{{QStringLiteral("date"), QString::fromLatin1(date)},
                      {QStringLiteral("category_id"), item},
                      {QStringLiteral("amount"), 50.0}};
    };
    const int items_before = scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_categories")).toInt();
    // Two new items: one stays in use by a cost entered by hand afterwards.
    ASSERT_EQ(db->import_records({QStringLiteral("infrastructure_expenses"),
                                  QStringLiteral("infra.csv"),
                                  {expense("2026-02-01", -1), expense("2026-02-02", -2)},
                                  {{QStringLiteral("building"), QStringLiteral("Своя статья")},
                                   {QStringLiteral("building"), QStringLiteral("Общая статья")}}}),
              std::optional<int>(2));
    const qint64 shared =
        scalar(QStringLiteral("SELECT id FROM infrastructure_categories WHERE name = 'Общая статья'")).toLongLong();
    exec_sql(
        QStringLiteral("INSERT INTO infrastructure_expenses (date, category_id, amount) VALUES ('2026-03-01', ?, 7)"),
        {shared});
    // A later import of drivers, one edited since, then all of them deleted.
    ASSERT_EQ(
        db->import_records({QStringLiteral("drivers"),
                            QStringLiteral("drivers.csv"),
                            {driver_row(QStringLiteral("Иванов Иван")), driver_row(QStringLiteral("Петров Пётр"))},
                            {}}),
        std::optional<int>(2));
    const RecordList drivers = db->get_all_drivers();
    ASSERT_EQ(drivers.size(), 2);
    EXPECT_TRUE(db->changed_since_last_import().isEmpty());
    Clock::pin(QDateTime(QDate(2030, 1, 1), QTime(10, 0)));
    ASSERT_TRUE(db->update_driver(drivers.first().value(QStringLiteral("id")).toLongLong(),
                                  {{QStringLiteral("phone"), QStringLiteral("+7 900 000-00-00")}}));
    Clock::unpin();
    EXPECT_EQ(db->changed_since_last_import(), QStringList{QStringLiteral("Иванов Иван")});
    for (const Record &driver : drivers) {
        db->delete_driver(driver.value(QStringLiteral("id")).toLongLong());
    }

    // The costs' import is the one within reach now.
    EXPECT_EQ(db->count_last_import(), 2);
    EXPECT_EQ(db->changed_since_last_import(), QStringList());
    EXPECT_EQ(db->undo_last_import(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_expenses")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_categories")).toInt(), items_before + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM infrastructure_categories WHERE id = ?"), {shared}).toString(),
              QStringLiteral("Общая статья"));
    EXPECT_EQ(db->count_last_import(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM import_journal")).toInt(), 0);
}

} // namespace

namespace {

// A file of incomes, one row a day from 2022-01-01 to 2024-02-29 (more than
// two years, more dates than one statement binds and more rows than the check
// decides at once), then the rows each case adds.
QString write_incomes_file(const QString &folder, const QStringList &extra_rows)
{
    QByteArray content("Дата;Тип дохода;Сумма;Описание\n");
    for (QDate day(2022, 1, 1); day <= QDate(2024, 2, 29); day = day.addDays(1)) {
        for (int copy = 0; copy < 6; ++copy) {
            content += QStringLiteral("%1;Наработка ТС;%2,%3;рейс\n")
                           .arg(day.toString(QStringLiteral("dd.MM.yyyy")))
                           .arg(100 + copy)
                           .arg(day.dayOfYear() % 90 + 10)
                           .toUtf8();
        }
    }
    for (const QString &row : extra_rows) {
        content += row.toUtf8() + '\n';
    }
    const QString path = QDir(folder).filePath(QStringLiteral("incomes.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        throw std::runtime_error("cannot write the test file");
    }
    return path;
}

ImportSettings incomes_settings()
{
    ImportSettings settings;
    settings.kind = ImportKind::incomes;
    settings.header_row = 1;
    settings.mapping =
        ImportChecker::suggest_mapping(ImportKind::incomes, {QStringLiteral("Дата"), QStringLiteral("Тип дохода"),
                                                             QStringLiteral("Сумма"), QStringLiteral("Описание")});
    return settings;
}

} // namespace

// The check reads the stored keys of the file's own dates, however far apart:
// a stored record is found on the first and the last day of a file of more
// than two years, and one a kopeck away, or on a day the file lacks, is not.
TEST_F(ImportStoreTest, TheDuplicateCheckFindsStoredRecordsOverTheFilesWholeSpan)
{
    const auto stored = [this](const char *date, double amount) {
        db->add_income({{QStringLiteral("date"), QString::fromLatin1(date)},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("amount"), amount},
                        {QStringLiteral("description"), QStringLiteral("сверка")}});
    };
    stored("2022-01-01", 500.25); // the file's first day
    stored("2024-02-29", 600.5);  // its last day
    stored("2023-01-15", 700.0);  // more than twelve months in
    stored("2023-06-10", 800.0);  // the file's row differs by a kopeck
    stored("2021-12-31", 900.0);  // a day only one row of the file has
    stored("2023-09-09", 900.0);  // a day the file's rows do not match

    struct Case
    {
        const char *row;
        bool duplicate;
    };
    const std::vector<Case> cases = {
        {"01.01.2022;Наработка ТС;500,25;сверка", true},  // the first day
        {"29.02.2024;Наработка ТС;600,50;сверка", true},  // the last day
        {"15.01.2023;Наработка ТС;700;сверка", true},     // more than twelve months in
        {"10.06.2023;Наработка ТС;800,01;сверка", false}, // a kopeck more
        {"31.12.2021;Наработка ТС;900;сверка", true},     // a day before the rest of the file
        {"09.09.2023;Наработка ТС;900;другое", false},    // another description
        {"01.03.2024;Наработка ТС;900;сверка", false},    // a day with nothing stored
    };
    QStringList extra;
    for (const Case &c : cases) {
        extra.append(QString::fromUtf8(c.row));
    }
    const QString path = write_incomes_file(home->path(), extra);
    const ImportSettings settings = incomes_settings();
    const ImportContext context = ImportContext::load(*db, ImportKind::incomes);
    for (const bool collect : {true, false}) {
        SCOPED_TRACE(collect ? "rows kept" : "rows marked");
        const std::optional<ImportCheck> check = ImportChecker::check_file(path, settings, context, {}, collect);
        ASSERT_TRUE(check.has_value());
        EXPECT_EQ(check->error_rows, 0);
        const int first_extra = check->file_rows - static_cast<int>(cases.size()) + 1;
        QSet<int> skipped;
        for (const SkippedRow &row : check->skipped) {
            skipped.insert(row.number);
        }
        int duplicates = 0;
        for (int index = 0; index < static_cast<int>(cases.size()); ++index) {
            EXPECT_EQ(skipped.contains(first_extra + index), cases.at(index).duplicate) << cases.at(index).row;
            duplicates += cases.at(index).duplicate ? 1 : 0;
        }
        EXPECT_EQ(check->duplicate_rows, duplicates);
        EXPECT_EQ(check->rows_to_store, check->file_rows - 1 - duplicates);
    }
}

// Only the file's dates are read: with digests that all collide, a record
// stored on a day the file lacks would make every row a candidate.
TEST_F(ImportStoreTest, TheDuplicateCheckReadsNoDateTheFileLacks)
{
    db->add_income({{QStringLiteral("date"), QStringLiteral("2023-05-20")},
                    {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                    {QStringLiteral("amount"), 10.0}});
    const RecordKeyHash colliding = [](const char *, std::size_t) -> quint64 {
        return 7;
    };
    ImportContext context = ImportContext::load(*db, ImportKind::incomes, colliding);
    QStringList dates;
    for (QDate day(2022, 1, 1); day <= QDate(2024, 2, 29); day = day.addDays(1)) {
        if (day != QDate(2023, 5, 20)) {
            dates.append(day.toString(Qt::ISODate));
        }
    }
    context.read_dates(dates);
    const Record values{{QStringLiteral("date"), QStringLiteral("2023-05-21")},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("amount"), 10.0}};
    const QString key = ImportChecker::duplicate_key(ImportKind::incomes, values);
    const QString digest = context.digest_text(values);
    EXPECT_FALSE(context.may_be_stored(digest, QStringLiteral("2023-05-21")));
    EXPECT_FALSE(context.is_stored(key, QStringLiteral("2023-05-21")));
    // Once that day is read, its digest is every key's, and only the full key tells.
    context.read_dates({QStringLiteral("2023-05-20")});
    EXPECT_TRUE(context.may_be_stored(digest, QStringLiteral("2023-05-21")));
    EXPECT_FALSE(context.is_stored(key, QStringLiteral("2023-05-21")));
}

// Rows go to the store many to a statement: every row of a batch of any size
// is stored once, in the file's order, with its journal row, and a fill-up's
// odometer reading belongs to its own row.
TEST_F(ImportStoreTest, SetWiseStoringStoresExactlyTheBatchsRows)
{
    const qint64 truck = add_vehicle_row(QStringLiteral("А123ВС77"));
    struct Case
    {
        int rows;
        bool streamed;
    };
    const std::vector<Case> cases = {{1, false}, {127, false}, {129, true}, {1001, false}, {2333, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << (c.streamed ? " rows streamed" : " rows"));
        ImportBatch batch{QStringLiteral("expenses"), QStringLiteral("fuel.csv"), {}, {}};
        for (int row = 0; row < c.rows; ++row) {
            Record values{
                {QStringLiteral("date"), QStringLiteral("2024-01-%1").arg(row % 28 + 1, 2, 10, QLatin1Char('0'))},
                {QStringLiteral("category"), QStringLiteral("Топливо")},
                {QStringLiteral("amount"), 1000.0 + row},
                {QStringLiteral("vehicle_id"), truck},
                {QStringLiteral("odometer"), 100000 + row}};
            // Some rows without a description: another set of columns between sets.
            if (row % 300 != 7) {
                values.insert(QStringLiteral("description"), QStringLiteral("заправка %1").arg(row));
            }
            batch.rows.append(values);
        }
        std::optional<int> stored;
        if (c.streamed) {
            stored = db->import_streamed(batch.table, batch.file_name, [&batch](const ImportChunkWriter &write) {
                for (int first = 0; first < batch.rows.size(); first += 500) {
                    write({batch.table, batch.file_name, batch.rows.mid(first, 500), {}});
                }
                return true;
            });
        } else {
            stored = db->import_records(batch);
        }
        ASSERT_EQ(stored, std::optional<int>(c.rows));
        const RecordList rows_stored =
            rows(QStringLiteral("SELECT e.id, e.amount, e.odometer, e.description, r.km, j.record_id FROM expenses e "
                                "LEFT JOIN odometer_readings r ON r.source = 'fuel' AND r.source_id = e.id "
                                "LEFT JOIN import_journal j ON j.table_name = 'expenses' AND j.record_id = e.id "
                                "WHERE e.amount >= 1000 ORDER BY e.id"));
        ASSERT_EQ(rows_stored.size(), c.rows);
        for (int row = 0; row < c.rows; ++row) {
            const Record &values = rows_stored.at(row);
            EXPECT_EQ(values.value(QStringLiteral("amount")).toDouble(), 1000.0 + row);
            EXPECT_EQ(values.value(QStringLiteral("km")).toLongLong(), 100000 + row);
            EXPECT_EQ(values.value(QStringLiteral("record_id")).toLongLong(),
                      values.value(QStringLiteral("id")).toLongLong());
            EXPECT_EQ(values.value(QStringLiteral("description")).isNull(), row % 300 == 7);
        }
        EXPECT_EQ(db->count_last_import(), c.rows);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM import_journal WHERE import_id = "
                                        "(SELECT MAX(import_id) FROM import_journal)"))
                      .toInt(),
                  c.rows);
        // The expenses of each import are taken back with it, each one once.
        EXPECT_EQ(db->undo_last_import(), c.rows);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM expenses")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM odometer_readings")).toInt(), 0);
    }
}

// An import whose check began before another import or an undo was
// committed stores nothing, held or streamed; one checked after stores.
TEST_F(ImportStoreTest, AnImportOvertakenSinceItsCheckStoresNothing)
{
    const auto taxes = [](const QString &file) {
        ImportBatch batch{QStringLiteral("taxes"), file, {}, {}};
        for (int i = 0; i < 30; ++i) {
            batch.rows.append({{QStringLiteral("date"), QStringLiteral("2024-03-02")},
                               {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                               {QStringLiteral("amount"), 1.0 + i}});
        }
        return batch;
    };
    const auto streamed = [&](const ImportBatch &batch, const ImportJournalMark &mark) {
        return db->import_streamed(
            batch.table, batch.file_name,
            [&batch](const ImportChunkWriter &write) {
                write({batch.table, batch.file_name, batch.rows.mid(0, 10), {}});
                write({batch.table, batch.file_name, batch.rows.mid(10), {}});
                return true;
            },
            mark);
    };
    const ImportJournalMark empty = db->import_journal_mark();
    ASSERT_EQ(db->import_records(taxes(QStringLiteral("one.csv")), {}, empty), std::optional<int>(30));
    const ImportJournalMark after_one = db->import_journal_mark();
    EXPECT_NE(after_one, empty);
    EXPECT_THROW(db->import_records(taxes(QStringLiteral("two.csv")), {}, empty), ImportOvertakenError);
    EXPECT_THROW(streamed(taxes(QStringLiteral("two.csv")), empty), ImportOvertakenError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")).toInt(), 30);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT import_id) FROM import_journal")).toInt(), 1);
    // An undo and a new import numbered as the undone one still move the mark.
    EXPECT_EQ(db->undo_last_import(), 30);
    ASSERT_EQ(streamed(taxes(QStringLiteral("three.csv")), db->import_journal_mark()), std::optional<int>(30));
    EXPECT_THROW(db->import_records(taxes(QStringLiteral("four.csv")), {}, after_one), ImportOvertakenError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")).toInt(), 30);
    EXPECT_EQ(db->count_last_import(), 30);
    EXPECT_EQ(db->undo_last_import(), 30);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM import_journal")).toInt(), 0);
}
