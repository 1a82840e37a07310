/*
 * Takes a fuel-card statement through the import and compares the outcome with figures worked out
 * by hand. Vehicles and odometer readings are stored first, then a CSV file is written, its
 * settings detected, its rows checked and the resulting batch imported. The expenses are read back
 * with SQL, and the profitability window is built on the same database. The vehicles have to be
 * stored before the import context is loaded from that database.
 */
#include "tests/support/store_fixture.h"
#include "tools/core/import_checker.h"
#include "tools/core/import_detector.h"
#include "tools/profitability_window.h"

#include <QDir>
#include <QFile>
#include <QTableWidget>

namespace {

class FuelCardImportTest : public StoreFixture
{
};

// A fuel-card statement in its own column titles, one row without its sum:
// imported as fuel with litres, its consumption the one worked out by hand.
TEST_F(FuelCardImportTest, AStatementImportsAsFuelWithLitresAndGivesTheConsumptionByHand)
{
    // The card number stands in the notes with hyphens, while the statement writes it with spaces.
    // The two card rows reach this truck only if both spellings are taken as the same number.
    const qint64 truck =
        db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                         {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                         {QStringLiteral("model"), QStringLiteral("5490")},
                         {QStringLiteral("notes"), QStringLiteral("Топливная карта 7005-8300-1234-5678")}});
    // No card is noted for this vehicle; its row in the statement carries the plate in the card
    // column instead.
    db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("В456ОР77")},
                     {QStringLiteral("brand"), QStringLiteral("MAN")},
                     {QStringLiteral("model"), QStringLiteral("TGX")}});
    // Two maintenance records act as odometer readings on the first and last day of the period
    // shown later, which gives the truck its 2 000 km.
    for (const auto &[date, km] : {std::pair{"2024-03-01", 100000}, std::pair{"2024-03-11", 102000}}) {
        db->add_maintenance({{QStringLiteral("date"), QLatin1String(date)},
                             {QStringLiteral("vehicle_id"), truck},
                             {QStringLiteral("mileage"), km},
                             {QStringLiteral("work_type"), QStringLiteral("Осмотр")}});
    }
    const QString path = QDir(home->path()).filePath(QStringLiteral("statement.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Semicolons separate the columns because commas serve as decimal marks and also occur in the
    // station names.
    file.write(QStringLiteral("Дата операции;Номер карты;АЗС;Объем;Цена;Сумма\n"
                              "01.03.2024;7005 8300 1234 5678;АЗС №12, Тверь;300,00;62,50;18750,00\n"
                              "11.03.2024;В456ОР77;АЗС №3, Клин;100,00;62,00;6200,00\n"
                              "11.03.2024;7005 8300 1234 5678;АЗС №7, Клин;320,00;62,50;\n")
                   .toUtf8());
    // Closing flushes the buffered text, so the detector, which is given just the path, finds the
    // whole statement on disk.
    file.close();

    const ImportSettings settings = ImportDetector::detect(path);
    ASSERT_EQ(settings.kind, ImportKind::fuel);
    EXPECT_TRUE(ImportChecker::missing_fields(settings).isEmpty());
    const std::optional<ImportCheck> check =
        ImportChecker::check_file(path, settings, ImportContext::load(*db, settings.kind));
    ASSERT_TRUE(check);
    ASSERT_TRUE(check->skipped.isEmpty()) << check->skipped.first().reason.toStdString();
    ASSERT_EQ(db->import_records(check->batch), std::optional<int>(3));

    const RecordList stored =
        rows(QStringLiteral("SELECT date, category, vehicle_id, amount, litres, description FROM expenses "
                            "WHERE vehicle_id = ? ORDER BY date"),
             {truck});
    // Three rows were imported, but the query keeps one truck, so the row with the other plate is
    // absent here.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).value(QStringLiteral("category")).toString(), QStringLiteral("Дизельное топливо"));
    EXPECT_DOUBLE_EQ(stored.at(0).value(QStringLiteral("litres")).toDouble(), 300.0);
    EXPECT_EQ(stored.at(0).value(QStringLiteral("description")).toString(), QStringLiteral("АЗС №12, Тверь"));
    // 320 l at 62,50 ₽.
    EXPECT_DOUBLE_EQ(stored.at(1).value(QStringLiteral("amount")).toDouble(), 20000.0);

    // 620 litres over 102 000 − 100 000 km: 31,0 l/100 km, 38 750 ₽ over 2 000 km.
    ProfitabilityWindow window(*db, QDate(2024, 3, 1), QDate(2024, 3, 11), nullptr);
    ASSERT_TRUE(window.refresh());
    QTableWidget *table = window.table();
    // The row is looked up by plate, so the test does not depend on the table's order. If no plate
    // matches, -1 remains and the assertion below stops the test before any cell is read.
    int row = -1;
    for (int at = 0; at < table->rowCount(); ++at) {
        if (table->item(at, ProfitabilityWindow::plate_column)->text() == QStringLiteral("А123ВС77")) {
            row = at;
        }
    }
    ASSERT_GE(row, 0);
    EXPECT_EQ(table->item(row, ProfitabilityWindow::km_column)->text(), QStringLiteral("2 000"));
    EXPECT_EQ(table->item(row, ProfitabilityWindow::litres_column)->text(), QStringLiteral("620,00"));
    EXPECT_EQ(table->item(row, ProfitabilityWindow::consumption_column)->text(), QStringLiteral("31,0"));
    // The amounts 18 750 and 20 000 add up to 38 750 ₽; divided by 2 000 km that is 19,375, shown
    // as 19,38.
    EXPECT_EQ(table->item(row, ProfitabilityWindow::expenses_per_km_column)->text(), QStringLiteral("19,38 ₽"));
    // The other vehicle has litres but no readings.
    for (int at = 0; at < table->rowCount(); ++at) {
        if (table->item(at, ProfitabilityWindow::plate_column)->text() == QStringLiteral("В456ОР77")) {
            EXPECT_EQ(table->item(at, ProfitabilityWindow::km_column)->text(), QStringLiteral("—"));
            EXPECT_EQ(table->item(at, ProfitabilityWindow::litres_column)->text(), QStringLiteral("100,00"));
            EXPECT_EQ(table->item(at, ProfitabilityWindow::consumption_column)->text(), QStringLiteral("—"));
        }
    }
}

} // namespace
