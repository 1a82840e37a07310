// One table from the JSON files of the benchmark programs:
//   bench_summary store.json views.json tools.json import.json startup.json
// Operation, size, time, target, status. The targets are the ones set for
// the "large" data; they are reported, never enforced (the exit status is 0
// whatever the figures). A run with repetitions contributes its median.

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

struct Measurement
{
    double ms = 0.0;
    std::optional<double> max_rss_mib;
    std::optional<double> quit_ms;
    QString error;
};

struct Operation
{
    const char *key;
    const char *label;
    double target_ms; // 0: no target of its own
};

const QVector<Operation> &operations()
{
    // Every tab refresh 30 ms; every list read, the dashboard figures and
    // the salary report 15 ms; one write 2 ms; the export half a second.
    constexpr double tab = 30;
    constexpr double read = 15;
    static const QVector<Operation> list = {
        {"overview_refresh", "overview tab refresh", tab},
        {"vehicles_refresh", "vehicles tab refresh", tab},
        {"drivers_refresh", "drivers tab refresh", tab},
        {"assignments_refresh", "assignments tab refresh", tab},
        {"incomes_refresh", "incomes tab refresh", tab},
        {"expenses_refresh", "expenses tab refresh", tab},
        {"taxes_refresh", "taxes tab refresh", tab},
        {"maintenance_refresh", "maintenance tab refresh", tab},
        {"oil_changes_refresh", "oil changes tab refresh", tab},
        {"equipment_refresh", "equipment tab refresh", tab},
        {"infrastructure_refresh", "infrastructure tab refresh", tab},
        {"get_dashboard_stats_month", "get_dashboard_stats (month)", read},
        {"get_upcoming_events_7", "get_upcoming_events(7)", read},
        {"get_recent_operations_15", "get_recent_operations(15)", read},
        {"get_incomes_month_100", "get_incomes (month, limit 100)", read},
        {"get_expenses_month_100", "get_expenses (month, limit 100)", read},
        {"get_taxes_month_100", "get_taxes (month, limit 100)", read},
        {"get_incomes_summary_month", "get_incomes_summary (month)", read},
        {"get_incomes_summary_all", "get_incomes_summary (all dates)", read},
        {"get_all_vehicles", "get_all_vehicles", read},
        {"get_all_drivers", "get_all_drivers", read},
        {"get_assignments", "get_assignments", read},
        {"get_infrastructure_expenses_month", "get_infrastructure_expenses (month)", read},
        {"get_infrastructure_expenses_all", "get_infrastructure_expenses (all, limit 1000)", read},
        {"get_maintenance_100", "get_maintenance (limit 100)", read},
        {"get_oil_changes_100", "get_oil_changes (limit 100)", read},
        {"get_equipment", "get_equipment", read},
        {"calculate_all_drivers_salary_month", "calculate_all_drivers_salary (month)", read},
        {"vehicle_profitability_12_months", "profitability per vehicle (12 months)", 100},
        {"profitability_window_12_months", "profitability window with km and fuel (12 months)", 100},
        {"fuel_anomalies", "start-up fuel check (30 days against 12 months)", 10},
        {"add_income", "add_income", 2},
        {"export_to_excel", "export to Excel (9 sheets)", 500},
        {"export_period_to_excel", "export to Excel of a year's records (5 sheets)", 3000},
        {"expenses_year_listed_whole", "expenses tab listing a year whole (\"Показать все\")", 1000},
        {"incomes_year_pdf", "incomes tab's year to PDF, every record", 0},
        {"expenses_year_pdf", "expenses tab's year to PDF, every record", 0},
        {"file_copy", "plain copy of the database file", 0},
        {"daily_backup", "daily backup at start (copy, check, rotation)", 0},
        {"restore_list", "restore: list of the kept backups", 0},
        {"restore_check", "restore: check of the chosen backup", 0},
        {"restore_copy", "restore: page copy into the live file", 0},
        {"restore", "restore of a backup (check, safety copy, page copy)", 0},
        {"import_100k_incomes", "CSV import of 100 000 incomes (read, check, store)", 3000},
        {"import_cancelled_half_way", "CSV import cancelled half-way (nothing stored)", 0},
        {"import_preview_100mb", "import window's reading of a 100 MB file", 1000},
    };
    return list;
}

double to_ms(double value, const QString &unit)
{
    if (unit == QLatin1String("ns")) {
        return value / 1e6;
    }
    if (unit == QLatin1String("us")) {
        return value / 1e3;
    }
    if (unit == QLatin1String("s")) {
        return value * 1e3;
    }
    return value;
}

// name -> measurement; a median aggregate wins over single iterations.
bool read_file(const QString &path, QMap<QString, Measurement> *results)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_summary: cannot read %s\n", qPrintable(path));
        return false;
    }
    // Google Benchmark writes undefined statistics as NaN or inf, which JSON
    // does not have.
    QByteArray text = file.readAll();
    for (const char *word : {"-nan", "nan", "NaN", "-inf", "inf"}) {
        text.replace(QByteArray(": ") + word, QByteArray(": null"));
    }
    QJsonParseError parse_error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &parse_error);
    if (document.isNull()) {
        std::fprintf(stderr, "bench_summary: %s: %s\n", qPrintable(path), qPrintable(parse_error.errorString()));
        return false;
    }
    const QJsonArray entries = document.object().value(QStringLiteral("benchmarks")).toArray();
    QMap<QString, bool> from_median;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const bool aggregate = entry.value(QStringLiteral("run_type")).toString() == QLatin1String("aggregate");
        if (aggregate && entry.value(QStringLiteral("aggregate_name")).toString() != QLatin1String("median")) {
            continue;
        }
        // Google Benchmark appends its settings ("/iterations:1/repeats:7/manual_time"); the name is what was
        // registered.
        QStringList parts = entry.value(QStringLiteral("run_name")).toString().split(QLatin1Char('/'));
        parts.erase(std::remove_if(parts.begin(), parts.end(),
                                   [](const QString &part) {
                                       return part.contains(QLatin1Char(':')) || part == QLatin1String("manual_time") ||
                                              part == QLatin1String("real_time");
                                   }),
                    parts.end());
        const QString name = parts.join(QLatin1Char('/'));
        if (!aggregate && from_median.value(name)) {
            continue;
        }
        Measurement m;
        m.ms = to_ms(entry.value(QStringLiteral("real_time")).toDouble(),
                     entry.value(QStringLiteral("time_unit")).toString());
        if (entry.contains(QStringLiteral("max_rss_MiB"))) {
            m.max_rss_mib = entry.value(QStringLiteral("max_rss_MiB")).toDouble();
        }
        if (entry.contains(QStringLiteral("quit_ms"))) {
            m.quit_ms = entry.value(QStringLiteral("quit_ms")).toDouble();
        }
        if (entry.value(QStringLiteral("error_occurred")).toBool()) {
            m.error = entry.value(QStringLiteral("error_message")).toString();
        }
        (*results)[name] = m;
        from_median[name] = aggregate;
    }
    return true;
}

QString ms_text(double ms)
{
    if (ms < 1.0) {
        return QString::number(ms, 'f', 3) + QStringLiteral(" ms");
    }
    if (ms < 100.0) {
        return QString::number(ms, 'f', 1) + QStringLiteral(" ms");
    }
    return QString::number(ms, 'f', 0) + QStringLiteral(" ms");
}

struct Row
{
    QString operation;
    QString size;
    QString time;
    QString target;
    QString status;
};

QString status_of(double value, double limit)
{
    return value <= limit ? QStringLiteral("ok") : QStringLiteral("MISSED");
}

void print(const QVector<Row> &rows)
{
    const QStringList headers = {QStringLiteral("Operation"), QStringLiteral("Size"), QStringLiteral("Time"),
                                 QStringLiteral("Target (large)"), QStringLiteral("Status")};
    QVector<int> widths;
    for (const QString &header : headers) {
        widths.append(header.size());
    }
    for (const Row &row : rows) {
        const QStringList cells = {row.operation, row.size, row.time, row.target, row.status};
        for (int i = 0; i < cells.size(); ++i) {
            widths[i] = std::max(widths[i], static_cast<int>(cells.at(i).size()));
        }
    }
    const auto line = [&](const QStringList &cells) {
        QString text;
        for (int i = 0; i < cells.size(); ++i) {
            text += (i == 2 ? cells.at(i).rightJustified(widths[i]) : cells.at(i).leftJustified(widths[i]));
            text += i + 1 < cells.size() ? QStringLiteral("  ") : QString();
        }
        std::printf("%s\n", text.trimmed().toUtf8().constData());
    };
    line(headers);
    QStringList rules;
    for (int width : widths) {
        rules.append(QString(width, QLatin1Char('-')));
    }
    line(rules);
    for (const Row &row : rows) {
        line({row.operation, row.size, row.time, row.target, row.status});
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QMap<QString, Measurement> results;
    for (const QString &path : QCoreApplication::arguments().mid(1)) {
        read_file(path, &results);
    }
    if (results.isEmpty()) {
        std::fprintf(stderr, "usage: bench_summary <benchmark JSON>...\n");
        return 2;
    }

    QStringList sizes;
    for (const QString &name : results.keys()) {
        const QString size = name.section(QLatin1Char('/'), -1);
        if (size != QLatin1String("baseline") && !sizes.contains(size)) {
            sizes.append(size);
        }
    }
    // Small data first.
    std::sort(sizes.begin(), sizes.end(), [](const QString &a, const QString &b) {
        return (a == QLatin1String("typical") ? 0 : 1) < (b == QLatin1String("typical") ? 0 : 1);
    });

    QVector<Row> rows;
    for (const Operation &op : operations()) {
        for (const QString &size : sizes) {
            const QString name = QLatin1String(op.key) + QLatin1Char('/') + size;
            if (!results.contains(name)) {
                continue;
            }
            const Measurement &m = results.value(name);
            Row row{QLatin1String(op.label), size, ms_text(m.ms), QStringLiteral("—"), QString()};
            if (op.target_ms > 0) {
                row.target = QStringLiteral("<= ") + ms_text(op.target_ms);
                row.status = status_of(m.ms, op.target_ms);
            }
            if (!m.error.isEmpty()) {
                row.time = QStringLiteral("error");
                row.status = m.error;
            }
            rows.append(row);
        }
    }

    // The backup and the restore against a plain copy of the same file in
    // the same run.
    const struct
    {
        const char *key;
        double limit;
    } against_copy[] = {{"create_backup", 1.5}, {"restore", 2.0}};
    for (const auto &[key, limit] : against_copy) {
        const QString target = QStringLiteral("<= ") + QString::number(limit) + QStringLiteral("x file copy");
        for (const QString &size : sizes) {
            const QString name = QLatin1String(key) + QLatin1Char('/') + size;
            const QString copy = QStringLiteral("file_copy/") + size;
            if (!results.contains(name)) {
                continue;
            }
            const Measurement m = results.value(name);
            if (!m.error.isEmpty() || !results.contains(copy) || results.value(copy).ms <= 0) {
                rows.append({QLatin1String(key), size, m.error.isEmpty() ? ms_text(m.ms) : QStringLiteral("error"),
                             target, m.error.isEmpty() ? QStringLiteral("no file copy") : m.error});
                continue;
            }
            const double ratio = m.ms / results.value(copy).ms;
            rows.append({QLatin1String(key), size,
                         ms_text(m.ms) + QStringLiteral(" (") + QString::number(ratio, 'f', 2) + QStringLiteral("x)"),
                         target, status_of(ratio, limit)});
        }
    }

    const QString baseline_name = QStringLiteral("startup/baseline");
    if (results.contains(baseline_name)) {
        const Measurement base = results.value(baseline_name);
        rows.append({QStringLiteral("start-up to first paint"), QStringLiteral("baseline"), ms_text(base.ms),
                     QStringLiteral("reference"), base.error});
        for (const QString &size : sizes) {
            const QString name = QStringLiteral("startup/") + size;
            if (!results.contains(name)) {
                continue;
            }
            const Measurement m = results.value(name);
            if (!m.error.isEmpty()) {
                rows.append(
                    {QStringLiteral("start-up to first paint"), size, QStringLiteral("error"), QString(), m.error});
                continue;
            }
            const double ratio = base.ms > 0 ? m.ms / base.ms : 0.0;
            rows.append({QStringLiteral("start-up to first paint"), size,
                         ms_text(m.ms) + QStringLiteral(" (") + QString::number(ratio, 'f', 2) + QStringLiteral("x)"),
                         QStringLiteral("<= 1.5x baseline (aim 1.3x)"), status_of(ratio, 1.5)});
        }
        // Nothing is saved at exit: the close of the window to the end of the process.
        constexpr double quit_limit_ms = 200;
        if (base.quit_ms) {
            rows.append({QStringLiteral("quit (close to process end)"), QStringLiteral("baseline"),
                         ms_text(*base.quit_ms), QStringLiteral("reference"), QString()});
        }
        for (const QString &size : sizes) {
            const QString name = QStringLiteral("startup/") + size;
            if (results.contains(name) && results.value(name).quit_ms) {
                const double ms = *results.value(name).quit_ms;
                rows.append({QStringLiteral("quit (close to process end)"), size, ms_text(ms),
                             QStringLiteral("<= ") + ms_text(quit_limit_ms), status_of(ms, quit_limit_ms)});
            }
        }
        if (base.max_rss_mib) {
            rows.append({QStringLiteral("start-up peak memory (max RSS)"), QStringLiteral("baseline"),
                         QString::number(*base.max_rss_mib, 'f', 1) + QStringLiteral(" MiB"),
                         QStringLiteral("reference"), QString()});
            for (const QString &size : sizes) {
                const QString name = QStringLiteral("startup/") + size;
                if (!results.contains(name) || !results.value(name).max_rss_mib) {
                    continue;
                }
                const double mib = *results.value(name).max_rss_mib;
                const double ratio = mib / *base.max_rss_mib;
                rows.append({QStringLiteral("start-up peak memory (max RSS)"), size,
                             QString::number(mib, 'f', 1) + QStringLiteral(" MiB (") + QString::number(ratio, 'f', 2) +
                                 QStringLiteral("x)"),
                             QStringLiteral("<= 1.3x baseline"), status_of(ratio, 1.3)});
            }
        }
    }
    print(rows);
    return 0;
}
