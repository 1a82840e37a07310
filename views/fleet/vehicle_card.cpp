/*
 * Assembles the printable card of one vehicle by reading the store section by section and
 * appending lines and tables to a single document, in the order they are printed. The reporting
 * period is worked out once near the start, and the per-kilometre figures, the income and expense
 * totals and the odometer section all use it, so they describe the same span. The histories of
 * assignments, maintenance and oil changes are not limited to that period. Nothing is written to
 * the store, and a vehicle that cannot be found ends the build with an exception.
 */
#include "views/fleet/vehicle_card.h"

#include "domain/formatters.h"
#include "domain/fuel_economy.h"
#include "domain/odometer_source.h"
#include "domain/year_figures.h"
#include "store/database_manager.h"
#include "views/print_action.h"
#include "views/print_document.h"
#include "views/record_table.h"
#include "views/record_values.h"

#include <QSet>
#include <QTableWidgetItem>

#include <memory>
#include <stdexcept>

namespace {

using record_values::plain_text;

// Every entry of a history, however long.
constexpr int all_rows = 1000000;

PrintCell cell(const QString &text, Qt::Alignment alignment = Qt::AlignLeft, bool bold = false)
{
    // The empty third member is the text colour, left unset here; callers that need a colour set
    // it themselves.
    return PrintCell{text, alignment, {}, {}, bold};
}

QString whole_number(const QVariant &value)
{
    // A missing number prints as an empty cell and not as 0.
    return value.isNull() ? QString() : QString::number(value.toLongLong());
}

// The date with the colour and the note the vehicles table gives it.
QVector<PrintCell> document_row(const QString &name, const QVariant &date, const QDate &today)
{
    // The item is never put into a table, so no table owns it and it has to be deleted here. It is
    // made only to read the text, colour and note from it.
    const std::unique_ptr<QTableWidgetItem> item(record_table::deadline_item(date, today));
    // An item without a foreground would report the black of a default brush, so the role is
    // checked first and an invalid colour stands for none set.
    const QColor colour = item->data(Qt::ForegroundRole).isValid() ? item->foreground().color() : QColor();
    QString state = item->toolTip();
    // Without a note from the item, the state comes from the date text: empty means not given,
    // otherwise the document counts as valid.
    if (state.isEmpty()) {
        state = item->text().isEmpty() ? QStringLiteral("не указан") : QStringLiteral("действует");
    }
    return {cell(name), PrintCell{item->text(), Qt::AlignLeft, colour, {}, false},
            PrintCell{state, Qt::AlignLeft, colour, {}, false}};
}

double sum_of(const RecordList &records, const char *field)
{
    double sum = 0.0;
    for (const Record &record : records) {
        // An amount that is missing or not a number adds 0.
        sum += record.value(QLatin1String(field)).toDouble();
    }
    return sum;
}

// Stands for a figure that is not known, as opposed to one that is known to be zero.
const QString dash = QStringLiteral("—");

} // namespace

QString VehicleCard::lower_reading_note()
{
    return QStringLiteral("⚠ ниже предыдущего: замена одометра или ошибка ввода");
}

PrintDocument VehicleCard::build(const DatabaseManager &db, qint64 vehicle_id, const QDate &today)
{
    const OptionalRecord found = db.get_vehicle_by_id(vehicle_id);
    if (!found) {
        // Thrown before any part of the document exists, so a caller gets either a whole card or
        // none.
        throw std::runtime_error("ТС не найдено");
    }
    const Record &vehicle = *found;
    const auto field = [&vehicle](const char *column) {
        return vehicle.value(QLatin1String(column));
    };
    const QString plate = plain_text(field("license_plate"));

    PrintDocument document(QStringLiteral("Карточка ТС ") + plate);
    const QString company = PrintAction::company_name(db);
    if (!company.isEmpty()) {
        document.add_line(company, PrintDocument::Style::subtitle);
    }
    document.add_line(QStringLiteral("Карточка ТС"), PrintDocument::Style::title);
    document.add_line(plate + QStringLiteral(" - ") + plain_text(field("brand")) + QLatin1Char(' ') +
                          plain_text(field("model")),
                      PrintDocument::Style::subtitle);
    document.add_line(QStringLiteral("Дата: ") + format_date(today), PrintDocument::Style::small);
    document.add_space();

    // The year in km: what a kilometre cost and brought in. The year so far,
    // or the last 12 months early in January, as every year figure here.
    const year_figures::Period period = year_figures::of(today);
    const QString span = year_figures::span_words(period);
    // Optional only because get_incomes and get_expenses take optional bounds. Both are set here
    // and stay set, which is why they can be dereferenced below without a check.
    const OptionalText year_start = period.start.toString(Qt::ISODate);
    const OptionalText until = period.end.toString(Qt::ISODate);
    // The report covers all vehicles of the period; this one's row is copied out, as the result is
    // gone after the loop. It stays empty when the vehicle has no row there.
    std::optional<VehicleProfit> driven;
    for (const VehicleProfit &row : db.get_vehicle_profitability(*year_start, *until).vehicles) {
        if (row.vehicle_id == vehicle_id) {
            driven = row;
        }
    }
    // An empty VehicleProfit stands in for a missing row, so the code below needs no separate case
    // for it.
    const VehicleProfit figures = driven.value_or(VehicleProfit{});
    // A value of 0 is printed as an amount; only a missing one becomes the dash.
    const auto money_or_dash = [](const std::optional<double> &value) {
        return value ? format_currency(*value) : dash;
    };
    const std::optional<double> consumption = figures.litres_per_100km();
    QString km_text = figures.km ? format_mileage(static_cast<qlonglong>(*figures.km)) : dash;
    // Lower readings make the distance less certain, so their number is printed beside it; the
    // odometer table at the end marks the rows themselves.
    if (figures.lower_readings > 0) {
        km_text += QStringLiteral(" (показаний ниже предыдущего: %1)").arg(figures.lower_readings);
    }

    PrintTable data;
    data.headers = QStringList{QStringLiteral("Показатель"), QStringLiteral("Значение")};
    // Pairs in printing order. The period is written into the labels for distance and litres,
    // since "Пробег" above them is the present odometer value and not a distance driven. Litres of
    // 0 print as the dash.
    const std::pair<QString, QString> facts[] = {
        {QStringLiteral("VIN"), plain_text(field("vin"))},
        {QStringLiteral("Год выпуска"), whole_number(field("year"))},
        {QStringLiteral("Категория"), plain_text(field("category"))},
        {QStringLiteral("Тип двигателя"), plain_text(field("engine_type"))},
        {QStringLiteral("Объем двигателя"), plain_text(field("engine_volume"))},
        {QStringLiteral("Мощность, л.с."), whole_number(field("engine_power"))},
        {QStringLiteral("Разрешенная максимальная масса, кг"), whole_number(field("max_weight"))},
        {QStringLiteral("Масса без нагрузки, кг"), whole_number(field("empty_weight"))},
        {QStringLiteral("Цвет"), plain_text(field("color"))},
        {QStringLiteral("Страна"), plain_text(field("country"))},
        {QStringLiteral("Пробег"), format_mileage(field("current_mileage"))},
        {QStringLiteral("Пробег %1, км").arg(span), km_text},
        {QStringLiteral("Литры %1").arg(span), figures.litres > 0.0 ? format_amount(figures.litres) : dash},
        {QStringLiteral("Расход, л/100 км"), consumption ? fuel_economy::consumption_text(*consumption) : dash},
        {QStringLiteral("Расходы на 1 км"), money_or_dash(figures.expenses_per_km())},
        {QStringLiteral("Доход на 1 км"), money_or_dash(figures.income_per_km())},
        {QStringLiteral("Прибыль на 1 км"), money_or_dash(figures.profit_per_km())},
        {QStringLiteral("Примечания"), plain_text(field("notes"))},
    };
    for (const auto &[name, value] : facts) {
        data.rows.append({cell(name), cell(value)});
    }
    document.add_table(data);
    document.add_space();

    document.add_line(QStringLiteral("Документы"), PrintDocument::Style::subtitle);
    PrintTable documents;
    documents.headers =
        QStringList{QStringLiteral("Документ"), QStringLiteral("Действует до"), QStringLiteral("Состояние")};
    // The rows follow the declared document kinds, each naming the vehicle column that holds its
    // date, so a kind added there for vehicles appears here without a change.
    for (const DocumentKindInfo &kind : document_kinds_of(QStringLiteral("vehicles"))) {
        documents.rows.append(document_row(kind.name, vehicle.value(kind.column), today));
    }
    document.add_table(documents);
    document.add_space();

    // This text stays both when no driver is set and when the driver's record cannot be found.
    QString driver = QStringLiteral("не назначен");
    if (!field("driver_id").isNull()) {
        if (const OptionalRecord found_driver = db.get_driver_by_id(field("driver_id").toLongLong())) {
            driver = plain_text(found_driver->value(QStringLiteral("full_name")));
        }
    }
    document.add_line(QStringLiteral("Текущий водитель: ") + driver, PrintDocument::Style::bold);
    document.add_space();

    document.add_line(QStringLiteral("История назначений"), PrintDocument::Style::subtitle);
    PrintTable assignments;
    assignments.headers = QStringList{QStringLiteral("Водитель"), QStringLiteral("С"), QStringLiteral("По"),
                                      QStringLiteral("Примечание")};
    // The store returns the assignments of all vehicles, so the others are skipped here; the
    // remaining rows keep the store's order.
    for (const Record &assignment : db.get_assignments()) {
        if (assignment.value(QStringLiteral("vehicle_id")).toLongLong() != vehicle_id) {
            continue;
        }
        assignments.rows.append({cell(plain_text(assignment.value(QStringLiteral("driver_name")))),
                                 cell(plain_text(assignment.value(QStringLiteral("assignment_date")))),
                                 cell(plain_text(assignment.value(QStringLiteral("unassignment_date")))),
                                 cell(plain_text(assignment.value(QStringLiteral("notes"))))});
    }
    document.add_table(assignments);
    document.add_space();

    document.add_line(QStringLiteral("Техническое обслуживание"), PrintDocument::Style::subtitle);
    PrintTable maintenance;
    maintenance.headers = QStringList{QStringLiteral("Дата"), QStringLiteral("Пробег"), QStringLiteral("Тип работ"),
                                      QStringLiteral("Исполнитель"), QStringLiteral("Стоимость")};
    for (const Record &entry : db.get_maintenance(vehicle_id, std::nullopt, all_rows)) {
        // One sum for work and parts: 1500 for work and 2300 for parts print as 3800. A part that
        // is missing counts as 0.
        const double cost =
            entry.value(QStringLiteral("work_cost")).toDouble() + entry.value(QStringLiteral("parts_cost")).toDouble();
        maintenance.rows.append({cell(plain_text(entry.value(QStringLiteral("date")))),
                                 cell(format_mileage(entry.value(QStringLiteral("mileage"))), Qt::AlignRight),
                                 cell(plain_text(entry.value(QStringLiteral("work_type")))),
                                 cell(plain_text(entry.value(QStringLiteral("executor")))),
                                 cell(format_currency(cost), Qt::AlignRight)});
    }
    document.add_table(maintenance);
    document.add_space();

    document.add_line(QStringLiteral("Замены моторного масла"), PrintDocument::Style::subtitle);
    PrintTable oil;
    oil.headers = QStringList{QStringLiteral("Дата"), QStringLiteral("Пробег"), QStringLiteral("Следующая замена"),
                              QStringLiteral("Исполнитель")};
    for (const Record &entry : db.get_oil_changes(vehicle_id, all_rows)) {
        // The next change is stored as a distance from this one and not as an odometer value, so
        // the two are added: a change at 120000 with 10000 to go prints 130000.
        const qint64 mileage = entry.value(QStringLiteral("mileage")).toLongLong();
        oil.rows.append(
            {cell(plain_text(entry.value(QStringLiteral("date")))), cell(format_mileage(mileage), Qt::AlignRight),
             cell(format_mileage(mileage + entry.value(QStringLiteral("next_change_km")).toLongLong()), Qt::AlignRight),
             cell(plain_text(entry.value(QStringLiteral("executor"))))});
    }
    document.add_table(oil);
    document.add_space();

    // Both sums take the bounds already used for the per-kilometre figures. The high row limit
    // matters here: a shorter list would lower the totals without any sign of it.
    const double income = sum_of(db.get_incomes(year_start, until, vehicle_id, std::nullopt, all_rows), "amount");
    const double expenses = sum_of(db.get_expenses(year_start, until, vehicle_id, std::nullopt, all_rows), "amount");
    document.add_line(year_figures::heading(period), PrintDocument::Style::subtitle);
    PrintTable year;
    year.headers = QStringList{QStringLiteral("Доходы"), QStringLiteral("Расходы"), QStringLiteral("Прибыль")};
    // The profit is a plain difference and goes negative when the expenses exceed the income.
    year.rows.append({cell(format_currency(income), Qt::AlignRight), cell(format_currency(expenses), Qt::AlignRight),
                      cell(format_currency(income - expenses), Qt::AlignRight, true)});
    document.add_table(year);
    document.add_space();

    // The readings of the year and the one before it, in order; one lower than
    // the one before is marked (it counts 0 km).
    document.add_line(QStringLiteral("Показания одометра ") + span, PrintDocument::Style::subtitle);
    PrintTable readings;
    readings.headers = QStringList{QStringLiteral("Дата"), QStringLiteral("Пробег"), QStringLiteral("Источник"),
                                   QStringLiteral("Примечание")};
    // All readings are loaded, not just those of the period, because a reading is judged against
    // the one before it, which may be older.
    const RecordList stored = db.get_odometer_readings(vehicle_id);
    QVector<OdometerPoint> points;
    int first_shown = 0;
    for (const Record &reading : stored) {
        const QString date = reading.value(QStringLiteral("date")).toString();
        // Both sides are ISO texts, so comparing them as strings orders them by date. The size of
        // `points` before the append is the index of the current reading, so the last reading
        // older than the period wins. With readings 0 and 1 before the start and 2 and 3 after it,
        // first_shown ends at 1 and rows 1 to 3 are printed; with none before the start it stays
        // 0.
        if (date < *year_start) {
            first_shown = static_cast<int>(points.size());
        }
        // One point is added for each reading, even if its date cannot be parsed, so an index
        // means the same entry in `points` and in `stored`.
        points.append({QDate::fromString(date, Qt::ISODate), reading.value(QStringLiteral("km")).toLongLong()});
    }
    // Worked out over the whole history, so the first printed row is also compared with its
    // predecessor, which is not printed.
    const QVector<int> lower_positions = fuel_economy::lower_reading_positions(points);
    // A set, since the loop below asks once per printed row.
    const QSet<int> lower(lower_positions.cbegin(), lower_positions.cend());
    const QColor red(QStringLiteral("#D32F2F"));
    // Without any readings the loop does not run and the table keeps only its headers.
    for (int at = first_shown; at < stored.size(); ++at) {
        const Record &reading = stored.at(at);
        const bool is_lower = lower.contains(at);
        PrintCell note = cell(is_lower ? lower_reading_note() : QString());
        // An invalid colour leaves the cell in its normal colour, the same convention as in
        // document_row.
        note.foreground = is_lower ? red : QColor();
        readings.rows.append({cell(plain_text(reading.value(QStringLiteral("date")))),
                              cell(format_mileage(reading.value(QStringLiteral("km"))), Qt::AlignRight),
                              cell(odometer_source::display_name(reading.value(QStringLiteral("source")).toString())),
                              note});
    }
    document.add_table(readings);
    return document;
}
