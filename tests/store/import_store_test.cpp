/*
 * Runs bulk imports against a test store and checks what they leave behind. A batch carries a
 * table name, a source file name, the rows and a list of new cost items; import_records writes it
 * and returns the number of rows, or no value when the progress callback stops it. The tests then
 * look at the tables and at import_journal with plain SQL, and at what count_last_import and
 * undo_last_import make of the latest import.
 */
#include "tests/support/store_fixture.h"

#include <stdexcept>

namespace {

class ImportStoreTest : public StoreFixture
{
protected:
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
