#include "domain/import_kind.h"
#include "domain/import_values.h"
#include "store/record_key_hash.h"
#include "tests/support/store_fixture.h"
#include "tools/core/import_checker.h"
#include "tools/core/import_keys.h"

#include <QSet>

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
    EXPECT_EQ(db->import_records(batch,
                                 [&asked](int done, int total) {
                                     ++asked;
                                     EXPECT_EQ(total, 2500);
                                     return done < 2000;
                                 }),
              std::nullopt);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM import_journal")).toInt(), 0);
    EXPECT_EQ(db->count_last_import(), 0);
}

TEST_F(ImportStoreTest, NewCostItemsAreAddedWithTheirCosts)
{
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
    exec_sql(QStringLiteral("INSERT INTO import_journal (import_id, table_name, record_id) VALUES (1, 'settings', 1)"));
    EXPECT_THROW(db->undo_last_import(), std::invalid_argument);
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
