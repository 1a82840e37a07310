#include "tests/support/store_fixture.h"
#include "tools/core/import_checker.h"

namespace {

class ImportCheckerTest : public StoreFixture
{
};

// The store forms the duplicate keys of its rows in SQL, the checker those of
// the file's rows: a stored record must be found whichever way its months are
// read, and a digest that collides must not make another record a duplicate.
TEST_F(ImportCheckerTest, StoredRecordsAreFoundByMonthAndByAWholeTableRead)
{
    const qint64 truck = db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                                          {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                          {QStringLiteral("model"), QStringLiteral("5490")}});
    const double amounts[] = {0.07, 15000.5, 1234567.89, 0.1, 99999.99, 10000000.0, 0.3};
    for (int month = 0; month < 14; ++month) {
        Record row{{QStringLiteral("date"), QDate(2025, 1, 31).addMonths(month).toString(Qt::ISODate)},
                   {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                   {QStringLiteral("amount"), amounts[month % 7]},
                   {QStringLiteral("description"), month % 2 ? QStringLiteral("Рейс; «Тверь»") : QString()}};
        if (month % 3) {
            row.insert(QStringLiteral("vehicle_id"), truck);
        }
        db->add_income(row);
    }
    const RecordKeyHash colliding = [](const char *, std::size_t) -> quint64 {
        return 7;
    };
    for (const auto &[months, hash] :
         {std::pair{3, colliding}, std::pair{14, colliding}, std::pair<int, RecordKeyHash>{3, record_key_hash},
          std::pair<int, RecordKeyHash>{14, record_key_hash}}) {
        SCOPED_TRACE(testing::Message() << months << (hash == colliding ? " months, colliding digests" : " months"));
        ImportSettings settings;
        settings.kind = ImportKind::incomes;
        settings.date_format = import_values::DateFormat::iso;
        settings.decimal_symbol = u'.';
        settings.mapping = {0, 1, 2, 3, 4};
        ImportChecker checker(settings, ImportContext::load(*db, ImportKind::incomes, hash));
        for (int month = 0; month < months; ++month) {
            const CsvRow row{month + 1,
                             {QDate(2025, 1, 31).addMonths(month).toString(Qt::ISODate), QStringLiteral("Наработка ТС"),
                              month % 3 ? QStringLiteral("a123bc77") : QString(),
                              QString::number(amounts[month % 7], 'f', 2),
                              month % 2 ? QStringLiteral(" Рейс; «Тверь» ") : QString()}};
            const CheckedRow checked = checker.check(row);
            ASSERT_TRUE(checked.is_valid()) << checked.issues.first().reason.toStdString();
            EXPECT_TRUE(checked.duplicate) << "month " << month;
        }
        // One kopeck more is another record.
        const CheckedRow other = checker.check({99,
                                                {QStringLiteral("2025-01-31"), QStringLiteral("Наработка ТС"),
                                                 QString(), QStringLiteral("0.08"), QString()}});
        EXPECT_FALSE(other.duplicate);
        // A month with nothing stored.
        const CheckedRow later = checker.check({100,
                                                {QStringLiteral("2030-01-15"), QStringLiteral("Наработка ТС"),
                                                 QString(), QStringLiteral("0.07"), QString()}});
        EXPECT_FALSE(later.duplicate);
    }
}

} // namespace
