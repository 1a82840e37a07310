// One table from the JSON files of the benchmark programs:
//   bench_summary store.json views.json tools.json import.json startup.json
// Operation, size, time, ratio, target, status. A target in milliseconds is
// set for the "large" data (and for "typical", which is smaller); on "huge"
// only those with a figure of their own apply. A target against a yardstick
// (a file copy, the bare window) applies to every size, its ratio printed
// beside it. Targets are reported, never enforced (the exit status is 0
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

// What one benchmark gave. The time is in milliseconds whatever unit the JSON used. An empty
// optional means the run had no such counter, which differs from a counter of zero. When the error
// is not empty, it is shown in place of the time.
struct Measurement
{
    double ms = 0.0;
    std::optional<double> max_rss_mib;
    std::optional<double> quit_ms;
    std::optional<double> alert_ms;
    QString error;
};

// One table line per size. The key is the registered benchmark name without its "/<size>" part,
// and main() joins the two again to look the figure up.
struct Operation
{
    const char *key;
    const char *label;
    double target_ms;          // 0: no target of its own
    double huge_target_ms = 0; // on "huge"; 0: none there
};

// The list is built on the first call and shared afterwards. Its order is the order of the printed
// table. A key that matches no measured name gives no row and no message, so a benchmark renamed
// in its own program has to be renamed here too.
const QVector<Operation> &operations()
{
    // Every tab refresh 30 ms; every list read, the dashboard figures and
    // the salary report 15 ms; one write 2 ms; the export half a second.
    constexpr double tab = 30;
    constexpr double read = 15;
    // A refresh with its paint in a real window: one frame at 60 Hz on
    // "large", two on "huge".
    constexpr double frame = 16;
    constexpr double two_frames = 33;
    // An entry with three values leaves the "huge" target at 0. So "overview_refresh" is held to
    // 30 ms on "large" but has no target on "huge", while "overview_paint" has 16 ms and 33 ms.
    static const QVector<Operation> list = {
        {"overview_paint", "overview tab refresh and paint", frame, two_frames},
        {"vehicles_paint", "vehicles tab refresh and paint", frame, two_frames},
        {"drivers_paint", "drivers tab refresh and paint", frame, two_frames},
        {"assignments_paint", "assignments tab refresh and paint", frame, two_frames},
        {"assignments_refill_paint", "assignments tab refilled from an empty table and painted", frame, two_frames},
        {"assignments_first_open_paint", "assignments tab opened for the first time and painted", frame, two_frames},
        {"incomes_paint", "incomes tab refresh and paint", frame, two_frames},
        {"expenses_paint", "expenses tab refresh and paint", frame, two_frames},
        {"taxes_paint", "taxes tab refresh and paint", frame, two_frames},
        {"maintenance_paint", "maintenance tab refresh and paint", frame, two_frames},
        {"oil_changes_paint", "oil changes tab refresh and paint", frame, two_frames},
        {"equipment_paint", "equipment tab refresh and paint", frame, two_frames},
        {"infrastructure_paint", "infrastructure tab refresh and paint", frame, two_frames},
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
        {"synced_file_copy", "copy of the database file, synced to disk", 0},
        {"daily_backup_stop", "daily copy stopped half-way (the quit's wait for it)", 0},
        {"restore_list", "restore: list of the kept backups", 0},
        {"restore_check", "restore: check of the chosen daily copy (its digest, the layout)", 0},
        {"restore_check_unrecorded", "restore: check of a file without digest (every page)", 0},
        {"restore_copy", "restore: copy of its bytes into the live file, without journal", 0},
        {"restore_unrecorded", "restore of a file without digest (check beside safety copy, copy)", 0},
        {"import_100k_incomes", "CSV import of 100 000 incomes (read, check, store)", 3000},
        {"sqlite_import_100k_incomes", "the same rows by sqlite3 .import, with their journal rows", 0},
        {"import_cancelled_half_way", "CSV import cancelled half-way (nothing stored)", 0},
        {"import_preview_100mb", "import window's reading of a 100 MB file", 1000},
    };
    return list;
}

// Brings a figure to milliseconds: 2500000 "ns" gives 2.5, and 2 "s" gives 2000. A unit not named
// here, "ms" among them, leaves the value as it is.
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
    // The ": " in front ties the match to a bare value after a key. A quoted text such as
    // "infrastructure_paint" has a quote after the space, so the "inf" in it stays untouched.
    for (const char *word : {"-nan", "nan", "NaN", "-inf", "inf"}) {
        text.replace(QByteArray(": ") + word, QByteArray(": null"));
    }
    QJsonParseError parse_error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &parse_error);
    // A file that does not parse adds nothing, and the figures of the files read before it stay in
    // the results.
    if (document.isNull()) {
        std::fprintf(stderr, "bench_summary: %s: %s\n", qPrintable(path), qPrintable(parse_error.errorString()));
        return false;
    }
    const QJsonArray entries = document.object().value(QStringLiteral("benchmarks")).toArray();
    // Which names already hold a median. It lives for one file only, so when two files measure the
    // same name, the later file replaces the figure of the earlier one.
    QMap<QString, bool> from_median;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const bool aggregate = entry.value(QStringLiteral("run_type")).toString() == QLatin1String("aggregate");
        // The mean, the deviation and the other aggregates carry the same run name as the median
        // and would overwrite it.
        if (aggregate && entry.value(QStringLiteral("aggregate_name")).toString() != QLatin1String("median")) {
            continue;
        }
        // Google Benchmark appends its settings ("/iterations:1/repeats:7/manual_time"); the name is what was
        // registered.
        QStringList parts = entry.value(QStringLiteral("run_name")).toString().split(QLatin1Char('/'));
        // Drops the appended settings wherever they stand:
        // "startup/large/iterations:1/manual_time" becomes "startup/large". Without this the
        // lookups by "<key>/<size>" would find nothing, and the last part would not be the size.
        parts.erase(std::remove_if(parts.begin(), parts.end(),
                                   [](const QString &part) {
                                       return part.contains(QLatin1Char(':')) || part == QLatin1String("manual_time") ||
                                              part == QLatin1String("real_time");
                                   }),
                    parts.end());
        const QString name = parts.join(QLatin1Char('/'));
        // A single iteration never replaces a median, while a median replaces the iterations
        // stored before it. Without a median the last iteration listed is the one that stays.
        if (!aggregate && from_median.value(name)) {
            continue;
        }
        Measurement m;
        // The wall-clock time, not the CPU time, so waiting for the disk or for another process
        // counts too.
        m.ms = to_ms(entry.value(QStringLiteral("real_time")).toDouble(),
                     entry.value(QStringLiteral("time_unit")).toString());
        // The counters are there only for the benchmarks that set them. Asking for the key first
        // keeps a missing counter from being read as a measured zero.
        if (entry.contains(QStringLiteral("max_rss_MiB"))) {
            m.max_rss_mib = entry.value(QStringLiteral("max_rss_MiB")).toDouble();
        }
        if (entry.contains(QStringLiteral("alert_ms"))) {
            m.alert_ms = entry.value(QStringLiteral("alert_ms")).toDouble();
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

// Fewer decimals as the figure grows: 0.5 gives "0.500 ms", 16 gives "16.0 ms", 3000 gives "3000
// ms". The choice is made before rounding, so 99.96 still prints as "100.0 ms".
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

// One printed line, already turned into text. main() fills it by position, so the order of the
// fields must stay that of the headers in print().
struct Row
{
    QString operation;
    QString size;
    QString time;
    QString ratio;
    QString target;
    QString status;
};

QString ratio_text(double ratio)
{
    return QString::number(ratio, 'f', 2) + QStringLiteral("x");
}

// The limit itself still passes. The value is compared unrounded: against a limit of 1.5, a ratio
// of 1.504 prints as "1.50x" and yet is "MISSED".
QString status_of(double value, double limit)
{
    return value <= limit ? QStringLiteral("ok") : QStringLiteral("MISSED");
}

// Goes over the rows twice, first to find the width of each column and then to print, since a long
// label in the last row widens the column from the headers on.
void print(const QVector<Row> &rows)
{
    const QStringList headers = {QStringLiteral("Operation"), QStringLiteral("Size"),   QStringLiteral("Time"),
                                 QStringLiteral("Ratio"),     QStringLiteral("Target"), QStringLiteral("Status")};
    QVector<int> widths;
    for (const QString &header : headers) {
        widths.append(header.size());
    }
    for (const Row &row : rows) {
        const QStringList cells = {row.operation, row.size, row.time, row.ratio, row.target, row.status};
        for (int i = 0; i < cells.size(); ++i) {
            // Counts characters of the QString, not UTF-8 bytes, so a Cyrillic label is not taken
            // for twice its width.
            widths[i] = std::max(widths[i], static_cast<int>(cells.at(i).size()));
        }
    }
    const auto line = [&](const QStringList &cells) {
        QString text;
        for (int i = 0; i < cells.size(); ++i) {
            // Time and ratio, the columns 2 and 3, are set to the right so that their figures line
            // up; the others are set to the left.
            text += (i == 2 || i == 3 ? cells.at(i).rightJustified(widths[i]) : cells.at(i).leftJustified(widths[i]));
            text += i + 1 < cells.size() ? QStringLiteral("  ") : QString();
        }
        // Trimming takes away the padding after the last filled cell, for instance when the status
        // is empty. The text goes out as UTF-8 whatever the locale.
        std::printf("%s\n", text.trimmed().toUtf8().constData());
    };
    line(headers);
    QStringList rules;
    for (int width : widths) {
        rules.append(QString(width, QLatin1Char('-')));
    }
    line(rules);
    for (const Row &row : rows) {
        line({row.operation, row.size, row.time, row.ratio, row.target, row.status});
    }
}

} // namespace

// Reads every file into one map by name, works out which sizes occur, then collects the rows in
// three groups: the operations with their targets, the figures against a yardstick, and the
// start-up. They are printed together at the end in the order they were added.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QMap<QString, Measurement> results;
    // The result is not looked at: a file that cannot be read has reported itself on stderr, and
    // the table is still made from the others.
    for (const QString &path : QCoreApplication::arguments().mid(1)) {
        read_file(path, &results);
    }
    // Reached with no arguments as well as when no file gave a figure. This is the one case that
    // ends with a status other than 0.
    if (results.isEmpty()) {
        std::fprintf(stderr, "usage: bench_summary <benchmark JSON>...\n");
        return 2;
    }

    QStringList sizes;
    for (const QString &name : results.keys()) {
        // The size is the last part of the name, so "add_income/large" gives "large". Names ending
        // in "baseline" or "baseline_gl" are the bare windows of the start-up runs, not data
        // sizes.
        const QString size = name.section(QLatin1Char('/'), -1);
        if (!size.startsWith(QLatin1String("baseline")) && !sizes.contains(size)) {
            sizes.append(size);
        }
    }
    // Small data first.
    const auto order = [](const QString &size) {
        // "typical" comes first, "huge" last, and any other size in between.
        return size == QLatin1String("typical") ? 0 : size == QLatin1String("huge") ? 2 : 1;
    };
    // Stable, so the sizes of equal rank keep the order in which the sorted names brought them up.
    std::stable_sort(sizes.begin(), sizes.end(),
                     [&order](const QString &a, const QString &b) { return order(a) < order(b); });

    QVector<Row> rows;
    for (const Operation &op : operations()) {
        // The sizes are the inner loop, so the figures of one operation stand under each other.
        for (const QString &size : sizes) {
            const QString name = QLatin1String(op.key) + QLatin1Char('/') + size;
            if (!results.contains(name)) {
                continue;
            }
            const Measurement &m = results.value(name);
            Row row{QLatin1String(op.label), size, ms_text(m.ms), QString(), QStringLiteral("—"), QString()};
            // "huge" is never measured against the ordinary target. With 0 there, the row keeps
            // its dash and an empty status: "get_all_drivers" has to meet 15 ms on "large" and is
            // only shown on "huge".
            const double target = size == QLatin1String("huge") ? op.huge_target_ms : op.target_ms;
            if (target > 0) {
                row.target = QStringLiteral("<= ") + ms_text(target);
                row.status = status_of(m.ms, target);
            }
            // Has to come after the target check. A failed run may have a time of 0, which would
            // pass as "ok"; here the message replaces that status.
            if (!m.error.isEmpty()) {
                row.time = QStringLiteral("error");
                row.status = m.error;
            }
            rows.append(row);
        }
    }

    // A figure against its yardstick in the same run, on every size.
    const auto against = [&](const QString &label, const QString &name, double ms, const QString &size,
                             const QString &yardstick_label, std::optional<double> yardstick_ms, double limit,
                             const QString &aim) {
        // Gives "<= 1.5x file copy", or with an aim "<= 1.5x bare window (aim 1.3x)". The aim is
        // only printed, and the status depends on the limit alone.
        const QString target = QStringLiteral("<= ") + QString::number(limit) + QStringLiteral("x ") + yardstick_label +
                               (aim.isEmpty() ? QString() : QStringLiteral(" (aim ") + aim + QStringLiteral(")"));
        // Looked up for its error only. The figure comes separately in `ms`, because it may be the
        // alert or quit time of the same run instead of its main time.
        const Measurement m = results.value(name);
        if (!m.error.isEmpty()) {
            rows.append({label, size, QStringLiteral("error"), QString(), target, m.error});
        } else if (!yardstick_ms || *yardstick_ms <= 0) {
            // Without a usable yardstick the time is still shown, and the status says what is
            // missing, such as "no file copy". The check also keeps the division below from a
            // zero.
            rows.append({label, size, ms_text(ms), QString(), target, QStringLiteral("no ") + yardstick_label});
        } else {
            const double ratio = ms / *yardstick_ms;
            rows.append({label, size, ms_text(ms), ratio_text(ratio), target, status_of(ratio, limit)});
        }
    };
    const auto ms_of = [&](const QString &name) -> std::optional<double> {
        // A failed yardstick counts as a missing one, so its time is never divided by.
        if (!results.contains(name) || !results.value(name).error.isEmpty()) {
            return std::nullopt;
        }
        return results.value(name).ms;
    };

    // Each entry is compared with the yardstick of the same size: "create_backup/large" with
    // "file_copy/large". A time of 300 ms against 200 ms gives "1.50x", which just passes a limit
    // of 1.5.
    const struct
    {
        const char *key;
        const char *label;
        const char *yardstick;
        const char *yardstick_label;
        double limit;
    } against_copy[] = {
        {"create_backup", "backup (Файл → Резервная копия)", "file_copy", "file copy", 1.5},
        {"daily_backup", "daily backup at start (copy, check, rotation)", "synced_file_copy", "synced copy", 1.5},
        {"restore", "restore of the daily copy (check beside safety copy, copy)", "synced_file_copy", "synced copy",
         3.0},
        {"import_100k_incomes", "CSV import of 100 000 incomes", "sqlite_import_100k_incomes", "sqlite3 .import", 1.5},
    };
    for (const auto &entry : against_copy) {
        for (const QString &size : sizes) {
            const QString name = QLatin1String(entry.key) + QLatin1Char('/') + size;
            // Only the measured figure is required here. A missing yardstick still gives a row,
            // with its status set by against().
            if (!results.contains(name)) {
                continue;
            }
            // This label may hold Cyrillic and is decoded as UTF-8; the keys and the yardstick
            // labels in this table are plain ASCII.
            against(QString::fromUtf8(entry.label), name, results.value(name).ms, size,
                    QLatin1String(entry.yardstick_label),
                    ms_of(QLatin1String(entry.yardstick) + QLatin1Char('/') + size), entry.limit, QString());
        }
    }

    // Start-up against the bare window on the same raster surfaces; the one
    // on GL surfaces only for reference.
    const QString baseline_name = QStringLiteral("startup/baseline");
    const QString gl_name = QStringLiteral("startup/baseline_gl");
    // Without the bare window's run there is nothing to compare with, and the whole start-up part
    // is left out, its memory and quit rows included.
    if (results.contains(baseline_name)) {
        const Measurement base = results.value(baseline_name);
        // Left empty when the bare window's run failed. Its own row then shows the error, and the
        // sizes are reported as having no yardstick.
        const std::optional<double> base_ms =
            base.error.isEmpty() ? std::optional<double>(base.ms) : std::optional<double>();
        rows.append({QStringLiteral("start-up to first paint"), QStringLiteral("bare window"), ms_text(base.ms),
                     QString(), QStringLiteral("yardstick"), base.error});
        if (results.contains(gl_name)) {
            const Measurement gl = results.value(gl_name);
            // Has a ratio but no limit, so the status stays empty unless the run failed.
            rows.append({QStringLiteral("start-up to first paint"), QStringLiteral("bare window, GL"), ms_text(gl.ms),
                         base_ms ? ratio_text(gl.ms / *base_ms) : QString(), QStringLiteral("reference"), gl.error});
        }
        for (const QString &size : sizes) {
            const QString name = QStringLiteral("startup/") + size;
            if (results.contains(name)) {
                against(QStringLiteral("start-up to first paint"), name, results.value(name).ms, size,
                        QStringLiteral("bare window"), base_ms, 1.5, QStringLiteral("1.3x"));
            }
        }
        for (const QString &size : sizes) {
            const QString name = QStringLiteral("startup/") + size;
            // A run without the alert counter, or with a zero in it, gets no row. The alert is
            // compared with the bare window's first paint, as the start-up itself is, but with a
            // limit of 2.
            if (results.contains(name) && results.value(name).alert_ms && *results.value(name).alert_ms > 0) {
                against(QStringLiteral("start-up to the alert painted"), name, *results.value(name).alert_ms, size,
                        QStringLiteral("bare window"), base_ms, 2.0, QString());
            }
        }
        // Nothing is saved at exit: the close of the window to the end of the process.
        if (base.quit_ms) {
            rows.append({QStringLiteral("quit (close to process end)"), QStringLiteral("bare window"),
                         ms_text(*base.quit_ms), QString(), QStringLiteral("yardstick"), QString()});
        }
        // Stands outside the check above: when the bare window has no quit time, the sizes still
        // get their rows, with "no bare window" as the status.
        for (const QString &size : sizes) {
            const QString name = QStringLiteral("startup/") + size;
            if (results.contains(name) && results.value(name).quit_ms) {
                against(QStringLiteral("quit (close to process end)"), name, *results.value(name).quit_ms, size,
                        QStringLiteral("bare window"), base.quit_ms, 2.0, QString());
            }
        }
        // The memory rows are built by hand, since against() writes its figures as milliseconds.
        // All of them depend on the bare window's figure, which each ratio is divided by.
        if (base.max_rss_mib) {
            rows.append({QStringLiteral("start-up peak memory (max RSS)"), QStringLiteral("bare window"),
                         QString::number(*base.max_rss_mib, 'f', 1) + QStringLiteral(" MiB"), QString(),
                         QStringLiteral("yardstick"), QString()});
            if (results.contains(gl_name) && results.value(gl_name).max_rss_mib) {
                const double mib = *results.value(gl_name).max_rss_mib;
                rows.append({QStringLiteral("start-up peak memory (max RSS)"), QStringLiteral("bare window, GL"),
                             QString::number(mib, 'f', 1) + QStringLiteral(" MiB"), ratio_text(mib / *base.max_rss_mib),
                             QStringLiteral("reference"), QString()});
            }
            for (const QString &size : sizes) {
                const QString name = QStringLiteral("startup/") + size;
                if (!results.contains(name) || !results.value(name).max_rss_mib) {
                    continue;
                }
                const double mib = *results.value(name).max_rss_mib;
                const double ratio = mib / *base.max_rss_mib;
                // The limit is written twice, in the target text and in the call of status_of(),
                // and both have to change together. With 100 MiB for the bare window, 125 MiB
                // gives "1.25x" and "ok", 140 MiB "1.40x" and "MISSED".
                rows.append({QStringLiteral("start-up peak memory (max RSS)"), size,
                             QString::number(mib, 'f', 1) + QStringLiteral(" MiB"), ratio_text(ratio),
                             QStringLiteral("<= 1.3x bare window"), status_of(ratio, 1.3)});
            }
        }
    }
    print(rows);
    return 0;
}
