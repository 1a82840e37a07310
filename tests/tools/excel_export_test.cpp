/*
 * Runs the Excel export against a filled store and compares the workbook it writes, cell by cell
 * and by cell type, with what the store holds. A typical test adds records through db, queues a
 * file name in prompt, runs the export action and opens the result with WorkbookReader; a few call
 * ExcelExporter or WorkbookWriter directly. The answer has to be queued before the export starts,
 * and the dialogs shown are then checked through the same prompt. Expected dates take 15 March
 * 2024, 12:00 as the current time unless a test pins another. The failure tests also compare the
 * bytes of the target and the entries of its folder before and after.
 */
#include "app/application.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"
#include "tests/support/unprivileged_scope.h"
#include "tests/support/widget_driver.h"
#include "tests/tools/workbook_reader.h"
#include "tools/core/excel_exporter.h"
#include "tools/core/workbook_writer.h"
#include "tools/excel_export_action.h"
#include "tools/export_period_dialog.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Cell = WorkbookReader::Cell;

// In the order the sheets have in the workbook, which the tests rely on: index 0 is the summary,
// so the eight list sheets start at index 1, and the size, 9, is the step number at which the last
// sheet has been filled.
const QStringList sheet_names = {
    QStringLiteral("Сводка"),         QStringLiteral("ТС"),
    QStringLiteral("Водители"),       QStringLiteral("Доходы"),
    QStringLiteral("Расходы"),        QStringLiteral("Налоги"),
    QStringLiteral("Инфраструктура"), QStringLiteral("Техобслуживание"),
    QStringLiteral("Пробег"),
};

// Expected cells: a QString is a text cell, a number a numeric cell, a null
// QVariant an empty cell.
void expect_row(const WorkbookReader &book, const QString &sheet, int row, const QVariantList &expected)
{
    // Rows count from 1 as in Excel, columns from 0 as in a list, so the amount in column D of the
    // first record is row 4, column 3.
    SCOPED_TRACE(QStringLiteral("%1 row %2").arg(sheet).arg(row).toStdString());
    const WorkbookReader::Sheet &rows = book.sheet(sheet);
    // A row past the end of the sheet counts as one without cells, so an expected {} passes for a
    // blank row and for a missing one.
    const int actual_columns = row <= rows.size() ? static_cast<int>(rows.at(row - 1).size()) : 0;
    // Only surplus cells fail here. A row may be shorter than expected, because trailing empty
    // cells need not be present in the sheet; if a missing cell should have had a value, the loop
    // below reports it.
    EXPECT_LE(actual_columns, expected.size());
    for (int column = 0; column < expected.size(); ++column) {
        const Cell cell = book.cell(sheet, row, column);
        const QVariant &want = expected.at(column);
        // Has to come before the type checks: an invalid QVariant is not a string and would
        // otherwise be compared as the number 0.
        if (want.isNull()) {
            EXPECT_EQ(cell.type, Cell::Empty) << "column " << column << ": " << cell.text.toStdString();
        } else if (want.type() == QVariant::String) {
            EXPECT_EQ(cell.type, Cell::Text) << "column " << column;
            EXPECT_EQ(cell.text, want.toString()) << "column " << column;
        } else {
            EXPECT_EQ(cell.type, Cell::Number) << "column " << column << ": " << cell.text.toStdString();
            // Integers and doubles both arrive here, so 2019 and 2019.0 are the same expectation.
            // The comparison allows the few last-place units of EXPECT_DOUBLE_EQ; where exact
            // equality matters, the test compares the numbers itself.
            EXPECT_DOUBLE_EQ(cell.number, want.toDouble()) << "column " << column;
        }
    }
}

// Wraps the strings one by one, since a single QVariant can also hold a whole QStringList and
// would then count as one cell.
QVariantList texts(const QStringList &list)
{
    QVariantList values;
    for (const QString &text : list) {
        values.append(text);
    }
    return values;
}

// Rows with cells, counted up to the last one.
int row_count(const WorkbookReader &book, const QString &sheet)
{
    // Title, blank row and headings are included, so a list sheet with n records gives 3 + n: 3
    // when empty, 5 with two records.
    return static_cast<int>(book.sheet(sheet).size());
}

QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file, so a
    // before-and-after comparison proves something only when the first reading had content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adds to the store fixture a scripted user and a folder of its own for the exported files. The
// helpers fill in the fields the tests don't vary, so a test states only the dates, amounts and
// texts it is about.
class ExcelExportTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        // The base has to be set up first, as the helpers and the tests work on its store.
        StoreFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // usable folder.
        ASSERT_TRUE(out.isValid());
        // Only the path is fixed here; the file does not exist until an export creates it, which
        // the tests that list the folder depend on.
        target = out.filePath(QStringLiteral("отчет.xlsx"));
    }

    // Runs the export to `path` as the user does and reads the file back.
    void export_to(const QString &path)
    {
        // Queued first because run() asks for the file name before it returns. Reading the
        // workbook is left to the caller, which opens a WorkbookReader on the same path.
        prompt.answer_input(path);
        ExcelExportAction::run(nullptr, *db);
    }

    qint64 add_driver(const Record &values)
    {
        db->add_driver(values);
        // The row just inserted is taken to have the greatest id, which holds as long as ids grow
        // with each insert.
        return scalar(QStringLiteral("SELECT MAX(id) FROM drivers")).toLongLong();
    }

    void add_income(const QString &date, double amount, const QVariant &vehicle = QVariant(),
                    const QString &description = QString())
    {
        // The defaults leave the vehicle and the description null, and both then show as empty
        // cells. The income type is fixed, so the expected rows can repeat the same text.
        db->add_income({{QStringLiteral("date"), date},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("vehicle_id"), vehicle},
                        {QStringLiteral("amount"), amount},
                        {QStringLiteral("description"), description}});
    }

    // Neither a vehicle nor a fill-up's litres and odometer can be given here; a test that needs
    // them calls db->add_expense itself.
    void add_expense(const QString &date, double amount, const QString &category = QStringLiteral("Ремонт"))
    {
        db->add_expense({{QStringLiteral("date"), date},
                         {QStringLiteral("category"), category},
                         {QStringLiteral("amount"), amount},
                         {QStringLiteral("description"), QString()}});
    }

    // Everything the shown message boxes said, for failure output.
    QString shown_text() const
    {
        QStringList all;
        for (const auto &shown : prompt.shown()) {
            all.append(shown.kind + QLatin1Char(':') + shown.title + QLatin1Char(':') + shown.text);
        }
        return all.join(QLatin1Char('\n'));
    }

    // Gives the queued answers and records the dialogs shown, the save dialog included. The record
    // grows until clear(), so after a second export in one test only last() or a cleared record
    // tells what that export said.
    ScriptedPrompt prompt;
    // Removed with its contents when the fixture goes. Tests list its entries to find leftover
    // temporary files, so anything else a test puts here has to be part of the expected list.
    QTemporaryDir out;
    QString target;
};

TEST_F(ExcelExportTest, EmptyDatabaseGivesEightFramedSheetsAndAZeroSummary)
{
    export_to(target);
    // One save dialog and one result message. Fatal, because the entries are read by index below.
    ASSERT_EQ(prompt.shown().size(), 2) << shown_text().toStdString();
    EXPECT_EQ(prompt.shown().at(0).kind, QStringLiteral("save"));
    EXPECT_EQ(prompt.shown().at(0).title, QStringLiteral("Экспорт в Excel"));
    // Nothing stands before the bar: this export proposes no file name, whereas the period
    // export's save entry contains one.
    EXPECT_EQ(prompt.shown().at(0).text, QStringLiteral("|Excel Files (*.xlsx)"));
    EXPECT_EQ(prompt.last().kind, QStringLiteral("information"));
    EXPECT_EQ(prompt.last().title, QStringLiteral("Успех"));
    EXPECT_EQ(prompt.last().text, QStringLiteral("Данные экспортированы в ") + target +
                                      QStringLiteral("\nДоходы, Расходы, Налоги: последние 100 записей каждого вида"));

    const WorkbookReader book(target);
    // Fatal, as the cells of a workbook that could not be read would only give a string of
    // misleading failures.
    ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();
    EXPECT_EQ(book.sheet_names(), sheet_names);

    const QString summary = QStringLiteral("Сводка");
    expect_row(book, summary, 1, {QStringLiteral("СВОДКА ПО АВТОПАРКУ")});
    // The time of creation is a text cell already formatted, not a date number.
    expect_row(book, summary, 2, {QStringLiteral("Дата формирования:"), QStringLiteral("15.03.2024 12:00")});
    expect_row(book, summary, 3, {});
    expect_row(book, summary, 4, {QStringLiteral("Показатель"), QStringLiteral("Значение")});
    const QStringList labels = {QStringLiteral("Доходы"),
                                QStringLiteral("Расходы (без налогов)"),
                                QStringLiteral("Налоги"),
                                QStringLiteral("Инфраструктура"),
                                QStringLiteral("Дизельное топливо"),
                                QStringLiteral("Прибыль (с налогами и инфраструктурой)")};
    // The six labels fill rows 5 to 10. The 0.0 makes expect_row demand a numeric cell, so an
    // empty cell or the text "0" would fail.
    for (int i = 0; i < labels.size(); ++i) {
        expect_row(book, summary, 5 + i, {labels.at(i), 0.0});
    }
    // The percentage is text, and with no income at all it has to be zero rather than the result
    // of a division by zero.
    expect_row(book, summary, 11, {QStringLiteral("Рентабельность"), QStringLiteral("0.0%")});
    EXPECT_EQ(row_count(book, summary), 11);

    const QVector<std::pair<QString, QStringList>> frames = {
        {QStringLiteral("ТРАНСПОРТНЫЕ СРЕДСТВА"),
         {QStringLiteral("Госномер"), QStringLiteral("VIN"), QStringLiteral("Марка"), QStringLiteral("Модель"),
          QStringLiteral("Год"), QStringLiteral("Категория"), QStringLiteral("Водитель"), QStringLiteral("Пробег"),
          QStringLiteral("ОСАГО до"), QStringLiteral("Техосмотр до"), QStringLiteral("Платон до"),
          QStringLiteral("Калибровка")}},
        {QStringLiteral("ВОДИТЕЛИ"),
         {QStringLiteral("ФИО"), QStringLiteral("Телефон"), QStringLiteral("ВУ"), QStringLiteral("Категория"),
          QStringLiteral("Срок ВУ"), QStringLiteral("Медсправка"), QStringLiteral("Дата приема")}},
        {QStringLiteral("ДОХОДЫ"),
         {QStringLiteral("Дата"), QStringLiteral("Тип дохода"), QStringLiteral("ТС"), QStringLiteral("Сумма"),
          QStringLiteral("Описание")}},
        {QStringLiteral("РАСХОДЫ"),
         {QStringLiteral("Дата"), QStringLiteral("Категория"), QStringLiteral("ТС"), QStringLiteral("Сумма"),
          QStringLiteral("Описание"), QStringLiteral("Литры"), QStringLiteral("Пробег по одометру")}},
        {QStringLiteral("НАЛОГИ"),
         {QStringLiteral("Дата уплаты"), QStringLiteral("Вид налога"), QStringLiteral("Сумма"),
          QStringLiteral("Описание")}},
        {QStringLiteral("РАСХОДЫ НА ИНФРАСТРУКТУРУ"),
         {QStringLiteral("Дата"), QStringLiteral("Вид затрат"), QStringLiteral("Статья расходов"),
          QStringLiteral("Сумма"), QStringLiteral("Описание")}},
        {QStringLiteral("ТЕХОБСЛУЖИВАНИЕ"),
         {QStringLiteral("Дата"), QStringLiteral("ТС"), QStringLiteral("Пробег"), QStringLiteral("Вид работ"),
          QStringLiteral("Исполнитель"), QStringLiteral("Стоимость работ"), QStringLiteral("Стоимость запчастей"),
          QStringLiteral("Примечания")}},
        {QStringLiteral("ПОКАЗАНИЯ ОДОМЕТРА"),
         {QStringLiteral("Дата"), QStringLiteral("ТС"), QStringLiteral("Пробег"), QStringLiteral("Источник")}},
    };
    for (int i = 0; i < frames.size(); ++i) {
        // Skips the summary: frame 0 belongs to sheet 1, "ТС", and frame 7 to sheet 8, "Пробег".
        const QString &sheet = sheet_names.at(i + 1);
        expect_row(book, sheet, 1, {frames.at(i).first});
        expect_row(book, sheet, 2, {});
        expect_row(book, sheet, 3, texts(frames.at(i).second));
        // The headings are the last row, so an empty table adds no placeholder row below them.
        EXPECT_EQ(row_count(book, sheet), 3) << sheet.toStdString();
    }
}

TEST_F(ExcelExportTest, EverySheetHoldsItsRecordsWithTypedCells)
{
    // The phone and the licence number look like numbers and have to stay text, or the spaces and
    // any leading zeros of such values would be lost in the sheet.
    const qint64 ivanov = add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов Иван")},
                                      {QStringLiteral("phone"), QStringLiteral("89001234567")},
                                      {QStringLiteral("driver_license"), QStringLiteral("77 12 345678")},
                                      {QStringLiteral("license_category"), QStringLiteral("C, E")},
                                      {QStringLiteral("license_expiry_date"), QStringLiteral("2026-05-01")},
                                      {QStringLiteral("medical_certificate_expiry"), QStringLiteral("2025-01-10")},
                                      {QStringLiteral("employment_date"), QStringLiteral("2020-02-01")}});
    const qint64 gone_driver = add_driver({{QStringLiteral("full_name"), QStringLiteral("Андреев Уволенный")}});
    add_driver({{QStringLiteral("full_name"), QStringLiteral("Сидоров Сидор")}});
    // Deleted before the export, so the drivers' sheet has to end at row 5 with two of the three
    // names.
    db->delete_driver(gone_driver);

    // Every column of the vehicle sheet gets a value of its own here, so two columns that changed
    // places would show.
    const qint64 truck = db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                                          {QStringLiteral("vin"), QStringLiteral("XTC54901234567890")},
                                          {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                          {QStringLiteral("model"), QStringLiteral("5490")},
                                          {QStringLiteral("year"), 2019},
                                          {QStringLiteral("category"), QStringLiteral("C")},
                                          {QStringLiteral("current_mileage"), 150000},
                                          {QStringLiteral("osago_date"), QStringLiteral("2024-12-01")},
                                          {QStringLiteral("inspection_date"), QStringLiteral("2024-11-02")},
                                          {QStringLiteral("platon_device_date"), QStringLiteral("2025-01-03")},
                                          {QStringLiteral("tachograph_date"), QStringLiteral("2025-02-04")},
                                          {QStringLiteral("driver_id"), ivanov}});
    // Only plate, brand and model are given, which tests how the remaining columns look when the
    // store has nothing for them.
    db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("В002ВВ77")},
                     {QStringLiteral("brand"), QStringLiteral("ГАЗ")},
                     {QStringLiteral("model"), QStringLiteral("Газель")}});
    const qint64 sold = db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("С003СС77")},
                                         {QStringLiteral("brand"), QStringLiteral("МАЗ")},
                                         {QStringLiteral("model"), QStringLiteral("6430")}});

    // The description starts with an equals sign, which a spreadsheet would take for a formula if
    // it were not written as text.
    add_income(QStringLiteral("2024-03-10"), 1234.5, truck, QStringLiteral("=1+1"));
    add_income(QStringLiteral("2024-03-01"), 100.0);
    add_income(QStringLiteral("2024-02-15"), 10.0);   // first day of the period
    add_income(QStringLiteral("2024-02-14"), 1000.0); // the day before it
    db->add_expense({{QStringLiteral("date"), QStringLiteral("2024-03-05")},
                     {QStringLiteral("category"), QStringLiteral("Дизельное топливо")},
                     {QStringLiteral("vehicle_id"), truck},
                     {QStringLiteral("amount"), 500.25},
                     {QStringLiteral("description"), QStringLiteral("Заправка")},
                     {QStringLiteral("litres"), 8.5},
                     {QStringLiteral("odometer"), 150400}});
    db->add_tax({{QStringLiteral("date"), QStringLiteral("2024-03-07")},
                 {QStringLiteral("tax_type"), QStringLiteral("Транспортный налог")},
                 {QStringLiteral("amount"), 300.0},
                 {QStringLiteral("description"), QStringLiteral("за квартал")}});
    const RecordList purchase_items = db->get_infrastructure_categories_by_type(QStringLiteral("purchase"));
    // Checked first because first() on an empty list is undefined.
    ASSERT_FALSE(purchase_items.isEmpty());
    db->add_infrastructure_expense({{QStringLiteral("date"), QStringLiteral("2024-03-08")},
                                    {QStringLiteral("category_id"), purchase_items.first().value(QStringLiteral("id"))},
                                    {QStringLiteral("amount"), 50.0},
                                    {QStringLiteral("description"), QStringLiteral("краска")}});
    db->add_maintenance({{QStringLiteral("date"), QStringLiteral("2024-03-09")},
                         {QStringLiteral("vehicle_id"), sold},
                         {QStringLiteral("mileage"), 99000},
                         {QStringLiteral("work_type"), QStringLiteral("Ремонт")},
                         {QStringLiteral("executor"), QStringLiteral("СТО")},
                         {QStringLiteral("work_cost"), 1000.0},
                         {QStringLiteral("parts_cost"), 250.5}});
    // Comes after its maintenance is stored: the vehicle must leave the vehicle sheet while its
    // work and its mileage reading stay in theirs.
    db->delete_vehicle(sold);

    export_to(target);
    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << shown_text().toStdString();
    const WorkbookReader book(target);
    ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();

    const QString summary = QStringLiteral("Сводка");
    // The summary covers one month back from the pinned day, both ends included: 15 February to 15
    // March.
    const DashboardStats stats = db->get_dashboard_stats(QStringLiteral("2024-02-15"), QStringLiteral("2024-03-15"));
    // A fixed number, so the comparison doesn't rest on the dashboard alone: 1234.5 + 100 + 10 =
    // 1344.5. The 1000 of 14 February falls outside; counted by mistake, it would give 2344.5.
    EXPECT_DOUBLE_EQ(stats.total_income, 1344.5);
    expect_row(book, summary, 5, {QStringLiteral("Доходы"), 1344.5});
    // Taken from the dashboard, so the workbook and the dashboard have to agree on what counts as
    // an expense and as profit for the same period.
    expect_row(book, summary, 6, {QStringLiteral("Расходы (без налогов)"), stats.total_expense});
    expect_row(book, summary, 7, {QStringLiteral("Налоги"), 300.0});
    expect_row(book, summary, 8, {QStringLiteral("Инфраструктура"), 50.0});
    expect_row(book, summary, 9, {QStringLiteral("Дизельное топливо"), 500.25});
    expect_row(book, summary, 10, {QStringLiteral("Прибыль (с налогами и инфраструктурой)"), stats.total_profit});
    // Formatted with QString::number, which writes a point whatever the locale, and one decimal.
    expect_row(book, summary, 11,
               {QStringLiteral("Рентабельность"), QString::number(stats.rentability, 'f', 1) + QLatin1Char('%')});

    const QString vehicles = QStringLiteral("ТС");
    // Three frame rows and two vehicles; the deleted one has no row.
    EXPECT_EQ(row_count(book, vehicles), 5);
    expect_row(book, vehicles, 4,
               {QStringLiteral("А001АА77"), QStringLiteral("XTC54901234567890"), QStringLiteral("КАМАЗ"),
                QStringLiteral("5490"), 2019, QStringLiteral("C"), QStringLiteral("Иванов Иван"), 150000,
                QStringLiteral("2024-12-01"), QStringLiteral("2024-11-02"), QStringLiteral("2025-01-03"),
                QStringLiteral("2025-02-04")});
    // No driver, no dates: empty cells; the mileage defaults to 0.
    expect_row(book, vehicles, 5,
               {QStringLiteral("В002ВВ77"), QVariant(), QStringLiteral("ГАЗ"), QStringLiteral("Газель"), QVariant(),
                QVariant(), QVariant(), 0, QVariant(), QVariant(), QVariant(), QVariant()});

    const QString drivers = QStringLiteral("Водители");
    // Three frame rows and two drivers.
    EXPECT_EQ(row_count(book, drivers), 5);
    expect_row(book, drivers, 4,
               {QStringLiteral("Иванов Иван"), QStringLiteral("89001234567"), QStringLiteral("77 12 345678"),
                QStringLiteral("C, E"), QStringLiteral("2026-05-01"), QStringLiteral("2025-01-10"),
                QStringLiteral("2020-02-01")});
    expect_row(
        book, drivers, 5,
        {QStringLiteral("Сидоров Сидор"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});

    const QString incomes = QStringLiteral("Доходы");
    // Three frame rows and all four incomes. The one of 14 February is listed too: the month
    // limits the summary's sums, not the lists.
    EXPECT_EQ(row_count(book, incomes), 7);
    // "=1+1" stays the text it was typed as.
    expect_row(book, incomes, 4,
               {QStringLiteral("2024-03-10"), QStringLiteral("Наработка ТС"), QStringLiteral("А001АА77"), 1234.5,
                QStringLiteral("=1+1")});
    // Only four cells are expected, so the null description must not turn up as a fifth cell with
    // content.
    expect_row(book, incomes, 5, {QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), QVariant(), 100.0});
    expect_row(book, incomes, 7, {QStringLiteral("2024-02-14"), QStringLiteral("Наработка ТС"), QVariant(), 1000.0});

    // Litres and odometer are numeric cells after the description; for an expense that is no
    // fill-up they stay empty.
    expect_row(book, QStringLiteral("Расходы"), 4,
               {QStringLiteral("2024-03-05"), QStringLiteral("Дизельное топливо"), QStringLiteral("А001АА77"), 500.25,
                QStringLiteral("Заправка"), 8.5, 150400});
    // The readings, newest first: the vehicle's own, the work of the
    // deactivated vehicle, the fill-up's.
    const QString readings = QStringLiteral("Пробег");
    // Three frame rows and three readings. The second vehicle, stored without a mileage, adds no
    // reading of 0.
    EXPECT_EQ(row_count(book, readings), 6);
    // The vehicle's own mileage is dated with the day it was added, so it comes first although the
    // fill-up's 150400 is greater: the order follows the date, not the mileage.
    expect_row(book, readings, 4,
               {QStringLiteral("2024-03-15"), QStringLiteral("А001АА77"), 150000, QStringLiteral("ТС")});
    expect_row(book, readings, 5,
               {QStringLiteral("2024-03-09"), QStringLiteral("С003СС77"), 99000, QStringLiteral("Техобслуживание")});
    expect_row(book, readings, 6,
               {QStringLiteral("2024-03-05"), QStringLiteral("А001АА77"), 150400, QStringLiteral("Заправка")});
    expect_row(
        book, QStringLiteral("Налоги"), 4,
        {QStringLiteral("2024-03-07"), QStringLiteral("Транспортный налог"), 300.0, QStringLiteral("за квартал")});
    // The stored type "purchase" appears as its Russian label and the category id as the
    // category's name.
    expect_row(book, QStringLiteral("Инфраструктура"), 4,
               {QStringLiteral("2024-03-08"), QStringLiteral("Покупки на содержание ремонт"),
                purchase_items.first().value(QStringLiteral("name")).toString(), 50.0, QStringLiteral("краска")});
    // A deactivated vehicle's work still shows, with its plate.
    expect_row(book, QStringLiteral("Техобслуживание"), 4,
               {QStringLiteral("2024-03-09"), QStringLiteral("С003СС77"), 99000, QStringLiteral("Ремонт"),
                QStringLiteral("СТО"), 1000.0, 250.5, QVariant()});

    // Goes through every cell of the workbook, because a typed text could become a formula in any
    // sheet, not just where "=1+1" was entered.
    for (const QString &sheet : sheet_names) {
        for (const auto &row : book.sheet(sheet)) {
            for (const Cell &cell : row) {
                EXPECT_NE(cell.type, Cell::Formula) << sheet.toStdString() << ": " << cell.text.toStdString();
            }
        }
    }
}

// The C library's locale as the program has it on a Russian desktop: the
// application object takes LC_ALL from the environment, then the start-up
// makes numbers locale-free again. Restored afterwards.
class RussianDesktopLocale
{
public:
    // With a null second argument setlocale only reports the current setting. The result is copied
    // into a string because later calls may overwrite the buffer it points to.
    RussianDesktopLocale() : saved_(std::setlocale(LC_ALL, nullptr))
    {
        // A null result means the locale is not installed, and setlocale has then changed nothing.
        available_ = std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
        // Must follow the line above: setting LC_ALL also sets the numeric category, which would
        // bring the decimal comma back if the order were reversed.
        Application::use_c_numeric_locale();
    }
    ~RussianDesktopLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    // A copy would restore the locale a second time, at a moment nobody expects.
    RussianDesktopLocale(const RussianDesktopLocale &) = delete;
    RussianDesktopLocale &operator=(const RussianDesktopLocale &) = delete;

    // To be checked before anything is concluded: without the locale the test would run under the
    // previous one and prove nothing about the decimal comma.
    bool available() const { return available_; }

private:
    std::string saved_;
    bool available_ = false;
};

// The numeric cells of one column from row 4 on, in sheet order.
QVector<double> column_numbers(const WorkbookReader &book, const QString &sheet, int column)
{
    QVector<double> numbers;
    // Row 4 is the first below the headings. A cell that isn't a number is reported but still
    // appended, so the values after it keep their places.
    for (int row = 4; row <= row_count(book, sheet); ++row) {
        const Cell cell = book.cell(sheet, row, column);
        EXPECT_EQ(cell.type, Cell::Number) << sheet.toStdString() << " row " << row;
        numbers.append(cell.number);
    }
    return numbers;
}

TEST_F(ExcelExportTest, AmountsWithKopecksReadBackAsTheStoreHoldsThemOnARussianDesktop)
{
    // Stands first so that storing, exporting and reading back happen under this locale; it is put
    // back when the test ends, also after a failed assertion.
    const RussianDesktopLocale locale;
    ASSERT_TRUE(locale.available()) << "ru_RU.UTF-8 is not installed (scripts/install-deps.sh generates it)";
    const qint64 truck = db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                                          {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                          {QStringLiteral("model"), QStringLiteral("5490")}});
    int day = 1;
    // Amounts that show a loss of digits: written with six significant digits, 12225834.24 would
    // come back as 12225800. Most of them have no exact binary form, so they also need enough
    // digits to give the same double again.
    for (const double amount : {12225834.24, 0.1, 777.77, 1234.5, 0.01}) {
        // The day is padded to two digits and goes on counting through the expenses: incomes fall
        // on 1 to 5 March, expenses on 6 to 8. With no date used twice within a table,
        // newest-first has just one possible order.
        add_income(QStringLiteral("2024-03-%1").arg(day++, 2, 10, QLatin1Char('0')), amount, truck);
    }
    for (const double amount : {99999.99, 0.7, 15.05}) {
        add_expense(QStringLiteral("2024-03-%1").arg(day++, 2, 10, QLatin1Char('0')), amount);
    }
    db->add_tax({{QStringLiteral("date"), QStringLiteral("2024-03-10")},
                 {QStringLiteral("tax_type"), QStringLiteral("Транспортный налог")},
                 {QStringLiteral("amount"), 123.45},
                 {QStringLiteral("description"), QString()}});
    const RecordList items = db->get_infrastructure_categories_by_type(QStringLiteral("purchase"));
    ASSERT_FALSE(items.isEmpty());
    db->add_infrastructure_expense({{QStringLiteral("date"), QStringLiteral("2024-03-11")},
                                    {QStringLiteral("category_id"), items.first().value(QStringLiteral("id"))},
                                    {QStringLiteral("amount"), 0.3},
                                    {QStringLiteral("description"), QString()}});
    db->add_maintenance({{QStringLiteral("date"), QStringLiteral("2024-03-12")},
                         {QStringLiteral("vehicle_id"), truck},
                         {QStringLiteral("mileage"), 99000},
                         {QStringLiteral("work_type"), QStringLiteral("Ремонт")},
                         {QStringLiteral("work_cost"), 1500.5},
                         {QStringLiteral("parts_cost"), 0.99}});

    export_to(target);
    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << shown_text().toStdString();
    // Also every part well-formed, every number and margin written with a point.
    const WorkbookReader book(target);
    ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();

    const DashboardStats stats = db->get_dashboard_stats(QStringLiteral("2024-02-15"), QStringLiteral("2024-03-15"));
    // Cell (5, 1) is the value beside the first label of the summary, the incomes.
    EXPECT_DOUBLE_EQ(book.cell(QStringLiteral("Сводка"), 5, 1).number, stats.total_income);
    // The tolerance is needed here, since the store may add the amounts in another order and end
    // in a slightly different last digit.
    EXPECT_DOUBLE_EQ(stats.total_income, 12225834.24 + 0.1 + 777.77 + 1234.5 + 0.01);
    EXPECT_DOUBLE_EQ(book.cell(QStringLiteral("Сводка"), 7, 1).number, 123.45);
    EXPECT_DOUBLE_EQ(book.cell(QStringLiteral("Сводка"), 10, 1).number, stats.total_profit);

    // Pairs an amount column of the workbook with the query that reads the same values straight
    // from the table, past the code that fills the sheets.
    struct Column
    {
        QString sheet;
        int column;
        QString sql;
    };
    // Column numbers count from 0, so taxes, which have no vehicle column, hold the amount in 2
    // and not in 3. The queries sort newest first to match the rows of the sheets.
    const std::vector<Column> columns = {
        {QStringLiteral("Доходы"), 3, QStringLiteral("SELECT amount FROM incomes ORDER BY date DESC")},
        {QStringLiteral("Расходы"), 3, QStringLiteral("SELECT amount FROM expenses ORDER BY date DESC")},
        {QStringLiteral("Налоги"), 2, QStringLiteral("SELECT amount FROM taxes ORDER BY date DESC")},
        {QStringLiteral("Инфраструктура"), 3,
         QStringLiteral("SELECT amount FROM infrastructure_expenses ORDER BY date DESC")},
        {QStringLiteral("Техобслуживание"), 5, QStringLiteral("SELECT work_cost FROM maintenance ORDER BY date DESC")},
        {QStringLiteral("Техобслуживание"), 6, QStringLiteral("SELECT parts_cost FROM maintenance ORDER BY date DESC")},
    };
    for (const Column &c : columns) {
        SCOPED_TRACE(c.sheet.toStdString() + " column " + std::to_string(c.column));
        QVector<double> stored;
        for (const Record &row : rows(c.sql)) {
            // Each query selects a single column, so the first value of the record is the amount.
            stored.append(row.first().toDouble());
        }
        // Two empty lists would be equal, and the comparison below would pass without having
        // checked anything.
        ASSERT_FALSE(stored.isEmpty());
        // Compares the lists with plain equality and no tolerance: each double must come back
        // exactly, and in the same order.
        EXPECT_EQ(column_numbers(book, c.sheet, c.column), stored);
    }
}

TEST_F(ExcelExportTest, CharactersXmlCannotCarryNeverBreakTheWorkbook)
{
    const QChar replacement(QChar::ReplacementCharacter);
    // Puts a letter on each side, so a writer that dropped a neighbour or cut the text at the bad
    // character would be noticed.
    const auto between = [](QChar c) {
        return QStringLiteral("a") + c + QStringLiteral("b");
    };
    // What goes into the writer and what the reader must give back. The two differ only for
    // characters that XML 1.0 does not allow in any form and for halves of surrogate pairs.
    struct Case
    {
        QString typed;
        QString read_back;
    };
    // The texts with underscores matter because the workbook format reads _x0041_ as an escape for
    // "A": the underscore itself has to be escaped on writing. Look-alikes with too few digits,
    // wrong digits or no closing underscore must pass through as well.
    std::vector<Case> cases = {
        {between(QChar(0xFFFE)), between(replacement)},
        {between(QChar(0xFFFF)), between(replacement)},
        {between(QChar(0xD83D)), between(replacement)}, // a high surrogate alone
        {between(QChar(0xDE9A)), between(replacement)}, // a low one
        {QStringLiteral("конец") + QChar(0xD83D), QStringLiteral("конец") + replacement},
        {between(QChar(0)), between(replacement)},
        {QStringLiteral("🚚 грузовик"), QStringLiteral("🚚 грузовик")},
        // Typed as it is: not read as the escapes of "A" and "é".
        {QStringLiteral("код _x0041_ и _x00e9_"), QStringLiteral("код _x0041_ и _x00e9_")},
        {QStringLiteral("a_x12_b _xZZZZ_ _x0041"), QStringLiteral("a_x12_b _xZZZZ_ _x0041")},
    };
    // Control characters the workbook library writes as "_xHHHH_": kept.
    for (char16_t control = 1; control < 0x20; ++control) {
        cases.push_back({between(QChar(control)), between(QChar(control))});
    }
    {
        // The block ends the writer's life after save(), before the file is opened for reading.
        WorkbookWriter writer(target);
        const int sheet = writer.add_sheet(QStringLiteral("Тексты"));
        for (const Case &c : cases) {
            // The second cell shows that a bad text does not damage or shift the one after it.
            writer.append_row(sheet, {c.typed, QStringLiteral("после")});
        }
        writer.save();
    }
    const WorkbookReader written(target);
    ASSERT_TRUE(written.error().isEmpty()) << written.error().toStdString();
    for (int i = 0; i < static_cast<int>(cases.size()); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        // This sheet has no title or headings, so case 0 is in row 1.
        expect_row(written, QStringLiteral("Тексты"), i + 1, {cases.at(i).read_back, QStringLiteral("после")});
    }

    // Pasted into a description: the export stays readable, and the texts
    // after it are all there.
    add_income(QStringLiteral("2024-03-02"), 1.0, QVariant(), between(QChar(0xFFFE)));
    add_income(QStringLiteral("2024-03-01"), 2.0, QVariant(), between(QChar(0xFFFF)));
    export_to(target);
    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << shown_text().toStdString();
    const WorkbookReader book(target);
    ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();
    const QString incomes = QStringLiteral("Доходы");
    // The headings come before the pasted texts and must be whole, like the rows that hold them.
    expect_row(book, incomes, 3,
               {QStringLiteral("Дата"), QStringLiteral("Тип дохода"), QStringLiteral("ТС"), QStringLiteral("Сумма"),
                QStringLiteral("Описание")});
    expect_row(book, incomes, 4,
               {QStringLiteral("2024-03-02"), QStringLiteral("Наработка ТС"), QVariant(), 1.0, between(replacement)});
    expect_row(book, incomes, 5,
               {QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), QVariant(), 2.0, between(replacement)});
    // A sheet filled after the incomes, so its headings are among the texts that follow the
    // replaced characters.
    expect_row(book, QStringLiteral("Расходы"), 3,
               {QStringLiteral("Дата"), QStringLiteral("Категория"), QStringLiteral("ТС"), QStringLiteral("Сумма"),
                QStringLiteral("Описание"), QStringLiteral("Литры"), QStringLiteral("Пробег по одометру")});
}

TEST_F(ExcelExportTest, ProfitabilityIsWrittenWithOneDecimalAndAPoint)
{
    struct Case
    {
        double income;
        double expense;
        QString text;
    };
    // Profit over income: (1000 - 876.55) / 1000 = 12.345 %, written 12.3; (100 - 350) / 100 =
    // -250 %, so a loss may exceed the income. Without income there is nothing to divide by and
    // the result is 0.0.
    const std::vector<Case> cases = {
        {1000.0, 876.55, QStringLiteral("12.3%")},
        {100.0, 350.0, QStringLiteral("-250.0%")},
        {0.0, 40.0, QStringLiteral("0.0%")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The cases share one store, so what the previous round left would otherwise enter the
        // sums.
        exec_sql(QStringLiteral("DELETE FROM incomes"));
        exec_sql(QStringLiteral("DELETE FROM expenses"));
        // For the zero case no income is stored at all, so the sum is taken over an empty table.
        if (c.income > 0) {
            add_income(QStringLiteral("2024-03-01"), c.income);
        }
        add_expense(QStringLiteral("2024-03-02"), c.expense);
        // Every round writes to the same path, so the later ones also replace an existing
        // workbook.
        export_to(target);
        const WorkbookReader book(target);
        expect_row(book, QStringLiteral("Сводка"), 11, {QStringLiteral("Рентабельность"), c.text});
    }
}

TEST_F(ExcelExportTest, SummaryMonthEndsOnTheLastDayOfAShorterMonth)
{
    // Set before the export reads the time. One month back from 31 March would be 31 February,
    // which becomes the 29th in the leap year 2024.
    Clock::pin(QDateTime(QDate(2024, 3, 31), QTime(9, 5, 0)));
    add_income(QStringLiteral("2024-02-28"), 1.0);
    // The amounts tell which days were counted: 20 + 300 = 320 is right, 321 would mean the period
    // began on the 28th, 300 that the 29th was missed.
    add_income(QStringLiteral("2024-02-29"), 20.0);
    add_income(QStringLiteral("2024-03-31"), 300.0);
    export_to(target);
    const WorkbookReader book(target);
    expect_row(book, QStringLiteral("Сводка"), 2,
               {QStringLiteral("Дата формирования:"), QStringLiteral("31.03.2024 09:05")});
    expect_row(book, QStringLiteral("Сводка"), 5, {QStringLiteral("Доходы"), 320.0});
}

TEST_F(ExcelExportTest, ListsHoldTheLatestHundredEntries)
{
    const QDate first(2023, 1, 1);
    // Inserts 150 incomes, one a day, with the day's offset as the amount: offset 0 is 1 January
    // 2023, offset 149 is 30 May. The amount thus identifies the record a row came from.
    exec_sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 149) "
                            "INSERT INTO incomes (date, income_type, amount, description) "
                            "SELECT date('2023-01-01', '+' || i || ' days'), 'Наработка ТС', i, '' FROM n"));
    export_to(target);
    const WorkbookReader book(target);
    const QString incomes = QStringLiteral("Доходы");
    // Three frame rows and 100 of the 150 records.
    EXPECT_EQ(row_count(book, incomes), 103);
    // The newest record, offset 149, leads the list. Row 103 is 99 rows further down and so holds
    // offset 149 - 99 = 50, 20 February; the 50 older ones are left out.
    expect_row(book, incomes, 4,
               {first.addDays(149).toString(Qt::ISODate), QStringLiteral("Наработка ТС"), QVariant(), 149});
    expect_row(book, incomes, 103,
               {first.addDays(50).toString(Qt::ISODate), QStringLiteral("Наработка ТС"), QVariant(), 50});
}

// The period's workbook as openpyxl reads it, one line per sheet:
// "<sheet> <rows> <date cells> <numbers> <sum of the amount column>".
QString read_with_openpyxl(const QString &path)
{
    // A second reader, independent of WorkbookReader. Openpyxl returns a datetime only for a
    // number whose cell has a date format, so the date count checks the style as well as the
    // value. AMOUNT gives the zero-based amount column and knows just the five sheets of the
    // period export; another sheet name would end the script with an error.
    const char *script = R"(
import datetime, sys, openpyxl
AMOUNT = {"Доходы": 3, "Расходы": 3, "Налоги": 2, "Инфраструктура": 3, "Техобслуживание": 5}
book = openpyxl.load_workbook(sys.argv[1])
for name in book.sheetnames:
    rows = list(book[name].iter_rows(min_row=4, values_only=True))
    dates = sum(1 for r in rows if isinstance(r[0], datetime.datetime))
    numbers = sum(1 for r in rows if isinstance(r[AMOUNT[name]], (int, float)))
    total = sum(r[AMOUNT[name]] for r in rows if isinstance(r[AMOUNT[name]], (int, float)))
    print(name, len(rows), dates, numbers, "%.2f" % total)
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // Also covers an interpreter that doesn't start or takes longer than a minute. The error text
    // is returned in place of the result, so it appears in the failed comparison.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
    }
    return QString::fromUtf8(python.readAllStandardOutput());
}

TEST_F(ExcelExportTest, PeriodExportWritesEveryRecordOfThePeriodAsDateCellsAndNumbers)
{
    // 150 incomes of 10,25 ₽ within the period, one on each side of it.
    exec_sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 149) "
                            "INSERT INTO incomes (date, income_type, amount, description) "
                            "SELECT date('2024-01-01', '+' || (i % 60) || ' days'), 'Наработка ТС', 10.25, '' FROM n"));
    // The days just outside the period, 31 December and 16 March. Their 999 would show at once in
    // the row count and in the sum.
    add_income(QStringLiteral("2023-12-31"), 999);
    add_income(QStringLiteral("2024-03-16"), 999);
    add_expense(QStringLiteral("2024-02-10"), 1234.5);
    add_expense(QStringLiteral("2023-12-31"), 999);
    // Dated on the last day of the period, which must be included.
    db->add_tax({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                 {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                 {QStringLiteral("amount"), 500.0}});
    const OptionalId item = db->add_infrastructure_category(QStringLiteral("materials"), QStringLiteral("Краска"));
    ASSERT_TRUE(item);
    db->add_infrastructure_expense({{QStringLiteral("date"), QStringLiteral("2024-01-20")},
                                    {QStringLiteral("category_id"), *item},
                                    {QStringLiteral("amount"), 300.0}});
    exec_sql(QStringLiteral("INSERT INTO vehicles (license_plate, brand, model) VALUES ('А100АА77', 'КАМАЗ', '5490')"));
    // Two works on the same vehicle, of which only the one of February 2024 lies within the
    // period.
    for (const char *date : {"2024-02-01", "2023-06-01"}) {
        db->add_maintenance({{QStringLiteral("date"), QString::fromLatin1(date)},
                             {QStringLiteral("vehicle_id"), scalar(QStringLiteral("SELECT MAX(id) FROM vehicles"))},
                             {QStringLiteral("mileage"), 150000},
                             {QStringLiteral("work_type"), QStringLiteral("Ремонт")},
                             {QStringLiteral("work_cost"), 1000.0},
                             {QStringLiteral("parts_cost"), 250.0}});
    }

    // The dialog proposes the year so far; a start after the end is refused.
    QDate proposed_start;
    // Queued before the period dialog opens, because the save dialog follows it within the same
    // run_for_period call.
    prompt.answer_input(target);
    // The first function opens the dialog, the second acts on it while it is open.
    const widget_driver::DialogRun run = widget_driver::drive_dialog<ExportPeriodDialog>(
        [&] { ExcelExportAction::run_for_period(nullptr, *db); },
        [&](ExportPeriodDialog &dialog) {
            auto *start = widget_driver::child<QDateEdit>(dialog, "start_date");
            auto *end = widget_driver::child<QDateEdit>(dialog, "end_date");
            // Inside a lambda a failed ASSERT leaves only the lambda, not the test, so the outcome
            // is checked again after the dialog has closed.
            ASSERT_TRUE(start && end);
            proposed_start = start->date();
            EXPECT_EQ(end->date(), QDate(2024, 3, 15));
            // One day after the proposed end, the smallest start that must be refused. The dialog
            // has to stay open so that the date can be corrected.
            start->setDate(QDate(2024, 3, 16));
            widget_driver::click(dialog, "ok_button");
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(prompt.last().text, QStringLiteral("Начало периода позже его конца"));
            start->setDate(QDate(2024, 1, 1));
            widget_driver::click(dialog, "ok_button");
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    // The value was noted before the test changed the field, so this is what the dialog itself
    // proposed.
    EXPECT_EQ(proposed_start, QDate(2024, 1, 1));
    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << qPrintable(shown_text());
    EXPECT_EQ(prompt.last().text,
              QStringLiteral("Данные за период 01.01.2024 – 15.03.2024 экспортированы в ") + target);
    // Searched by kind because the refused period has already put a message into the record, so
    // the save dialog is not at a fixed place.
    const auto save =
        std::find_if(prompt.shown().begin(), prompt.shown().end(),
                     [](const ScriptedPrompt::Shown &shown) { return shown.kind == QStringLiteral("save"); });
    ASSERT_NE(save, prompt.shown().end());
    // The proposed name carries the dates as year-month-day, unlike the message and the sheet
    // titles, which use day.month.year.
    EXPECT_TRUE(save->text.contains(QStringLiteral("exports/Данные_2024-01-01_2024-03-15.xlsx")))
        << qPrintable(save->text);

    const WorkbookReader book(target);
    ASSERT_TRUE(book.error().isEmpty()) << qPrintable(book.error());
    // Just the five sheets with dated amounts, in the order they have in the full workbook.
    EXPECT_EQ(book.sheet_names(),
              (QStringList{QStringLiteral("Доходы"), QStringLiteral("Расходы"), QStringLiteral("Налоги"),
                           QStringLiteral("Инфраструктура"), QStringLiteral("Техобслуживание")}));
    EXPECT_EQ(book.cell(QStringLiteral("Доходы"), 1, 0).text, QStringLiteral("ДОХОДЫ: 01.01.2024 – 15.03.2024"));
    expect_row(
        book, QStringLiteral("Расходы"), 3,
        texts({QStringLiteral("Дата"), QStringLiteral("Категория"), QStringLiteral("ТС"), QStringLiteral("Сумма"),
               QStringLiteral("Описание"), QStringLiteral("Литры"), QStringLiteral("Пробег по одометру")}));
    // The date a serial day number (45332 is 2024-02-10), the amount a number.
    expect_row(book, QStringLiteral("Расходы"), 4, {45332, QStringLiteral("Ремонт"), QVariant(), 1234.5});

    // Per line: sheet, rows, date cells, numeric amounts and their sum. 150 × 10.25 = 1537.50, and
    // all 150 incomes show that the limit of 100 entries doesn't apply to a period. Maintenance
    // adds up its work cost only, so 1000 and not 1250.
    EXPECT_EQ(read_with_openpyxl(target), QStringLiteral("Доходы 150 150 150 1537.50\n"
                                                         "Расходы 1 1 1 1234.50\n"
                                                         "Налоги 1 1 1 500.00\n"
                                                         "Инфраструктура 1 1 1 300.00\n"
                                                         "Техобслуживание 1 1 1 1000.00\n"));
}

TEST_F(ExcelExportTest, TextLongerThanACellHoldsIsCut)
{
    // The letter takes one UTF-16 unit but two bytes in UTF-8, so a limit counted in bytes would
    // cut the text at another place than left() does below.
    const QString long_text(40000, QChar(0x044F)); // "я"
    add_income(QStringLiteral("2024-03-01"), 1.0, QVariant(), long_text);
    export_to(target);
    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << shown_text().toStdString();
    const WorkbookReader book(target);
    const Cell cell = book.cell(QStringLiteral("Доходы"), 4, 4);
    EXPECT_EQ(cell.type, Cell::Text);
    EXPECT_EQ(cell.text, long_text.left(WorkbookWriter::max_cell_text));

    // A pair of UTF-16 units at the limit is dropped whole, never split.
    const QString emoji = QStringLiteral("🚚");
    // One unit short of the limit, and the emoji needs two. Cutting exactly at the limit would
    // keep half of the pair, so the result has to end one unit earlier.
    const QString cut = WorkbookWriter::cell_text(QString(WorkbookWriter::max_cell_text - 1, QLatin1Char('a')) + emoji);
    EXPECT_EQ(cut, QString(WorkbookWriter::max_cell_text - 1, QLatin1Char('a')));
}

TEST_F(ExcelExportTest, ProgressNamesEachSheetAndTheFileAppearsOnlyWhenComplete)
{
    QStringList steps;
    QStringList entries_while_writing;
    // The callback gets the number of finished steps and the name of the sheet about to be filled;
    // the name is empty once no sheet is left.
    ExcelExporter(*db).export_to(target, [&](int done, const QString &sheet) {
        steps.append(QStringLiteral("%1 %2").arg(done).arg(sheet));
        // Step 9: the sheets are filled and the file is not yet in place, the last moment at which
        // the folder can show a temporary file.
        if (done == static_cast<int>(sheet_names.size())) {
            entries_while_writing = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        }
    });
    QStringList expected;
    for (int i = 0; i < sheet_names.size(); ++i) {
        expected.append(QStringLiteral("%1 %2").arg(i).arg(sheet_names.at(i)));
    }
    // After "0 Сводка" to "8 Пробег" come two steps without a name, at 9 and at step_count. The
    // trailing space is what the format leaves before an empty name.
    expected.append(QStringLiteral("%1 ").arg(sheet_names.size()));
    expected.append(QStringLiteral("%1 ").arg(ExcelExporter::step_count));
    EXPECT_EQ(steps, expected);
    // Before the save only the temporary file exists, under another name.
    ASSERT_EQ(entries_while_writing.size(), 1);
    EXPECT_NE(entries_while_writing.first(), QFileInfo(target).fileName());
    // The temporary file has gone and the target is the only entry. Hidden files are listed too,
    // because the temporary name may begin with a dot.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
}

TEST_F(ExcelExportTest, WhatAKilledExportLeftIsRemovedByTheNextExportIntoThatFolder)
{
    add_income(QStringLiteral("2024-03-01"), 100.0);
    // An export killed half-way, in a process of its own.
    const pid_t child = ::fork();
    // Fatal, as without a child there would be nothing to wait for and no leftover to look at.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child kills itself at step 3, with three sheets filled and the fourth about to
        // start. SIGKILL cannot be caught and no destructor runs, so the temporary file stays
        // behind.
        ExcelExporter(*db).export_to(target, [](int done, const QString &) {
            if (done == 3) {
                ::kill(::getpid(), SIGKILL);
            }
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Had the child reached _exit(0) instead, the export would have finished and this would fail.
    // _exit also keeps the child from going on with the parent's tests and from removing the
    // shared folder.
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    // A leftover is recognised by its form: a dot, the name of the target, another dot and a
    // further part.
    EXPECT_TRUE(left.first().startsWith(QStringLiteral(".отчет.xlsx."))) << left.first().toStdString();
    // The user's own hidden file stays.
    QFile own(out.filePath(QStringLiteral(".заметки.xlsx")));
    // Begins with a dot and ends in .xlsx but has nothing after that, so the clean-up must not
    // take it for a leftover.
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();

    // Another file name than the killed export had: the clean-up must cover the folder, not just
    // leftovers of the same target.
    export_to(out.filePath(QStringLiteral("второй.xlsx")));

    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << shown_text().toStdString();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".заметки.xlsx"), QStringLiteral("второй.xlsx")}));
}

TEST_F(ExcelExportTest, CancellingTheDialogWritesAndShowsNothing)
{
    // Both ways of giving no name, an empty string here and no value below, have to count as
    // cancelling.
    export_to(QString());
    prompt.answer_input(std::nullopt);
    ExcelExportAction::run(nullptr, *db);
    // Two save dialogs and nothing else: a cancelled export reports neither success nor an error.
    ASSERT_EQ(prompt.shown().size(), 2);
    EXPECT_EQ(prompt.shown().at(0).kind, QStringLiteral("save"));
    EXPECT_EQ(prompt.shown().at(1).kind, QStringLiteral("save"));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ExcelExportTest, AFailedExportLeavesAnExistingFileAsItWas)
{
    export_to(target);
    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех"));
    const QByteArray before = file_bytes(target);
    // Rules out that the later comparisons match only because the file could not be read either
    // time.
    ASSERT_FALSE(before.isEmpty());
    const QStringList entries_before =
        QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // Changes the contents of the next workbook, so an overwritten target would differ from the
    // bytes noted above.
    add_income(QStringLiteral("2024-03-01"), 5.0, QVariant(), QString(20000, QLatin1Char('x')));
    {
        // Full disk: the workbook cannot be written out.
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        prompt.clear();
        export_to(target);
    }
    EXPECT_EQ(prompt.last().kind, QStringLiteral("warning")) << shown_text().toStdString();
    EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(prompt.last().text.startsWith(QStringLiteral("Ошибка при экспорте: "))) << shown_text().toStdString();
    EXPECT_EQ(file_bytes(target), before);
    // The same entries as before: the failed attempt must not leave its temporary file either.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries_before);

    // A store error half way through.
    exec_sql(QStringLiteral("DROP TABLE taxes"));
    prompt.clear();
    export_to(target);
    EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка")) << shown_text().toStdString();
    EXPECT_TRUE(prompt.last().text.startsWith(QStringLiteral("Ошибка при экспорте: ")));
    EXPECT_TRUE(prompt.last().text.contains(QStringLiteral("taxes"))) << shown_text().toStdString();
    EXPECT_EQ(file_bytes(target), before);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries_before);

    // A file made read-only is not replaced, though its folder is writable.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    // With the folder open to everyone, putting a new file in place of the old one would succeed,
    // so the refusal can come only from the mode of the file itself.
    ASSERT_EQ(::chmod(QFile::encodeName(out.path()).constData(), 0777), 0);
    // The other user must still be able to read the store, or the export would fail for a reason
    // this part isn't about.
    ASSERT_EQ(::chmod(QFile::encodeName(db->db_path()).constData(), 0644), 0);
    prompt.clear();
    {
        // File modes do not stop root, so under a root account the read-only file would be no
        // obstacle; the export therefore runs as an ordinary user.
        const UnprivilegedScope other_user(
            {home->path(), QDir(home->path()).filePath(QStringLiteral("Documents")), home->data_folder()});
        ASSERT_TRUE(other_user.active()) << other_user.why().toStdString();
        export_to(target);
    }
    EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка")) << shown_text().toStdString();
    // Ends in the system's text for "permission denied". As the taxes table is missing, this also
    // shows that the target is refused before the store is read; otherwise the message would be
    // about that table.
    EXPECT_TRUE(prompt.last().text.endsWith(QString::fromLocal8Bit(std::strerror(EACCES))))
        << shown_text().toStdString();
    EXPECT_EQ(file_bytes(target), before);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries_before);

    // A folder that does not exist.
    prompt.clear();
    // The subfolder is missing, and the export has to report this instead of creating it.
    export_to(out.filePath(QStringLiteral("нет/отчет.xlsx")));
    EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка")) << shown_text().toStdString();
    EXPECT_FALSE(prompt.shown().isEmpty());
}

TEST_F(ExcelExportTest, TheDatabaseFileIsRefusedAsTarget)
{
    add_income(QStringLiteral("2024-03-01"), 5.0);
    const QByteArray before = file_bytes(db->db_path());
    // The store's own file is chosen as the target; replacing it with a workbook would destroy the
    // records being exported.
    export_to(db->db_path());
    EXPECT_EQ(prompt.last().kind, QStringLiteral("warning"));
    EXPECT_TRUE(prompt.last().text.startsWith(QStringLiteral("Ошибка при экспорте: "))) << shown_text().toStdString();
    EXPECT_TRUE(prompt.last().text.contains(QStringLiteral("базы данных"))) << shown_text().toStdString();
    EXPECT_EQ(file_bytes(db->db_path()), before);
    // The open store still answers with its record, beyond the bytes of the file being the same.
    EXPECT_EQ(db->get_incomes().size(), 1);

    // Also under another name for the same file.
    const QString link = out.filePath(QStringLiteral("ссылка.xlsx"));
    // A symbolic link whose path differs from the database's, so comparing the path strings would
    // not be enough to recognise the file.
    ASSERT_TRUE(QFile::link(db->db_path(), link));
    export_to(link);
    EXPECT_TRUE(prompt.last().text.contains(QStringLiteral("базы данных"))) << shown_text().toStdString();
    EXPECT_EQ(file_bytes(db->db_path()), before);
}

TEST_F(ExcelExportTest, TheSaveDialogAddsTheSuffixToABareName)
{
    // The real dialog, not the scripted answers.
    UserPrompt::set_handler(nullptr);
    // Stays without a value if the dialog is cancelled or never opens, which the ASSERT below
    // tells apart from a chosen name.
    std::optional<QString> chosen;
    const auto run = widget_driver::drive_dialog<QFileDialog>(
        [&] {
            chosen = UserPrompt::get_save_file_name(nullptr, QStringLiteral("Экспорт в Excel"), out.path(),
                                                    QStringLiteral("Excel Files (*.xlsx)"));
        },
        [](QFileDialog &dialog) {
            // The object name of the name field in Qt's own file dialog; a native system dialog
            // has no such child.
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("книга"));
            // Called by name through the meta-object because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(&dialog, "accept");
        });
    // Restored before the assertions, since a fatal one would leave the test at once and skip it.
    UserPrompt::set_handler(&prompt);
    EXPECT_TRUE(run.opened);
    ASSERT_TRUE(chosen.has_value());
    // "книга" was typed without a suffix; ".xlsx" must be in the returned path itself, as the
    // export writes to exactly that name.
    EXPECT_EQ(*chosen, QDir(out.path()).filePath(QStringLiteral("книга.xlsx")));
}

} // namespace
