/*
 * Builds two kinds of workbook from the store: a snapshot of values as stored, and a period export
 * with date cells and money columns. Both refuse the database file as their target, add their
 * sheets first, fill them in the same order while reporting progress, and save at the end. A sheet
 * is known by its position alone, so the arrays of sheets in the two export methods fix both the
 * order in the book and the index handed to the code that fills it. The column lists are shared by
 * the two exports: headers and fields serve both, while kinds and widths matter only in
 * write_dated_table.
 */
#include "tools/core/excel_exporter.h"

#include "domain/clock.h"
#include "domain/fixed_texts.h"
#include "domain/formatters.h"
#include "domain/odometer_source.h"
#include "store/database_files.h"
#include "store/database_manager.h"
#include "tools/core/workbook_writer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QVector>

#include <functional>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// One column of a list sheet: its header, the record's field under it and
// what the field holds. The snapshot writes every value as stored (dates as
// their text); the period export writes dates as date cells and amounts in
// the money look.
struct SheetColumn
{
    // Only date and money change what write_dated_table does: a date column has its values
    // converted, a money column gets the money look. Text and number columns are treated alike, in
    // the plain look with values passed through.
    enum class Kind
    {
        text,
        date,
        money,
        number,
    };
    QString header;
    // Key into the record. It has to match the name the store uses, or one added beforehand, as
    // with_kind_names does.
    QString field;
    Kind kind = Kind::text;
    // Characters, in the period export.
    double width = 14;
};

using SheetColumns = QVector<SheetColumn>;
using Kind = SheetColumn::Kind;

// The field of the infrastructure cost's kind in words, added to its records.
const QString infrastructure_kind_field = QStringLiteral("category_display_name");

// The list is built on the first call and lives until the program ends, so the period export can
// hold a reference to it. The order of the entries is the order of the cells, in both workbooks.
const SheetColumns &income_columns()
{
    static const SheetColumns columns = {
        {QStringLiteral("Дата"), QStringLiteral("date"), Kind::date, 12},
        {QStringLiteral("Тип дохода"), QStringLiteral("income_type"), Kind::text, 22},
        {QStringLiteral("ТС"), QStringLiteral("license_plate"), Kind::text, 12},
        {QStringLiteral("Сумма"), QStringLiteral("amount"), Kind::money, 16},
        {QStringLiteral("Описание"), QStringLiteral("description"), Kind::text, 40},
    };
    return columns;
}

// The same frame as the incomes, with two number columns at the end: litres and odometer stay out
// of the money look.
const SheetColumns &expense_columns()
{
    static const SheetColumns columns = {
        {QStringLiteral("Дата"), QStringLiteral("date"), Kind::date, 12},
        {QStringLiteral("Категория"), QStringLiteral("category"), Kind::text, 22},
        {QStringLiteral("ТС"), QStringLiteral("license_plate"), Kind::text, 12},
        {QStringLiteral("Сумма"), QStringLiteral("amount"), Kind::money, 16},
        {QStringLiteral("Описание"), QStringLiteral("description"), Kind::text, 40},
        {QStringLiteral("Литры"), QStringLiteral("litres"), Kind::number, 10},
        {QStringLiteral("Пробег по одометру"), QStringLiteral("odometer"), Kind::number, 12},
    };
    return columns;
}

// Tax payments have no vehicle column, so the amount stands third here and not fourth as in the
// incomes.
const SheetColumns &tax_columns()
{
    static const SheetColumns columns = {
        {QStringLiteral("Дата уплаты"), QStringLiteral("date"), Kind::date, 12},
        {QStringLiteral("Вид налога"), QStringLiteral("tax_type"), Kind::text, 22},
        {QStringLiteral("Сумма"), QStringLiteral("amount"), Kind::money, 16},
        {QStringLiteral("Описание"), QStringLiteral("description"), Kind::text, 40},
    };
    return columns;
}

// The second column reads a field that with_kind_names adds, so records must pass through that
// function before they are written with these columns.
const SheetColumns &infrastructure_columns()
{
    static const SheetColumns columns = {
        {QStringLiteral("Дата"), QStringLiteral("date"), Kind::date, 12},
        {QStringLiteral("Вид затрат"), infrastructure_kind_field, Kind::text, 30},
        {QStringLiteral("Статья расходов"), QStringLiteral("category_name"), Kind::text, 24},
        {QStringLiteral("Сумма"), QStringLiteral("amount"), Kind::money, 16},
        {QStringLiteral("Описание"), QStringLiteral("description"), Kind::text, 40},
    };
    return columns;
}

// Work and parts are two money columns of their own; no sum of them is written.
const SheetColumns &maintenance_columns()
{
    static const SheetColumns columns = {
        {QStringLiteral("Дата"), QStringLiteral("date"), Kind::date, 12},
        {QStringLiteral("ТС"), QStringLiteral("license_plate"), Kind::text, 12},
        {QStringLiteral("Пробег"), QStringLiteral("mileage"), Kind::number, 10},
        {QStringLiteral("Вид работ"), QStringLiteral("work_type"), Kind::text, 24},
        {QStringLiteral("Исполнитель"), QStringLiteral("executor"), Kind::text, 20},
        {QStringLiteral("Стоимость работ"), QStringLiteral("work_cost"), Kind::money, 16},
        {QStringLiteral("Стоимость запчастей"), QStringLiteral("parts_cost"), Kind::money, 16},
        {QStringLiteral("Примечания"), QStringLiteral("notes"), Kind::text, 40},
    };
    return columns;
}

// Title row, an empty row, the header row, then one row per record with the
// named fields.
void write_table(WorkbookWriter &book, int sheet, const QString &title, const QStringList &headers,
                 const QStringList &fields, const RecordList &records)
{
    // The frame takes three rows, so the first record lands in the fourth. With no records the
    // sheet still gets its title and headers.
    book.append_row(sheet, {title});
    book.append_row(sheet, {});
    QVariantList header_row;
    for (const QString &header : headers) {
        header_row.append(header);
    }
    book.append_row(sheet, header_row);
    // Headers and fields are matched by position only, and nothing here compares their lengths:
    // the third field goes under the third header. Both lists have to be changed together.
    for (const Record &record : records) {
        QVariantList row;
        row.reserve(fields.size());
        for (const QString &field : fields) {
            // A value is appended for every field, even one without content, so that the later
            // cells of the row stay under their headers.
            row.append(record.value(field));
        }
        book.append_row(sheet, row);
    }
}

// Walks the columns in the same order as fields_of, which keeps each header above its own field.
QStringList headers_of(const SheetColumns &columns)
{
    QStringList headers;
    for (const SheetColumn &column : columns) {
        headers.append(column.header);
    }
    return headers;
}

QStringList fields_of(const SheetColumns &columns)
{
    QStringList fields;
    for (const SheetColumn &column : columns) {
        fields.append(column.field);
    }
    return fields;
}

// The snapshot's frame, every value as stored.
void write_table(WorkbookWriter &book, int sheet, const QString &title, const SheetColumns &columns,
                 const RecordList &records)
{
    write_table(book, sheet, title, headers_of(columns), fields_of(columns), records);
}

// The same frame with typed cells: a stored YYYY-MM-DD as a date cell (any
// other text as it is), amounts in the money look, the columns wide enough.
void write_dated_table(WorkbookWriter &book, int sheet, const QString &title, const SheetColumns &columns,
                       const RecordList &records)
{
    // The index counts columns as headers_of and fields_of do, so the look and width set here fall
    // on the cells that write_table fills afterwards.
    for (int index = 0; index < columns.size(); ++index) {
        const SheetColumn &column = columns.at(index);
        book.set_column(sheet, index,
                        column.kind == Kind::money ? WorkbookWriter::Look::money : WorkbookWriter::Look::plain,
                        column.width);
    }
    // The conversion works on a copy, as the caller's records are const.
    RecordList typed = records;
    for (Record &record : typed) {
        for (const SheetColumn &column : columns) {
            if (column.kind != Kind::date) {
                continue;
            }
            const QVariant stored = record.value(column.field);
            const QDate date = QDate::fromString(stored.toString(), Qt::ISODate);
            // Text that is no real date is left alone: "2024-05-07" becomes a QDate, while
            // "2024-02-30" gives an invalid one and stays the stored text. Nothing is lost by a
            // failed conversion.
            if (!stored.isNull() && date.isValid()) {
                // The date replaces the text under the same field name, so write_table picks it up
                // without knowing about kinds.
                record.insert(column.field, date);
            }
        }
    }
    write_table(book, sheet, title, headers_of(columns), fields_of(columns), typed);
}

// Takes the records by value and hands them back with one more field each, the display name looked
// up from category_type. The stored code itself stays in the record.
RecordList with_kind_names(const DatabaseManager &db, RecordList records)
{
    for (Record &record : records) {
        record.insert(infrastructure_kind_field,
                      db.get_category_type_display_name(record.value(QStringLiteral("category_type")).toString()));
    }
    return records;
}

} // namespace

// Only a reference is kept, so the database manager has to outlive the exporter.
ExcelExporter::ExcelExporter(const DatabaseManager &db) : db_(db) {}

void ExcelExporter::export_to(const QString &path, const Progress &progress) const
{
    // Checked before the writer is made, so a refused path ends the export before any sheet is
    // prepared.
    if (DatabaseFiles::holds_data(path, db_.db_path())) {
        throw std::runtime_error(QStringLiteral("книгу нельзя записать поверх файла базы данных %1")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
    }
    // The callback is optional and empty by default; calling an empty std::function would throw,
    // hence the test.
    const auto report = [&](int done, const QString &sheet) {
        if (progress) {
            progress(done, sheet);
        }
    };

    WorkbookWriter book(path);
    struct Sheet
    {
        QString name;
        std::function<void(WorkbookWriter &, int)> fill;
    };
    // The position in this array becomes the sheet's index in the book. A new sheet goes in here,
    // and step_count has to grow with it: nine sheets and the saving make ten steps.
    const Sheet sheets[] = {
        {QStringLiteral("Сводка"),
         [this](WorkbookWriter &b, int i) {
             add_summary_data(b, i);
         }},
        {QStringLiteral("ТС"),
         [this](WorkbookWriter &b, int i) {
             add_vehicles_data(b, i);
         }},
        {QStringLiteral("Водители"),
         [this](WorkbookWriter &b, int i) {
             add_drivers_data(b, i);
         }},
        {QStringLiteral("Доходы"),
         [this](WorkbookWriter &b, int i) {
             add_incomes_data(b, i);
         }},
        {QStringLiteral("Расходы"),
         [this](WorkbookWriter &b, int i) {
             add_expenses_data(b, i);
         }},
        {QStringLiteral("Налоги"),
         [this](WorkbookWriter &b, int i) {
             add_taxes_data(b, i);
         }},
        {QStringLiteral("Инфраструктура"),
         [this](WorkbookWriter &b, int i) {
             add_infrastructure_data(b, i);
         }},
        {QStringLiteral("Техобслуживание"),
         [this](WorkbookWriter &b, int i) {
             add_maintenance_data(b, i);
         }},
        {QStringLiteral("Пробег"),
         [this](WorkbookWriter &b, int i) {
             add_readings_data(b, i);
         }},
    };
    const int sheet_count = static_cast<int>(std::size(sheets));
    // All sheets are added before the first is filled, in array order, so the index used in the
    // next loop names the right one.
    for (const Sheet &sheet : sheets) {
        book.add_sheet(sheet.name);
    }
    // The report comes before the work: with index 3 it says that three sheets are done and names
    // the fourth, which is about to be filled.
    for (int index = 0; index < sheet_count; ++index) {
        report(index, sheets[index].name);
        sheets[index].fill(book, index);
    }
    // The empty name comes twice: with 9 when the sheets are filled but the file is still to be
    // saved, and with 10 after save has returned. If saving throws, the last step is never
    // reported.
    report(sheet_count, QString());
    book.save();
    report(step_count, QString());
}

void ExcelExporter::add_summary_data(WorkbookWriter &book, int sheet) const
{
    const QDate today = Clock::today();
    // The range runs from the same day of the previous month to today: on 15 May it is 15 April to
    // 15 May. Where that day does not exist, QDate takes the month's last one, so 31 March goes
    // back to 28 or 29 February.
    const DashboardStats stats =
        db_.get_dashboard_stats(today.addMonths(-1).toString(Qt::ISODate), today.toString(Qt::ISODate));

    book.append_row(sheet, {QStringLiteral("СВОДКА ПО АВТОПАРКУ")});
    book.append_row(sheet, {QStringLiteral("Дата формирования:"), format_date_time(Clock::now())});
    book.append_row(sheet, {});
    book.append_row(sheet, {QStringLiteral("Показатель"), QStringLiteral("Значение")});
    // The amounts are passed as the numbers the store computed; nothing is added up again here.
    book.append_row(sheet, {QStringLiteral("Доходы"), stats.total_income});
    book.append_row(sheet, {QStringLiteral("Расходы (без налогов)"), stats.total_expense});
    book.append_row(sheet, {QStringLiteral("Налоги"), stats.total_taxes});
    book.append_row(sheet, {QStringLiteral("Инфраструктура"), stats.total_infrastructure});
    book.append_row(sheet, {fixed_texts::diesel_fuel(), stats.diesel_expense});
    book.append_row(sheet, {QStringLiteral("Прибыль (с налогами и инфраструктурой)"), stats.total_profit});
    // Handed over as text with one decimal, 12.34 giving "12.3%", so unlike the rows above this
    // value is not a number in the sheet.
    book.append_row(sheet,
                    {QStringLiteral("Рентабельность"), QString::number(stats.rentability, 'f', 1) + QLatin1Char('%')});
}

// Twelve headers and twelve fields stand in two parallel lists, paired by position. An entry added
// to or moved in one needs the same change in the other. No limit is passed, unlike for the lists
// of entries.
void ExcelExporter::add_vehicles_data(WorkbookWriter &book, int sheet) const
{
    write_table(book, sheet, QStringLiteral("ТРАНСПОРТНЫЕ СРЕДСТВА"),
                {QStringLiteral("Госномер"), QStringLiteral("VIN"), QStringLiteral("Марка"), QStringLiteral("Модель"),
                 QStringLiteral("Год"), QStringLiteral("Категория"), QStringLiteral("Водитель"),
                 QStringLiteral("Пробег"), QStringLiteral("ОСАГО до"), QStringLiteral("Техосмотр до"),
                 QStringLiteral("Платон до"), QStringLiteral("Калибровка")},
                {QStringLiteral("license_plate"), QStringLiteral("vin"), QStringLiteral("brand"),
                 QStringLiteral("model"), QStringLiteral("year"), QStringLiteral("category"),
                 QStringLiteral("driver_name"), QStringLiteral("current_mileage"), QStringLiteral("osago_date"),
                 QStringLiteral("inspection_date"), QStringLiteral("platon_device_date"),
                 QStringLiteral("tachograph_date")},
                db_.get_all_vehicles());
}

// Seven headers and seven fields, paired by position as for the vehicles. The expiry and
// employment dates go out as stored, since this path does no date conversion.
void ExcelExporter::add_drivers_data(WorkbookWriter &book, int sheet) const
{
    write_table(book, sheet, QStringLiteral("ВОДИТЕЛИ"),
                {QStringLiteral("ФИО"), QStringLiteral("Телефон"), QStringLiteral("ВУ"), QStringLiteral("Категория"),
                 QStringLiteral("Срок ВУ"), QStringLiteral("Медсправка"), QStringLiteral("Дата приема")},
                {QStringLiteral("full_name"), QStringLiteral("phone"), QStringLiteral("driver_license"),
                 QStringLiteral("license_category"), QStringLiteral("license_expiry_date"),
                 QStringLiteral("medical_certificate_expiry"), QStringLiteral("employment_date")},
                db_.get_all_drivers());
}

// The empty optionals leave the filters unset, the first two being the date bounds that the period
// export fills. Only the limit of latest_entries cuts the list.
void ExcelExporter::add_incomes_data(WorkbookWriter &book, int sheet) const
{
    write_table(book, sheet, QStringLiteral("ДОХОДЫ"), income_columns(),
                db_.get_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt, latest_entries));
}

void ExcelExporter::add_expenses_data(WorkbookWriter &book, int sheet) const
{
    write_table(book, sheet, QStringLiteral("РАСХОДЫ"), expense_columns(),
                db_.get_expenses(std::nullopt, std::nullopt, std::nullopt, std::nullopt, latest_entries));
}

void ExcelExporter::add_taxes_data(WorkbookWriter &book, int sheet) const
{
    write_table(book, sheet, QStringLiteral("НАЛОГИ"), tax_columns(),
                db_.get_taxes(std::nullopt, std::nullopt, latest_entries));
}

// The kind names are added between reading and writing; without that pass the column for the kind
// would have nothing to show.
void ExcelExporter::add_infrastructure_data(WorkbookWriter &book, int sheet) const
{
    write_table(book, sheet, QStringLiteral("РАСХОДЫ НА ИНФРАСТРУКТУРУ"), infrastructure_columns(),
                with_kind_names(
                    db_, db_.get_infrastructure_expenses(std::nullopt, std::nullopt, std::nullopt, latest_entries)));
}

void ExcelExporter::add_maintenance_data(WorkbookWriter &book, int sheet) const
{
    write_table(book, sheet, QStringLiteral("ТЕХОБСЛУЖИВАНИЕ"), maintenance_columns(),
                db_.get_maintenance(std::nullopt, std::nullopt, latest_entries));
}

void ExcelExporter::export_period_to(const QString &path, const QDate &start, const QDate &end,
                                     const Progress &progress) const
{
    // The same refusal as in export_to, again ahead of making the writer.
    if (DatabaseFiles::holds_data(path, db_.db_path())) {
        throw std::runtime_error(QStringLiteral("книгу нельзя записать поверх файла базы данных %1")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
    }
    const auto report = [&](int done, const QString &sheet) {
        if (progress) {
            progress(done, sheet);
        }
    };
    // The bounds are ISO text, the form in which the dates are stored, so they serve both the
    // store's queries and the text comparison for maintenance below.
    const OptionalText from = start.toString(Qt::ISODate);
    const OptionalText until = end.toString(Qt::ISODate);
    const QString period = QStringLiteral(": ") + format_date(start) + QStringLiteral(" – ") + format_date(end);

    struct Sheet
    {
        QString name;
        QString title;
        // A reference is enough, because each list is a static inside its function and outlives
        // this array.
        const SheetColumns &columns;
        // The query is wrapped and not run here: each sheet's records are read only when its turn
        // comes in the loop below, and released before the next sheet is read. The lambdas capture
        // locals by reference, which holds because they are called only within this method.
        std::function<RecordList()> read;
    };
    const Sheet sheets[] = {
        {QStringLiteral("Доходы"), QStringLiteral("ДОХОДЫ"), income_columns(),
         [&] {
             return db_.get_incomes(from, until, std::nullopt, std::nullopt, all_entries);
         }},
        {QStringLiteral("Расходы"), QStringLiteral("РАСХОДЫ"), expense_columns(),
         [&] {
             return db_.get_expenses(from, until, std::nullopt, std::nullopt, all_entries);
         }},
        {QStringLiteral("Налоги"), QStringLiteral("НАЛОГИ"), tax_columns(),
         [&] {
             return db_.get_taxes(from, until, all_entries);
         }},
        {QStringLiteral("Инфраструктура"), QStringLiteral("РАСХОДЫ НА ИНФРАСТРУКТУРУ"), infrastructure_columns(),
         [&] {
             return with_kind_names(db_, db_.get_infrastructure_expenses(from, until, std::nullopt, all_entries));
         }},
        {QStringLiteral("Техобслуживание"), QStringLiteral("ТЕХОБСЛУЖИВАНИЕ"), maintenance_columns(),
         [&] {
             // The store reads maintenance by vehicle and kind only; the
             // period is taken here, on the stored YYYY-MM-DD text.
             RecordList within;
             // The limit has to take every entry, since the period is applied afterwards: with a
             // limit of 100, entries of an earlier period could be cut off before they were
             // compared.
             for (const Record &entry : db_.get_maintenance(std::nullopt, std::nullopt, all_entries)) {
                 const QString date = entry.value(QStringLiteral("date")).toString();
                 // YYYY-MM-DD text sorts as the dates do, "2024-05-09" before "2024-05-10", so
                 // plain string comparison works. Both ends are included, and an entry without a
                 // date sorts before any start date and is left out.
                 if (date >= *from && date <= *until) {
                     within.append(entry);
                 }
             }
             return within;
         }},
    };
    const int sheet_count = static_cast<int>(std::size(sheets));

    WorkbookWriter book(path);
    for (const Sheet &sheet : sheets) {
        book.add_sheet(sheet.name);
    }
    // Index, name, title, columns and records all come from one array entry, so the sheet added at
    // that position receives its own data.
    for (int index = 0; index < sheet_count; ++index) {
        report(index, sheets[index].name);
        write_dated_table(book, index, sheets[index].title + period, sheets[index].columns, sheets[index].read());
    }
    // Five sheets are done at this point; the sixth step is the saving, reported only once save
    // has returned.
    report(sheet_count, QString());
    book.save();
    report(period_step_count, QString());
}

void ExcelExporter::add_readings_data(WorkbookWriter &book, int sheet) const
{
    RecordList records = db_.get_latest_odometer_readings(latest_entries);
    // The readable name goes into a field of its own, next to the stored source code. The field
    // list below uses this variable, so the column shows "source_name"; the literal "source" there
    // would show the code.
    const QString source = QStringLiteral("source_name");
    for (Record &record : records) {
        record.insert(source, odometer_source::display_name(record.value(QStringLiteral("source")).toString()));
    }
    write_table(book, sheet, QStringLiteral("ПОКАЗАНИЯ ОДОМЕТРА"),
                {QStringLiteral("Дата"), QStringLiteral("ТС"), QStringLiteral("Пробег"), QStringLiteral("Источник")},
                {QStringLiteral("date"), QStringLiteral("license_plate"), QStringLiteral("km"), source}, records);
}
