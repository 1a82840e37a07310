#include "tests/support/store_fixture.h"
#include "tools/core/import_checker.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <stdexcept>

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

// A file too large to hold goes to the store in chunks inside one
// transaction: the rows stored are the ones a collecting check finds, the
// new cost items reach the store before the rows that name them, and a
// failure part-way stores nothing.
TEST_F(ImportCheckerTest, StreamedImportStoresWhatTheCheckFoundOrNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("costs.csv"));
    QByteArray content("Дата;Вид затрат;Статья;Сумма\n");
    for (int row = 0; row < 12000; ++row) {
        content += QStringLiteral("%1.02.2026;building;Статья %2;%3,50\n")
                       .arg(row % 28 + 1, 2, 10, QLatin1Char('0'))
                       .arg(row / 4000) // a new item in each of three chunks
                       .arg(row % 97 == 1 ? QStringLiteral("x") : QString::number(row + 1))
                       .toUtf8();
    }
    content += "01.02.2026;building;Статья 0;1,50\n"; // a repeat of the first row
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    ImportSettings settings;
    settings.kind = ImportKind::infrastructure;
    settings.header_row = 1;
    settings.mapping = {0, 1, 2, 3};
    const ImportContext context = ImportContext::load(*db, settings.kind);
    const std::optional<ImportCheck> collected = ImportChecker::check_file(path, settings, context);
    const std::optional<ImportCheck> marked = ImportChecker::check_file(path, settings, context, {}, false);
    ASSERT_TRUE(collected && marked);
    EXPECT_TRUE(marked->batch.rows.isEmpty());
    EXPECT_EQ(marked->rows_to_store, collected->batch.rows.size());
    EXPECT_EQ(marked->error_rows, 124);
    EXPECT_EQ(marked->duplicate_rows, 1);
    EXPECT_EQ(marked->file_rows, 12002);

    struct Case
    {
        const char *name;
        bool fail_half_way;
    };
    for (const Case &c : {Case{"failure part-way", true}, Case{"whole", false}}) {
        SCOPED_TRACE(c.name);
        int chunks = 0;
        const auto produce = [&](const ImportChunkWriter &write) {
            return ImportChecker::write_file(path, settings, context, *marked, [&](const ImportBatch &chunk) {
                EXPECT_LE(chunk.rows.size(), 5000);
                if (++chunks == 2 && c.fail_half_way) {
                    throw std::runtime_error("disk full");
                }
                write(chunk);
            });
        };
        if (c.fail_half_way) {
            EXPECT_THROW(
                db->import_streamed(QStringLiteral("infrastructure_expenses"), QStringLiteral("costs.csv"), produce),
                std::runtime_error);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_expenses")).toInt(), 0);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM import_journal")).toInt(), 0);
            EXPECT_EQ(
                scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_categories WHERE name LIKE 'Статья %'"))
                    .toInt(),
                0);
        } else {
            const std::optional<int> stored =
                db->import_streamed(QStringLiteral("infrastructure_expenses"), QStringLiteral("costs.csv"), produce);
            EXPECT_EQ(stored, marked->rows_to_store);
            EXPECT_GE(chunks, 3);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_expenses e JOIN "
                                            "infrastructure_categories c ON c.id = e.category_id "
                                            "WHERE c.name LIKE 'Статья %'"))
                          .toInt(),
                      marked->rows_to_store);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT category_id) FROM infrastructure_expenses")).toInt(),
                      3);
            EXPECT_EQ(scalar(QStringLiteral("SELECT ROUND(SUM(amount), 2) FROM infrastructure_expenses")).toDouble(),
                      [&] {
                          double sum = 0;
                          for (const Record &row : collected->batch.rows) {
                              sum += row.value(QStringLiteral("amount")).toDouble();
                          }
                          return std::round(sum * 100) / 100;
                      }());
            EXPECT_EQ(db->count_last_import(), marked->rows_to_store);
        }
    }
}

} // namespace
