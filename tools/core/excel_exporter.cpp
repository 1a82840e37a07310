#include "tools/core/excel_exporter.h"

#include "domain/clock.h"
#include "domain/fixed_texts.h"
#include "domain/formatters.h"
#include "domain/odometer_source.h"
#include "store/database_files.h"
#include "store/database_manager.h"
#include "tools/core/workbook_writer.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// Title row, an empty row, the header row, then one row per record with the
// named fields.
void write_table(WorkbookWriter &book, int sheet, const QString &title, const QStringList &headers,
                 const QStringList &fields, const RecordList &records)
{
    book.append_row(sheet, {title});
    book.append_row(sheet, {});
    QVariantList header_row;
    for (const QString &header : headers) {
        header_row.append(header);
    }
    book.append_row(sheet, header_row);
    for (const Record &record : records) {
        QVariantList row;
        row.reserve(fields.size());
        for (const QString &field : fields) {
            row.append(record.value(field));
        }
        book.append_row(sheet, row);
    }
}

} // namespace

ExcelExporter::ExcelExporter(const DatabaseManager &db) : db_(db) {}

void ExcelExporter::export_to(const QString &path, const Progress &progress) const
{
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

    WorkbookWriter book(path);
    struct Sheet
    {
        QString name;
        std::function<void(WorkbookWriter &, int)> fill;
    };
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
    for (const Sheet &sheet : sheets) {
        book.add_sheet(sheet.name);
    }
    for (int index = 0; index < sheet_count; ++index) {
        report(index, sheets[index].name);
        sheets[index].fill(book, index);
    }
    report(sheet_count, QString());
    book.save();
    report(step_count, QString());
}

void ExcelExporter::add_summary_data(WorkbookWriter &book, int sheet) const
{
    const QDate today = Clock::today();
    const DashboardStats stats =
        db_.get_dashboard_stats(today.addMonths(-1).toString(Qt::ISODate), today.toString(Qt::ISODate));

    book.append_row(sheet, {QStringLiteral("СВОДКА ПО АВТОПАРКУ")});
    book.append_row(sheet, {QStringLiteral("Дата формирования:"), format_date_time(Clock::now())});
    book.append_row(sheet, {});
    book.append_row(sheet, {QStringLiteral("Показатель"), QStringLiteral("Значение")});
    book.append_row(sheet, {QStringLiteral("Доходы"), stats.total_income});
    book.append_row(sheet, {QStringLiteral("Расходы (без налогов)"), stats.total_expense});
    book.append_row(sheet, {QStringLiteral("Налоги"), stats.total_taxes});
    book.append_row(sheet, {QStringLiteral("Инфраструктура"), stats.total_infrastructure});
    book.append_row(sheet, {fixed_texts::diesel_fuel(), stats.diesel_expense});
    book.append_row(sheet, {QStringLiteral("Прибыль (с налогами и инфраструктурой)"), stats.total_profit});
    book.append_row(sheet,
                    {QStringLiteral("Рентабельность"), QString::number(stats.rentability, 'f', 1) + QLatin1Char('%')});
}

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

void ExcelExporter::add_incomes_data(WorkbookWriter &book, int sheet) const
{
    write_table(book, sheet, QStringLiteral("ДОХОДЫ"),
                {QStringLiteral("Дата"), QStringLiteral("Тип дохода"), QStringLiteral("ТС"), QStringLiteral("Сумма"),
                 QStringLiteral("Описание")},
                {QStringLiteral("date"), QStringLiteral("income_type"), QStringLiteral("license_plate"),
                 QStringLiteral("amount"), QStringLiteral("description")},
                db_.get_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt, latest_entries));
}

void ExcelExporter::add_expenses_data(WorkbookWriter &book, int sheet) const
{
    write_table(book, sheet, QStringLiteral("РАСХОДЫ"),
                {QStringLiteral("Дата"), QStringLiteral("Категория"), QStringLiteral("ТС"), QStringLiteral("Сумма"),
                 QStringLiteral("Описание"), QStringLiteral("Литры"), QStringLiteral("Пробег по одометру")},
                {QStringLiteral("date"), QStringLiteral("category"), QStringLiteral("license_plate"),
                 QStringLiteral("amount"), QStringLiteral("description"), QStringLiteral("litres"),
                 QStringLiteral("odometer")},
                db_.get_expenses(std::nullopt, std::nullopt, std::nullopt, std::nullopt, latest_entries));
}

void ExcelExporter::add_taxes_data(WorkbookWriter &book, int sheet) const
{
    write_table(
        book, sheet, QStringLiteral("НАЛОГИ"),
        {QStringLiteral("Дата уплаты"), QStringLiteral("Вид налога"), QStringLiteral("Сумма"),
         QStringLiteral("Описание")},
        {QStringLiteral("date"), QStringLiteral("tax_type"), QStringLiteral("amount"), QStringLiteral("description")},
        db_.get_taxes(std::nullopt, std::nullopt, latest_entries));
}

void ExcelExporter::add_infrastructure_data(WorkbookWriter &book, int sheet) const
{
    RecordList records = db_.get_infrastructure_expenses(std::nullopt, std::nullopt, std::nullopt, latest_entries);
    const QString kind = QStringLiteral("category_display_name");
    for (Record &record : records) {
        record.insert(kind,
                      db_.get_category_type_display_name(record.value(QStringLiteral("category_type")).toString()));
    }
    write_table(book, sheet, QStringLiteral("РАСХОДЫ НА ИНФРАСТРУКТУРУ"),
                {QStringLiteral("Дата"), QStringLiteral("Вид затрат"), QStringLiteral("Статья расходов"),
                 QStringLiteral("Сумма"), QStringLiteral("Описание")},
                {QStringLiteral("date"), kind, QStringLiteral("category_name"), QStringLiteral("amount"),
                 QStringLiteral("description")},
                records);
}

void ExcelExporter::add_maintenance_data(WorkbookWriter &book, int sheet) const
{
    write_table(book, sheet, QStringLiteral("ТЕХОБСЛУЖИВАНИЕ"),
                {QStringLiteral("Дата"), QStringLiteral("ТС"), QStringLiteral("Пробег"), QStringLiteral("Вид работ"),
                 QStringLiteral("Исполнитель"), QStringLiteral("Стоимость работ"),
                 QStringLiteral("Стоимость запчастей"), QStringLiteral("Примечания")},
                {QStringLiteral("date"), QStringLiteral("license_plate"), QStringLiteral("mileage"),
                 QStringLiteral("work_type"), QStringLiteral("executor"), QStringLiteral("work_cost"),
                 QStringLiteral("parts_cost"), QStringLiteral("notes")},
                db_.get_maintenance(std::nullopt, std::nullopt, latest_entries));
}

void ExcelExporter::add_readings_data(WorkbookWriter &book, int sheet) const
{
    RecordList records = db_.get_latest_odometer_readings(latest_entries);
    const QString source = QStringLiteral("source_name");
    for (Record &record : records) {
        record.insert(source, odometer_source::display_name(record.value(QStringLiteral("source")).toString()));
    }
    write_table(book, sheet, QStringLiteral("ПОКАЗАНИЯ ОДОМЕТРА"),
                {QStringLiteral("Дата"), QStringLiteral("ТС"), QStringLiteral("Пробег"), QStringLiteral("Источник")},
                {QStringLiteral("date"), QStringLiteral("license_plate"), QStringLiteral("km"), source}, records);
}
