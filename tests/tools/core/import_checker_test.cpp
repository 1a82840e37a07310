/*
 * Runs CSV rows through the import's stages against a test store: guessing the kind and the column
 * mapping, checking rows for errors and duplicates, and streaming the good ones into the tables. A
 * context loaded from the store for one kind of record is what the check compares with. For a
 * whole file the check comes first and its result is handed to the writing pass, which reads the
 * same file again with the same settings and context. The store calls that pass back with a writer
 * for chunks, so a failure inside it can undo the whole import.
 */
#include "tests/support/store_fixture.h"
#include "tools/core/import_checker.h"
#include "tools/core/import_detector.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cmath>
#include <stdexcept>
#include <vector>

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
    // Values such as 0.07, 0.1 and 0.3 have no exact binary form and others are large, so the key
    // formed in SQL and the one formed from the file's text agree only if both write amounts
    // alike.
    const double amounts[] = {0.07, 15000.5, 1234567.89, 0.1, 99999.99, 10000000.0, 0.3};
    for (int month = 0; month < 14; ++month) {
        // addMonths() falls back to the last day of a shorter month, so January 31 becomes
        // February 28. The file rows below use the same expression and get the same dates.
        Record row{{QStringLiteral("date"), QDate(2025, 1, 31).addMonths(month).toString(Qt::ISODate)},
                   {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                   {QStringLiteral("amount"), amounts[month % 7]},
                   {QStringLiteral("description"), month % 2 ? QStringLiteral("Рейс; «Тверь»") : QString()}};
        // Months 0, 3, 6 and so on stay without a vehicle, so an empty plate in the file has to
        // match a record that names none.
        if (month % 3) {
            row.insert(QStringLiteral("vehicle_id"), truck);
        }
        db->add_income(row);
    }
    const RecordKeyHash colliding = [](const char *, std::size_t) -> quint64 {
        return 7;
    };
    // A short span and a long one are each checked with both hash functions. With the colliding
    // one all records share the digest 7, so only a comparison of the records themselves can tell
    // them apart.
    for (const auto &[months, hash] :
         {std::pair{3, colliding}, std::pair{14, colliding}, std::pair<int, RecordKeyHash>{3, record_key_hash},
          std::pair<int, RecordKeyHash>{14, record_key_hash}}) {
        SCOPED_TRACE(testing::Message() << months << (hash == colliding ? " months, colliding digests" : " months"));
        ImportSettings settings;
        settings.kind = ImportKind::incomes;
        settings.date_format = import_values::DateFormat::iso;
        settings.decimal_symbol = u'.';
        // The position is the file's column and the value the field it fills: date, type, plate,
        // amount, description.
        settings.mapping = {0, 1, 2, 3, 4};
        // A new checker for each pass, because a row that repeats an earlier one of the same file
        // also counts as a duplicate. Within a pass each month has its own date, so the duplicates
        // found here must come from the store.
        ImportChecker checker(settings, ImportContext::load(*db, ImportKind::incomes, hash));
        for (int month = 0; month < months; ++month) {
            // The row is written as people write it: the plate in lower-case Latin letters against
            // the stored Cyrillic capitals, the amount with two decimals, spaces around the
            // description. It must still match the stored record.
            const CsvRow row{month + 1,
                             {QDate(2025, 1, 31).addMonths(month).toString(Qt::ISODate), QStringLiteral("Наработка ТС"),
                              month % 3 ? QStringLiteral("a123bc77") : QString(),
                              QString::number(amounts[month % 7], 'f', 2),
                              month % 2 ? QStringLiteral(" Рейс; «Тверь» ") : QString()}};
            const CheckedRow checked = checker.check(row);
            // The message is evaluated only when the assertion fails, so first() is not called on
            // the empty issue list of a valid row.
            ASSERT_TRUE(checked.is_valid()) << checked.issues.first().reason.toStdString();
            EXPECT_TRUE(checked.duplicate) << "month " << month;
        }
        // One kopeck more is another record.
        const CheckedRow other = checker.check({99,
                                                {QStringLiteral("2025-01-31"), QStringLiteral("Наработка ТС"),
                                                 QString(), QStringLiteral("0.08"), QString()}});
        // The stored record of 2025-01-31 has the amount 0.07 and neither vehicle nor description,
        // so the amount is the only difference. Under the colliding hash the digest is equal and
        // must not decide.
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
    // Days run from 1 to 28 so that each date exists in February 2026. The amount grows with the
    // row number, which keeps the rows distinct and leaves the line appended after the loop as the
    // only duplicate.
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
    // Closed here so that buffered bytes are written out before the checks open the file by its
    // path.
    file.close();

    ImportSettings settings;
    settings.kind = ImportKind::infrastructure;
    settings.header_row = 1;
    settings.mapping = {0, 1, 2, 3};
    const ImportContext context = ImportContext::load(*db, settings.kind);
    const std::optional<ImportCheck> collected = ImportChecker::check_file(path, settings, context);
    // The same check with false as the last argument: the counts must agree with the collecting
    // run while the batch holds no rows, which is what spares memory on a large file.
    const std::optional<ImportCheck> marked = ImportChecker::check_file(path, settings, context, {}, false);
    ASSERT_TRUE(collected && marked);
    EXPECT_TRUE(marked->batch.rows.isEmpty());
    EXPECT_EQ(marked->rows_to_store, collected->batch.rows.size());
    // Rows with row % 97 == 1 carry an "x" as amount: 1, 98, 195 and so on up to 11932, which
    // makes 124.
    EXPECT_EQ(marked->error_rows, 124);
    EXPECT_EQ(marked->duplicate_rows, 1);
    // The title row, the 12000 generated rows and the repeated one.
    EXPECT_EQ(marked->file_rows, 12002);

    struct Case
    {
        const char *name;
        bool fail_half_way;
    };
    // The failing run comes first on purpose. The second uses the same context and expects exact
    // counts, so anything the first one left behind would show up there as well.
    for (const Case &c : {Case{"failure part-way", true}, Case{"whole", false}}) {
        SCOPED_TRACE(c.name);
        int chunks = 0;
        const auto produce = [&](const ImportChunkWriter &write) {
            return ImportChecker::write_file(path, settings, context, *marked, [&](const ImportBatch &chunk) {
                EXPECT_LE(chunk.rows.size(), 5000);
                // Chunk 1 has already gone to the store when the second one fails, so there is
                // something to undo. The increment has to stay on the left of &&, or the chunks of
                // the whole run would not be counted.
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
            // Three places must be untouched: the expenses, the import journal and the cost items.
            // The items are written ahead of their rows, so they are the easiest to leave behind;
            // the LIKE pattern picks out the names that this file brings.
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
            // 12001 data rows less the 124 bad ones leave over 11800 to store, which at no more
            // than 5000 a chunk takes at least three chunks.
            EXPECT_GE(chunks, 3);
            // The join drops an expense whose category does not exist, so an equal count shows
            // that each stored row points to one of the new items.
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_expenses e JOIN "
                                            "infrastructure_categories c ON c.id = e.category_id "
                                            "WHERE c.name LIKE 'Статья %'"))
                          .toInt(),
                      marked->rows_to_store);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT category_id) FROM infrastructure_expenses")).toInt(),
                      3);
            // Both sums are rounded to kopecks, since adding doubles in a different order or by a
            // different method can change the last digits.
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

// What an import stores of a file that is damaged or written loosely: only
// rows the file holds, each damaged row an error of its own sheet row.
TEST_F(ImportCheckerTest, ImportStoresOnlyTheRowsTheFileHolds)
{
    db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                     {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                     {QStringLiteral("model"), QStringLiteral("5490")}});
    QByteArray ascii_head("Date;Type;Amount;Description\n");
    // Starts at 1 for the title row and is raised before use, so each line names its own sheet
    // row, beginning with "trip 2". The differing text also keeps the lines from being duplicates
    // of one another. After the loop there are ascii_rows - 1 data rows, and the next line
    // appended is sheet row ascii_rows + 1.
    int ascii_rows = 1;
    while (ascii_head.size() < 70 * 1024) {
        ascii_head += "01.01.2026;Naryad;100;trip " + QByteArray::number(++ascii_rows) + "\n";
    }
    const QByteArray cp1251 =
        QTextCodec::codecForName("Windows-1251")->fromUnicode(QStringLiteral("02.01.2026;Наработка ТС;200;рейс\n"));
    const QDate today = QDate::currentDate();
    // Next year's two digits keep the licence term in the future whenever the test runs. The birth
    // date in the same row has 75 and must become 1975, so one rule for both fields would not do.
    const QString future_yy = QLocale::c().toString(today.addYears(1), QStringLiteral("yy"));
    const struct
    {
        const char *name;
        QByteArray bytes;
        ImportKind kind;
        std::optional<CsvEncoding> encoding; // as chosen in the window; the guess otherwise
        // The count the import must return. For the broken row after the ASCII head it is
        // ascii_rows: the ascii_rows - 1 lines of the head plus the one sound row that follows.
        int stored;
        // Sheet row numbers, with the title row as 1, so an error in the first data row is
        // reported as 2.
        QVector<int> error_rows;
        QString column; // a stored value to check
        QString value;
    } cases[] = {
        {"quote left open swallows nothing",
         "Дата;Тип дохода;Сумма;Описание\n01.03.2026;Наработка ТС;100;\"Рейс\n02.03.2026;Наработка ТС;200;Рейс\n"
         "03.03.2026;Наработка ТС;300;Рейс\n",
         ImportKind::incomes,
         std::nullopt,
         2,
         {2},
         QStringLiteral("amount"),
         QStringLiteral("200")},
        {"UTF-8 broken after an ASCII head",
         ascii_head + "02.01.2026;Naryad;200;\xC0\xE1\n03.01.2026;Naryad;300;ok\n",
         ImportKind::incomes,
         CsvEncoding::utf8,
         ascii_rows,
         {ascii_rows + 1},
         QStringLiteral("description"),
         QStringLiteral("ok")},
        {"1251 after an ASCII head, guessed",
         ascii_head + cp1251,
         ImportKind::incomes,
         std::nullopt,
         ascii_rows,
         {},
         QStringLiteral("description"),
         QStringLiteral("рейс")},
        {"1251 after an ASCII head, read as UTF-8",
         ascii_head + cp1251,
         ImportKind::incomes,
         CsvEncoding::utf8,
         ascii_rows - 1,
         {ascii_rows + 1},
         QStringLiteral("amount"),
         QStringLiteral("100")},
        {"two-digit years by the field's sense",
         (QStringLiteral("ФИО;ВУ;Дата рождения;Срок ВУ\nИванов;77 01 1;30.06.75;01.03.") + future_yy +
          QStringLiteral("\n"))
             .toUtf8(),
         ImportKind::drivers,
         std::nullopt,
         1,
         {},
         QStringLiteral("birth_date"),
         QStringLiteral("1975-06-30")},
        {"years outside 1900-2100",
         "Дата;Тип дохода;Сумма\n01.03.1899;Наработка ТС;100\n01.03.2026;Наработка ТС;1\n",
         ImportKind::incomes,
         std::nullopt,
         1,
         {2},
         QStringLiteral("date"),
         QStringLiteral("2026-03-01")},
        {"fill-ups keep the category of their kind",
         "Дата операции;Госномер;Объем;Цена;Сумма\n01.03.2024;а 123 вс 77;300,00;62,50;18750,00\n",
         ImportKind::fuel,
         std::nullopt,
         1,
         {},
         QStringLiteral("category"),
         QStringLiteral("Дизельное топливо")},
        {"lower-case plates with spaces",
         "Госномер;Марка;Модель\nв 555 оо 77;MAN;TGX\nк012мн777;Volvo;FH\n",
         ImportKind::vehicles,
         std::nullopt,
         2,
         {},
         QStringLiteral("license_plate"),
         QStringLiteral("В555ОО77")},
    };
    QTemporaryDir dir;
    int file = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of an earlier case could turn rows of this one into duplicates or satisfy the
        // search for the stored value. The first vehicle stays because the fill-up case names its
        // plate.
        exec_sql(QStringLiteral("DELETE FROM incomes"));
        exec_sql(QStringLiteral("DELETE FROM expenses"));
        exec_sql(QStringLiteral("DELETE FROM drivers"));
        exec_sql(QStringLiteral("DELETE FROM vehicles WHERE license_plate <> 'А123ВС77'"));
        const QString path = dir.filePath(QStringLiteral("f%1.csv").arg(++file));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        ImportSettings settings = ImportDetector::detect(path);
        if (c.encoding) {
            settings.format.encoding = *c.encoding;
        }
        settings.kind = c.kind;
        // Read anew, because the encoding may have just been replaced and the kind set by the
        // case; the mapping has to be guessed from the text as the import will decode it.
        const QVector<CsvRow> head = CsvReader(path, settings.format).read_first(ImportDetector::head_records);
        ImportDetector::guess_from(head, settings, true);
        // A negative entry means that a column fills no field. This happens with the English
        // titles, whose columns are then assigned by hand; field 2, the vehicle, has no column in
        // those files.
        if (c.kind == ImportKind::incomes && settings.mapping.value(1) < 0) {
            settings.mapping = {0, 1, 3, 4}; // Date;Type;Amount;Description
        }
        // As "Импортировать" does it: the rows marked, then streamed into the store.
        const ImportContext context = ImportContext::load(*db, c.kind);
        const std::optional<ImportCheck> check = ImportChecker::check_file(path, settings, context, {}, false);
        ASSERT_TRUE(check);
        QVector<int> errors;
        for (const SkippedRow &row : check->skipped) {
            errors.append(row.number);
        }
        // Compares the whole list, so a sound row skipped by mistake fails the case just as a
        // missed error does.
        EXPECT_EQ(errors, c.error_rows);
        // The result is an optional, and an empty one equals no number, so an import that returned
        // no count fails here too.
        ASSERT_EQ(db->import_streamed(check->batch.table, check->batch.file_name,
                                      [&](const ImportChunkWriter &write) {
                                          return ImportChecker::write_file(path, settings, context, *check, write);
                                      }),
                  c.stored);
        const QString table = import_kinds::info(c.kind).table;
        // Table and column names cannot be bound as SQL parameters, so they are put into the text,
        // while the value is bound to the question mark.
        const QString found =
            scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" = ?").arg(table, c.column), {c.value})
                .toString();
        EXPECT_NE(found, QStringLiteral("0")) << c.column.toStdString() << " = " << c.value.toStdString();
        // char(65533) is U+FFFD, the sign of bytes that were not decoded; none may reach the
        // checked column. The cast lets the same query serve number columns, and arg() leaves the
        // pattern's % signs alone because no digit follows them.
        EXPECT_EQ(scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM \"%1\" WHERE CAST(\"%2\" AS TEXT) LIKE '%' || char(65533) || '%'")
                             .arg(table, c.column))
                      .toInt(),
                  0);
    }
}

// A file of more columns than anyone maps is refused before a window is
// built for it; one at the limit opens.
TEST_F(ImportCheckerTest, FilesWiderThanAPersonMapsAreRefused)
{
    QTemporaryDir dir;
    for (const int width : {ImportDetector::max_columns, ImportDetector::max_columns + 1, 100000}) {
        SCOPED_TRACE(width);
        QByteArray line("Дата;Сумма");
        // Two titles and width - 2 further delimiters make exactly width columns: for 300 there
        // are 298 added semicolons. The data row is padded in the same way.
        line += QByteArray(width - 2, ';');
        const QString path = dir.filePath(QStringLiteral("w%1.csv").arg(width));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(line + "\n" + QByteArray("01.01.2026;5") + QByteArray(width - 2, ';') + "\n");
        out.close();
        if (width <= ImportDetector::max_columns) {
            // The mapping has an entry for each column, including the untitled ones.
            EXPECT_EQ(ImportDetector::detect(path).mapping.size(), width);
            continue;
        }
        try {
            ImportDetector::detect(path);
            ADD_FAILURE() << "a file of " << width << " columns was taken";
        } catch (const CsvReadError &error) {
            // The expected text spells the limit out as 300, so a change of max_columns concerns
            // this message as well.
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("В строке 1 файла %1 столбцов, а загружается не больше 300: проверьте "
                                     "разделитель или сохраните только нужные столбцы.")
                          .arg(width));
        }
    }
}

// The kind follows the titles and, where they leave it open, the values a
// kind knows: the settings' lists and the stored cost items.
TEST_F(ImportCheckerTest, KindIsGuessedFromTheTitlesAndTheValues)
{
    // Known values are kept in the form title_key() gives them, so the sets are built with that
    // function and not from the raw text.
    const auto keys = [](std::initializer_list<const char *> values) {
        QSet<QString> set;
        for (const char *value : values) {
            set.insert(import_kinds::title_key(QString::fromUtf8(value)));
        }
        return set;
    };
    ImportDetector::KnownValues known;
    known.insert(static_cast<int>(ImportKind::incomes), keys({"Наработка ТС", "Аренда ТС"}));
    known.insert(static_cast<int>(ImportKind::expenses), keys({"Дизельное топливо", "Автошины"}));
    known.insert(static_cast<int>(ImportKind::infrastructure), keys({"Аренда офиса", "Интернет"}));
    // Cases with equal titles and different values show that the values decide. The first case
    // passes no known values, so there the titles have to be enough.
    const struct
    {
        const char *name;
        std::vector<const char *> titles;
        std::vector<const char *> values;
        ImportDetector::KnownValues known;
        ImportKind kind;
    } cases[] = {
        {"expense titles", {"Дата", "Статья расхода", "Сумма"}, {"Стоянка", "Мойка"}, {}, ImportKind::expenses},
        {"open titles, expense values",
         {"Дата", "Статья", "Сумма"},
         {"Дизельное топливо", "Автошины"},
         known,
         ImportKind::expenses},
        {"open titles, cost items",
         {"Дата", "Статья", "Сумма"},
         {"Аренда офиса", "Интернет"},
         known,
         ImportKind::infrastructure},
        {"category of incomes",
         {"Дата", "Категория", "Сумма"},
         {"Наработка ТС", "Аренда ТС"},
         known,
         ImportKind::incomes},
        {"category of expenses",
         {"Дата", "Категория", "Сумма"},
         {"Дизельное топливо", "Автошины"},
         known,
         ImportKind::expenses},
        // "Категория" is the expenses' own title.
        {"values unknown: the titles decide",
         {"Дата", "Категория", "Сумма"},
         {"Прочее", "Разное"},
         known,
         ImportKind::expenses},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList titles;
        for (const char *title : c.titles) {
            titles.append(QString::fromUtf8(title));
        }
        QVector<CsvRow> head{CsvRow(1, titles)};
        for (const char *value : c.values) {
            // The size before the append gives the row number: the titles are row 1, the first
            // value lands in row 2. Date and amount are the same in each row, so only the second
            // column can tell the kinds apart.
            head.append(CsvRow(head.size() + 1,
                               {QStringLiteral("01.01.2026"), QString::fromUtf8(value), QStringLiteral("100")}));
        }
        EXPECT_EQ(ImportDetector::guess_kind(head, 1, c.known), c.kind);
    }
}

} // namespace
