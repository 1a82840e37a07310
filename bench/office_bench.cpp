// Five workstations on one server database at once, each a store of its own
// with its own change listener: each writes 500 incomes and makes 200 edits
// of records all five share. Reported: lost or doubled records, whether every
// conflict reached its writer (every edit adds 1 to a shared amount, so the
// shared sum tells), the share of changes the other four heard within 1 s,
// and the median save.
//
// The data: by default 20 000 incomes of its own and 200 shared ones made
// for the run; with --size=large (or another generated size, under
// --data-root) that data set, moved to the server as "Перенести данные на
// сервер…" moves it, and 200 of its incomes are the shared ones.
//
// The server: TRELVIX_BENCH_SERVER (a libpq URI of its "postgres" database,
// as a role that may create databases), or a throw-away cluster of this
// process. The benchmark's database there is "trelvix_office_bench".

#include "bench/bench_options.h"
#include "bench/bench_server.h"
#include "bench/bench_size.h"
#include "domain/clock.h"
#include "store/change_listener.h"
#include "store/database_manager.h"
#include "store/db_connection.h"
#include "store/db_transaction.h"
#include "store/sql.h"
#include "store/store_error.h"
#include "tests/support/postgres_cluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <poll.h>
#include <random>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// One writer thread and one listener thread are started per workstation, ten in all, and each
// saved change is looked for at the four other listeners.
constexpr int workstations = 5;
// With the edits below this makes 700 saves per workstation and 3500 in the run: 2500 new rows and
// 1000 edits.
constexpr int incomes_each = 500;
constexpr int edits_each = 200;
// Far fewer than the 1000 edits, so that workstations meet on the same record: five edits to each
// on average. It also bounds the random index into the shared ids.
constexpr int shared_records = 200;
// Background rows, so that the tables are not empty.
constexpr int background_incomes = 20000;

// What one workstation's listener has heard. The listener thread appends while the writers run;
// main reads it only after that thread is joined. The mutex makes the type immovable, which is why
// main keeps these behind pointers.
struct Heard
{
    std::mutex mutex;
    // id -> times it was heard
    std::map<qint64, std::vector<SteadyClock::time_point>> times;
};

// One saved change, an added income or an edit alike. The moment is taken before the save begins,
// so a delay measured from it includes the save itself as well as the delivery.
struct Written
{
    qint64 id;
    SteadyClock::time_point before_commit;
};

// Builds a row whose description is its marker: the queries in main find the run's rows by the
// prefix "место" and the shared ones by "общий", so callers must keep these prefixes. Both stamps
// come from one reading of the clock and are equal.
Record income(const QString &description, double amount)
{
    const QString stamp = Clock::now_stamp();
    return {{QStringLiteral("date"), Clock::today().toString(Qt::ISODate)},
            {QStringLiteral("income_type"), QStringLiteral("Перевозка")},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("description"), description},
            {QStringLiteral("created_at"), stamp},
            {QStringLiteral("updated_at"), stamp}};
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: for 1, 2, 3, 4 the index is 2 and the result 3. No values give 0.
double median_ms(std::vector<double> values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

// The order matters: prepare the data, note the baselines, start the listeners, run the writers,
// wait for late notices, stop the listeners, then compare the database with what the threads
// counted. Returns 0 when rows and sums agree, 1 when they do not or the preparation throws, 2 for
// bad arguments.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchOptions options;
    QStringList extra;
    if (!BenchOptions::parse(argc, argv, &options, {QStringLiteral("--size")}, &extra)) {
        std::fprintf(stderr, "usage: office_bench [--size=typical|large|huge] [--data-root=DIR]\n");
        return 2;
    }
    // An empty list gives an empty string here, and an empty size selects the benchmark's own rows
    // below.
    const QString size = extra.value(0);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());

    const QString uri = qEnvironmentVariable("TRELVIX_BENCH_SERVER");
    // Only the chosen side is evaluated, so the local cluster is not touched when the variable
    // names a server.
    const ServerAddress admin =
        uri.isEmpty() ? PostgresCluster::instance().admin_address() : ServerAddress::from_uri(uri);
    const QString name = QStringLiteral("trelvix_office_bench");
    std::unique_ptr<DatabaseManager> server;
    std::vector<qint64> shared;
    try {
        if (size.isEmpty()) {
            server =
                std::make_unique<DatabaseManager>(home.path(), bench_server::fresh_database(admin, name, home.path()));
            const DbConnectionPtr connection = server->connect();
            DbTransaction transaction(*connection, DbTransaction::Kind::write);
            for (int i = 0; i < background_incomes; ++i) {
                sql::insert_row(*connection, QStringLiteral("incomes"),
                                income(QStringLiteral("фон %1").arg(i), 1000.0 + i % 97));
            }
            // The shared amounts start at 0; the ids returned by the inserts are what the writers
            // later pick from.
            for (int i = 0; i < shared_records; ++i) {
                shared.push_back(sql::insert_row(*connection, QStringLiteral("incomes"),
                                                 income(QStringLiteral("общий %1").arg(i), 0.0)));
            }
            transaction.commit();
        } else {
            // A copy of the generated file: the shared data folder is never opened for writing.
            BenchSize data;
            data.open(options, size, QDir(home.path()).filePath(QStringLiteral("copies")));
            server = bench_server::moved_to_server("office_bench", admin, name, *data.db, home.path());
            // 200 of its incomes, spread over the data, are the shared ones.
            const DbConnectionPtr connection = server->connect();
            const qint64 count =
                sql::query_value(*connection, QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong();
            // The distance between shared ids: 50 000 incomes give 250, so the query takes ids
            // 250, 500, 750 and so on. The lower bound of 1 keeps the modulo from dividing by zero
            // when there are fewer than 200 rows.
            const qint64 step = std::max<qint64>(1, count / shared_records);
            DbTransaction transaction(*connection, DbTransaction::Kind::write);
            for (const Record &row :
                 sql::query(*connection, QStringLiteral("SELECT id FROM incomes WHERE id % ? = 0 ORDER BY id LIMIT ?"),
                            {static_cast<qlonglong>(step), shared_records})) {
                shared.push_back(row.value(QStringLiteral("id")).toLongLong());
                // The new description brings the row under the shared sum query. Its amount stays
                // as it was, so the sum need not start at 0. The id is already pushed, so the
                // numbering starts at 1.
                sql::execute(*connection, QStringLiteral("UPDATE incomes SET description = ? WHERE id = ?"),
                             {QStringLiteral("общий %1").arg(shared.size()), static_cast<qlonglong>(shared.back())});
            }
            transaction.commit();
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "office_bench: %s\n", error.what());
        return 1;
    }
    const ServerAddress address = *server->server_address();
    DatabaseManager &setup = *server;
    // Sums are compared as whole kopecks, so that floating-point noise cannot look like a lost
    // edit: 1234.56 becomes 123456. A NULL sum, when no row matches, counts as 0.
    const auto kopecks = [](const QVariant &sum) {
        return std::llround(sum.toDouble() * 100.0);
    };
    // What the data held before: the moved data's own rows are not the run's.
    const QString added_sql = QStringLiteral("SELECT COUNT(*) FROM incomes WHERE description LIKE 'место %'");
    const QString shared_sql = QStringLiteral("SELECT SUM(amount) FROM incomes WHERE description LIKE 'общий %'");
    // Both baselines must be read after the shared rows are marked and before the first writer
    // starts; otherwise the differences at the end would not be the run's own.
    const qint64 added_before = sql::query_value(*setup.connect(), added_sql).toLongLong();
    const long long shared_before = kopecks(sql::query_value(*setup.connect(), shared_sql));

    std::vector<std::unique_ptr<Heard>> heard;
    for (int w = 0; w < workstations; ++w) {
        heard.push_back(std::make_unique<Heard>());
    }
    std::atomic<bool> stop{false};
    std::atomic<int> listening{0};
    std::vector<std::thread> listeners;
    for (int w = 0; w < workstations; ++w) {
        listeners.emplace_back([&, w] {
            ChangeListener listener(address.connection_string());
            // Counted only once the listener is constructed. Main holds the writers back until all
            // five are counted, so that no early change is missed for want of a listener.
            ++listening;
            while (!stop) {
                pollfd watched{listener.socket(), POLLIN, 0};
                // The 50 ms limit lets the loop look at the stop flag even when nothing arrives. A
                // timeout (0) and a failed poll (-1) both go round again.
                if (::poll(&watched, 1, 50) <= 0) {
                    continue;
                }
                const QVector<DataChange> changes = listener.take_changes();
                // One moment for the whole batch, taken before waiting for the lock, so the lock
                // does not add to the measured delay.
                const SteadyClock::time_point now = SteadyClock::now();
                std::lock_guard<std::mutex> lock(heard[w]->mutex);
                for (const DataChange &change : changes) {
                    heard[w]->times[change.record.toLongLong()].push_back(now);
                }
            }
        });
    }
    while (listening < workstations) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Sized before the threads start and never resized afterwards. Each writer touches only the
    // elements at its own index, so these need no lock; main reads them after the join.
    std::vector<std::vector<Written>> written(workstations);
    std::vector<std::vector<double>> save_ms(workstations);
    std::vector<int> conflicts(workstations, 0);
    std::vector<int> edits_done(workstations, 0);
    std::vector<std::thread> writers;
    for (int w = 0; w < workstations; ++w) {
        writers.emplace_back([&, w] {
            DatabaseManager db(home.path(), address);
            // A fixed seed per workstation, 1 to 5: the five differ from each other, but each
            // repeats its own sequence of picks from run to run.
            std::mt19937 random(static_cast<unsigned>(w + 1));
            std::uniform_int_distribution<int> pick(0, shared_records - 1);
            // The edits spread among the adds, in an order of the workstation's own.
            std::vector<bool> is_edit(incomes_each, false);
            // 500 false entries are followed by 200 true ones; the shuffle then mixes the 700
            // steps.
            is_edit.insert(is_edit.end(), edits_each, true);
            std::shuffle(is_edit.begin(), is_edit.end(), random);
            // Counts every step, edits too, so the numbers in the descriptions have gaps but never
            // repeat within a workstation. Together with the workstation's number this makes each
            // added description unique, which the count of doubled rows relies on.
            int n = 0;
            for (const bool edit : is_edit) {
                ++n;
                if (edit) {
                    const qint64 id = shared[static_cast<std::size_t>(pick(random))];
                    for (;;) {
                        const Record read = db.get_income_by_id(id).value();
                        // Started after the read and anew on each attempt, so the save time covers
                        // only the update that succeeded, without the refused ones.
                        const SteadyClock::time_point start = SteadyClock::now();
                        try {
                            // The row version from the read goes back with the new amount. It lets
                            // the store refuse the update if another workstation saved in between;
                            // without that refusal two writers could both turn 5 into 6 and one
                            // edit would vanish.
                            db.update_income(
                                id, {{QStringLiteral("amount"), read.value(QStringLiteral("amount")).toDouble() + 1.0},
                                     {sql::row_version_column, read.value(sql::row_version_column)}});
                        } catch (const StoreError &error) {
                            // Only a refusal over a changed record is retried. Any other error
                            // leaves the thread function, which ends the process.
                            if (error.kind() != StoreError::Kind::record_changed) {
                                throw;
                            }
                            // Refused over another's edit: read again and redo, as the user would.
                            ++conflicts[w];
                            continue;
                        }
                        save_ms[w].push_back(
                            std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
                        written[w].push_back({id, start});
                        ++edits_done[w];
                        break;
                    }
                    continue;
                }
                // Started before the connection is obtained, so the save time of an add includes
                // connecting, the insert and the commit.
                const SteadyClock::time_point start = SteadyClock::now();
                const DbConnectionPtr connection = db.connect();
                DbTransaction transaction(*connection, DbTransaction::Kind::write);
                const qint64 id = sql::insert_row(*connection, QStringLiteral("incomes"),
                                                  income(QStringLiteral("место %1 доход %2").arg(w).arg(n), 10.0));
                transaction.commit();
                save_ms[w].push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
                written[w].push_back({id, start});
            }
        });
    }
    for (std::thread &writer : writers) {
        writer.join();
    }
    // What is still on its way.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Set only after the writers are done and the wait above has passed. That wait is longer than
    // the one second allowed, so the listeners are still running when the last changes fall due.
    stop = true;
    for (std::thread &listener : listeners) {
        listener.join();
    }

    int heard_in_time = 0;
    int expected = 0;
    for (int w = 0; w < workstations; ++w) {
        for (const Written &change : written[w]) {
            for (int other = 0; other < workstations; ++other) {
                if (other == w) {
                    continue;
                }
                // Each change counts once per other workstation: 3500 saves make 14 000 expected
                // notices.
                ++expected;
                const auto &times = heard[other]->times[change.id];
                // The same shared record is edited many times, so notices from before this save
                // are passed over. The times were appended in rising order, so the first match is
                // the earliest.
                const auto first = std::find_if(times.begin(), times.end(), [&](const SteadyClock::time_point &t) {
                    return t >= change.before_commit;
                });
                if (first != times.end() && *first - change.before_commit <= std::chrono::seconds(1)) {
                    ++heard_in_time;
                }
            }
        }
    }

    const DbConnectionPtr connection = setup.connect();
    const qint64 added = sql::query_value(*connection, added_sql).toLongLong() - added_before;
    // Separates the two failures: distinct descriptions short of the wanted number are lost, rows
    // beyond the distinct ones are doubled. With 2500 rows but 2499 distinct, one is lost and one
    // doubled, though the plain count looks right.
    const qint64 distinct_added =
        sql::query_value(
            *connection,
            QStringLiteral("SELECT COUNT(DISTINCT description) FROM incomes WHERE description LIKE 'место %'"))
            .toLongLong() -
        added_before;
    // Every edit saved added 1 to a shared amount.
    const long long shared_added = kopecks(sql::query_value(*connection, shared_sql)) - shared_before;
    int all_conflicts = 0;
    int all_edits = 0;
    std::vector<double> all_saves;
    for (int w = 0; w < workstations; ++w) {
        all_conflicts += conflicts[w];
        all_edits += edits_done[w];
        all_saves.insert(all_saves.end(), save_ms[w].begin(), save_ms[w].end());
    }
    const qint64 wanted = static_cast<qint64>(workstations) * incomes_each;
    std::printf("data                         %s\n", size.isEmpty()
                                                         ? "20 000 incomes of the benchmark's own"
                                                         : qPrintable(size + QStringLiteral(", moved to the server")));
    std::printf("workstations                 %d\n", workstations);
    std::printf("incomes written              %lld of %lld (lost %lld, doubled %lld)\n", static_cast<long long>(added),
                static_cast<long long>(wanted), static_cast<long long>(std::max<qint64>(0, wanted - distinct_added)),
                static_cast<long long>(added - distinct_added));
    // Each edit adds 1.00, or 100 kopecks: 1000 edits must raise the sum by exactly 100 000.
    const bool edits_kept = shared_added == 100LL * all_edits;
    std::printf("shared edits                 %d, conflicts reported %d, shared sums grew by %.2f (expected %d: %s)\n",
                all_edits, all_conflicts, static_cast<double>(shared_added) / 100.0, all_edits,
                edits_kept ? "no edit lost" : "EDITS LOST");
    std::printf("heard by the other four <1 s %.1f %% of %d\n", expected ? 100.0 * heard_in_time / expected : 0.0,
                expected);
    std::printf("median save                  %.2f ms\n", median_ms(all_saves));
    // Conflicts, the share heard in time and the median save are only printed; they do not affect
    // the exit code.
    const bool ok = added == wanted && distinct_added == wanted && edits_kept;
    return ok ? 0 : 1;
}
