// Dashboard figures, upcoming deadlines with the oil status, and the latest
// movements. All three only read, each with a handful of queries: no query
// runs per row.

#include "domain/clock.h"
#include "domain/document_kind.h"
#include "domain/infra_category_type.h"
#include "store/database_manager.h"
#include "store/sql.h"
#include "store/where_clause.h"

#include <algorithm>
#include <numeric>

namespace {

// Keeps a missing value apart from empty text: toString() alone would turn a null into an empty
// string.
std::optional<QString> optional_text(const QVariant &value)
{
    if (value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<double> optional_number(const QVariant &value)
{
    if (value.isNull()) {
        return std::nullopt;
    }
    return value.toDouble();
}

// One SELECT per kind of document kept in `table`, joined by UNION ALL:
// each row gives its kind's number (from 1 on, which orders the documents of
// one day), the record's id, `subject`, the date and, as `text_column`, the
// kind's name or event text, bound after the `params` already there; only
// active records where `condition` holds ("%1" its date column).
QString document_union(const QString &table, const QString &subject, const QString &condition, bool event_text,
                       const QString &text_column, QVariantList &params)
{
    QStringList selects;
    int number = 0;
    for (const DocumentKindInfo &info : document_kinds_of(table)) {
        params.append(event_text ? info.event_text : info.name);
        selects.append(QStringLiteral("SELECT %1 AS kind, id, %2 AS subject, %3 AS date, ?%4 AS %5 FROM %6 "
                                      "WHERE is_active = 1 AND %7")
                           .arg(QString::number(++number), subject, info.column, QString::number(params.size()),
                                text_column, table, condition.arg(info.column)));
    }
    return selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY date, kind, id");
}

// The upcoming events of the documents of `table` within `window`.
QVector<UpcomingEvent> document_events(DbConnection &db, const QString &table, const QString &subject_column,
                                       const QVariantList &window)
{
    const bool for_vehicle = table == QLatin1String("vehicles");
    const QVector<DocumentKindInfo> kinds = document_kinds_of(table);
    QVariantList params = window;
    const QString sql_text = document_union(table, subject_column, QStringLiteral("%1 >= ?1 AND %1 <= ?2"), true,
                                            QStringLiteral("description"), params);
    QVector<UpcomingEvent> events;
    for (const Record &row : sql::query(db, sql_text, params)) {
        UpcomingEvent event;
        event.document = kinds.value(row.value(QStringLiteral("kind")).toInt() - 1).kind;
        event.description = row.value(QStringLiteral("description")).toString();
        event.date = row.value(QStringLiteral("date")).toString();
        const QString subject = row.value(QStringLiteral("subject")).toString();
        if (for_vehicle) {
            event.vehicle = subject;
        } else {
            event.driver = subject;
        }
        events.append(event);
    }
    return events;
}

// One vehicle's oil state in kilometres. `due` is the mileage at the latest change plus the
// interval set then: a change at 100000 with an interval of 10000 is due at 110000.
struct OilReading
{
    qlonglong vehicle_id = 0;
    QString plate;
    qlonglong current = 0;
    qlonglong due = 0;
};

// Oil falls due by mileage, not on a day, so `date` carries the status word here. Code that
// handles events must not parse it as an ISO date.
UpcomingEvent oil_event(OilStatus status, const QString &plate, const QString &extra)
{
    UpcomingEvent event;
    event.description = oil_status_description(status);
    event.date = oil_status_word(status);
    event.vehicle = plate;
    event.extra_info = extra;
    event.oil_status = status;
    return event;
}

} // namespace

QVector<ExpiredDocument> DatabaseManager::get_expired_documents() const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    const QDate today = Clock::today();
    // An empty date is no document; the kind number orders documents of one day.
    const auto expired = [&db, &today](const QString &table, const QString &subject) {
        const bool of_driver = table == QLatin1String("drivers");
        QVariantList params{today.toString(Qt::ISODate)};
        const QString sql_text = document_union(table, subject, QStringLiteral("%1 <> '' AND %1 < ?1"), false,
                                                QStringLiteral("document"), params);
        QVector<ExpiredDocument> documents;
        for (const Record &row : sql::query(db, sql_text, params)) {
            ExpiredDocument document;
            document.subject = row.value(QStringLiteral("subject")).toString();
            document.document = row.value(QStringLiteral("document")).toString();
            document.date = row.value(QStringLiteral("date")).toString();
            document.of_driver = of_driver;
            const QDate date = QDate::fromString(document.date, Qt::ISODate);
            document.days_overdue = date.isValid() ? date.daysTo(today) : 0;
            documents.append(document);
        }
        return documents;
    };
    QVector<ExpiredDocument> documents = expired(QStringLiteral("vehicles"), QStringLiteral("license_plate"));
    documents += expired(QStringLiteral("drivers"), QStringLiteral("full_name"));
    return documents;
}

DashboardStats DatabaseManager::get_dashboard_stats(const QString &start_date, const QString &end_date) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DashboardStats stats;

    // An empty bound leaves that side of the period open, as in every sum below.
    WhereClause period;
    period.add_date_range(QStringLiteral("date"), start_date, end_date);
    const OptionalRecord sums =
        sql::query_one(db,
                       QStringLiteral("SELECT (SELECT ") + db.dialect().total(QStringLiteral("amount")) +
                           QStringLiteral(" FROM incomes") + period.text() + QStringLiteral(") AS income, (SELECT ") +
                           db.dialect().total(QStringLiteral("amount")) + QStringLiteral(" FROM expenses") +
                           period.text() + QStringLiteral(") AS expense"),
                       period.params() + period.params());
    stats.total_income = sums->value(QStringLiteral("income")).toDouble();
    stats.total_expense = sums->value(QStringLiteral("expense")).toDouble();

    stats.total_taxes = get_taxes_sum(start_date, end_date);
    stats.total_infrastructure = get_infrastructure_total(start_date, end_date);
    stats.diesel_expense = get_diesel_expense(start_date, end_date);

    // Fuel is already part of the expenses: it is reported, not subtracted again.
    stats.total_profit = stats.total_income - (stats.total_expense + stats.total_taxes + stats.total_infrastructure);
    stats.rentability = stats.total_income > 0 ? stats.total_profit / stats.total_income * 100.0 : 0.0;

    // A subject with several documents due today counts once.
    const auto due_today = [](const QString &table) {
        QStringList columns;
        for (const DocumentKindInfo &info : document_kinds_of(table)) {
            columns.append(info.column);
        }
        return QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE is_active = 1 AND ?1 IN (%2))")
            .arg(table, columns.join(QStringLiteral(", ")));
    };
    const OptionalRecord counts = sql::query_one(
        db,
        QStringLiteral("SELECT (SELECT COUNT(*) FROM vehicles WHERE is_active = 1) AS active_vehicles, ") +
            due_today(QStringLiteral("vehicles")) + QStringLiteral(" + ") + due_today(QStringLiteral("drivers")) +
            QStringLiteral(" AS events_today"),
        {Clock::today_text()});
    stats.active_vehicles = counts->value(QStringLiteral("active_vehicles")).toLongLong();
    stats.events_today = counts->value(QStringLiteral("events_today")).toLongLong();
    return stats;
}

QVector<UpcomingEvent> DatabaseManager::get_upcoming_events(int days) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    const QString first_day = Clock::today_text();
    const QString last_day = Clock::today().addDays(days).toString(Qt::ISODate);
    const QVariantList window{first_day, last_day};

    // The kind number fixes the order of documents that fall on the same day.
    QVector<UpcomingEvent> events =
        document_events(db, QStringLiteral("vehicles"), QStringLiteral("license_plate"), window);
    events += document_events(db, QStringLiteral("drivers"), QStringLiteral("full_name"), window);

    // The latest change is the one of the greatest date; on a tie the one
    // recorded first. Its mileage may be above a later reading: date decides.
    // Looked up per vehicle, so each lookup walks that vehicle's end of the
    // (vehicle, date) index instead of ranking every change ever made.
    QVector<OilReading> overdue;
    QVector<OilReading> soon;
    QVector<OilReading> normal;
    const RecordList oil_rows =
        sql::query(db, QStringLiteral("SELECT v.id, v.license_plate, v.current_mileage, ("
                                      " SELECT mileage + next_change_km FROM oil_changes WHERE vehicle_id = v.id"
                                      " ORDER BY date DESC, id ASC LIMIT 1) AS due "
                                      "FROM vehicles v "
                                      "WHERE v.is_active = 1 AND v.current_mileage IS NOT NULL"
                                      " AND EXISTS (SELECT 1 FROM oil_changes WHERE vehicle_id = v.id) "
                                      "ORDER BY v.id"));
    for (const Record &row : oil_rows) {
        OilReading reading;
        reading.vehicle_id = row.value(QStringLiteral("id")).toLongLong();
        reading.plate = row.value(QStringLiteral("license_plate")).toString();
        reading.current = row.value(QStringLiteral("current_mileage")).toLongLong();
        reading.due = row.value(QStringLiteral("due")).toLongLong();
        switch (oil_status_of(reading.current, reading.due)) {
        case OilStatus::overdue:
            overdue.append(reading);
            break;
        case OilStatus::soon:
            soon.append(reading);
            break;
        case OilStatus::normal:
            normal.append(reading);
            break;
        }
    }
    // Rows arrive by vehicle id, so a stable sort leaves ties in id order.
    std::stable_sort(overdue.begin(), overdue.end(),
                     [](const OilReading &a, const OilReading &b) { return a.current - a.due > b.current - b.due; });
    std::stable_sort(soon.begin(), soon.end(),
                     [](const OilReading &a, const OilReading &b) { return a.due - a.current < b.due - b.current; });
    std::stable_sort(normal.begin(), normal.end(),
                     [](const OilReading &a, const OilReading &b) { return a.due - a.current > b.due - b.current; });

    for (const OilReading &s : overdue) {
        events.append(oil_event(
            OilStatus::overdue, s.plate,
            QStringLiteral("Пробег: %1 км, план: %2 км, перепробег: %3 км")
                .arg(QString::number(s.current), QString::number(s.due), QString::number(s.current - s.due))));
    }
    for (const OilReading &s : soon) {
        events.append(oil_event(OilStatus::soon, s.plate,
                                QStringLiteral("Осталось %1 км").arg(QString::number(s.due - s.current))));
    }
    for (const OilReading &s : normal) {
        events.append(oil_event(OilStatus::normal, s.plate,
                                QStringLiteral("До замены %1 км").arg(QString::number(s.due - s.current))));
    }
    return events;
}

QVector<RecentOperation> DatabaseManager::get_recent_operations(int limit) const
{
    QVector<RecentOperation> operations;
    if (limit <= 0) {
        return operations;
    }
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;

    // Each source is cut to `limit` rows before the plate is looked up, so
    // the join touches only those rows; the outer ORDER BY keeps the order.
    const auto take = [&](OperationKind kind, const QString &sql_text, bool is_infrastructure) {
        for (const Record &row : sql::query(db, sql_text, {limit})) {
            RecentOperation operation;
            operation.kind = kind;
            operation.type = operation_kind_title(kind);
            operation.date = row.value(QStringLiteral("date")).toString();
            const QString category = row.value(QStringLiteral("category")).toString();
            operation.category = is_infrastructure ? InfraCategoryType::get_display_name(category) : category;
            operation.amount = optional_number(row.value(QStringLiteral("amount")));
            operation.license_plate = optional_text(row.value(QStringLiteral("license_plate")));
            operation.description = optional_text(row.value(QStringLiteral("description")));
            operations.append(operation);
        }
    };

    take(OperationKind::income,
         QStringLiteral("SELECT s.date, s.income_type AS category, s.amount, v.license_plate, s.description "
                        "FROM (SELECT id, date, income_type, amount, vehicle_id, description FROM incomes "
                        "      ORDER BY date DESC, id ASC LIMIT ?1) s "
                        "LEFT JOIN vehicles v ON v.id = s.vehicle_id ORDER BY s.date DESC, s.id ASC"),
         false);
    take(OperationKind::expense,
         QStringLiteral("SELECT s.date, s.category, s.amount, v.license_plate, s.description "
                        "FROM (SELECT id, date, category, amount, vehicle_id, description FROM expenses "
                        "      ORDER BY date DESC, id ASC LIMIT ?1) s "
                        "LEFT JOIN vehicles v ON v.id = s.vehicle_id ORDER BY s.date DESC, s.id ASC"),
         false);
    take(OperationKind::tax,
         QStringLiteral("SELECT date, tax_type AS category, amount, '' AS license_plate, description FROM taxes "
                        "ORDER BY date DESC, id ASC LIMIT ?1"),
         false);
    // A cost whose cost item is gone is left out before the limit applies.
    take(OperationKind::infrastructure,
         QStringLiteral("SELECT e.date, c.category_type AS category, e.amount, '' AS license_plate, e.description "
                        "FROM infrastructure_expenses e JOIN infrastructure_categories c ON c.id = e.category_id "
                        "ORDER BY e.date DESC, e.id ASC LIMIT ?1"),
         true);
    take(OperationKind::maintenance,
         QStringLiteral("SELECT s.date, s.work_type AS category, s.work_cost + s.parts_cost AS amount, "
                        "v.license_plate, s.notes AS description "
                        "FROM (SELECT id, date, work_type, work_cost, parts_cost, vehicle_id, notes FROM maintenance "
                        "      ORDER BY date DESC, id ASC LIMIT ?1) s "
                        "LEFT JOIN vehicles v ON v.id = s.vehicle_id ORDER BY s.date DESC, s.id ASC"),
         false);

    // Stable: rows of one date keep the source order, then the order within
    // each source. Positions are sorted, not the rows themselves.
    QVector<int> order(operations.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return operations.at(a).date > operations.at(b).date; });
    QVector<RecentOperation> newest;
    const int count = std::min(limit, static_cast<int>(order.size()));
    newest.reserve(count);
    for (int i = 0; i < count; ++i) {
        newest.append(operations.at(order.at(i)));
    }
    return newest;
}
