#include "tools/core/integrity_check.h"

#include "store/busy_timeout.h"
#include "tools/core/held_file.h"
#include "tools/core/statement_interrupt.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <QLatin1String>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// SQLite's machine asks the progress handler after this many steps: a stop
// is heard within a few milliseconds.
constexpr int steps_per_call = 10000;
constexpr unsigned most_threads = 4;

// The first line of a check's result that is not "ok"; empty when none is.
QString first_problem_of(SQLite::Statement &check)
{
    while (check.executeStep()) {
        QString line = QString::fromStdString(check.getColumn(0).getString());
        if (line != QLatin1String("ok")) {
            return line;
        }
    }
    return {};
}

// Asks `progress` while a check runs on `connection` and interrupts it once
// it says to stop. Installed for the life of the object.
class CheckProgress
{
public:
    CheckProgress(sqlite3 *connection, const BackupWriter::Progress &progress)
        : connection_(connection), progress_(progress)
    {
        if (progress_) {
            sqlite3_progress_handler(connection_, steps_per_call, &CheckProgress::on_steps, this);
        }
    }
    ~CheckProgress()
    {
        if (progress_) {
            sqlite3_progress_handler(connection_, 0, nullptr, nullptr);
        }
    }
    CheckProgress(const CheckProgress &) = delete;
    CheckProgress &operator=(const CheckProgress &) = delete;

    bool stopped() const { return stopped_; }

private:
    static int on_steps(void *self)
    {
        auto *check = static_cast<CheckProgress *>(self);
        if (!check->progress_(-1)) {
            check->stopped_ = true;
            return 1;
        }
        return 0;
    }

    sqlite3 *connection_;
    const BackupWriter::Progress &progress_;
    bool stopped_ = false;
};

QString whole_check(SQLite::Database &held, const BackupWriter::Progress &progress, IntegrityCheck::Depth depth)
{
    const CheckProgress check(held.getHandle(), progress);
    // A copy job's stop reaches the check within a table's walk too.
    const StatementInterrupt::Watch watch(held.getHandle());
    QString problem;
    try {
        if (!watch.interrupted()) {
            SQLite::Statement integrity(held, depth == IntegrityCheck::Depth::quick ? "PRAGMA quick_check"
                                                                                    : "PRAGMA integrity_check");
            problem = first_problem_of(integrity);
        }
    } catch (const SQLite::Exception &) {
        if (!check.stopped() && !watch.interrupted()) {
            throw;
        }
    }
    // A stop that comes after the check's own walk may still let it
    // answer; the answer is not wanted then.
    if (check.stopped() || watch.interrupted()) {
        throw BackupWriter::Stopped();
    }
    return problem;
}

// One share of the check; `table` empty for the quick check of the whole file.
struct CheckPart
{
    std::string table;
    long long weight = 1;
};

std::string quoted_name(const std::string &name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

// About how long a table's part takes: its rows (the largest rowid, found
// in one descent) times the table and its indexes to check. Damage met here
// is left to the check itself to report.
long long weight_of(SQLite::Database &held, const std::string &table)
{
    try {
        const long long rows = held.execAndGet("SELECT MAX(rowid) FROM " + quoted_name(table)).getInt64();
        SQLite::Statement indexes(held, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ?");
        indexes.bind(1, table);
        indexes.executeStep();
        return std::max(1LL, rows) * (1 + indexes.getColumn(0).getInt64());
    } catch (const SQLite::Exception &) {
        return 1;
    }
}

// The parts, the longest first, so that the threads end near together.
std::vector<CheckPart> parts_of(SQLite::Database &held, IntegrityCheck::Depth depth)
{
    std::vector<CheckPart> parts;
    long long total = 0;
    {
        // Virtual tables (root page 0) have no pages to check.
        SQLite::Statement tables(held, "SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0");
        while (tables.executeStep()) {
            parts.push_back({tables.getColumn(0).getString()});
        }
    }
    for (CheckPart &part : parts) {
        part.weight = weight_of(held, part.table);
        total += part.weight;
    }
    // The quick check reads every row once, without the index lookups; the
    // pages' count alone walks the b-trees only.
    parts.push_back({std::string(), depth == IntegrityCheck::Depth::quick ? total / 2 + 1 : total / 5 + 1});
    std::stable_sort(parts.begin(), parts.end(),
                     [](const CheckPart &a, const CheckPart &b) { return a.weight > b.weight; });
    return parts;
}

quint32 big_endian_at(const char *bytes, long long offset)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes + offset);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

// What the quick check of the whole file finds beyond the checks of its
// tables one by one: every page is in exactly one b-tree or on the free
// list, and the free list is as long as the header says. The b-trees' pages
// as SQLite's dbstat walks them (a damaged tree fails the walk), the free
// list's from its trunk pages. Words as SQLite's own check puts them.
QString page_accounting_problem(SQLite::Database &db)
{
    const long long page_count = db.execAndGet("PRAGMA page_count").getInt64();
    const long long page_size = db.execAndGet("PRAGMA page_size").getInt64();
    std::vector<unsigned char> used(static_cast<std::size_t>(page_count) + 1, 0);
    const auto use = [&](long long page) -> QString {
        if (page < 1 || page > page_count) {
            return QStringLiteral("invalid page number %1").arg(page);
        }
        if (used[static_cast<std::size_t>(page)]++ != 0) {
            return QStringLiteral("2nd reference to page %1").arg(page);
        }
        return {};
    };
    SQLite::Statement pages(db, "SELECT pageno FROM dbstat");
    while (pages.executeStep()) {
        const QString problem = use(pages.getColumn(0).getInt64());
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    const HeldFile file(db);
    std::vector<char> page(static_cast<std::size_t>(page_size));
    file.read(page.data(), 100, 0);
    const quint32 expected_free = big_endian_at(page.data(), 36);
    long long free_pages = 0;
    for (quint32 trunk = big_endian_at(page.data(), 32); trunk != 0;) {
        QString problem = use(trunk);
        if (!problem.isEmpty()) {
            return QStringLiteral("Main freelist: ") + problem;
        }
        ++free_pages;
        file.read(page.data(), static_cast<int>(page_size), (static_cast<long long>(trunk) - 1) * page_size);
        const quint32 leaves = big_endian_at(page.data(), 4);
        if (leaves > page_size / 4 - 2) {
            return QStringLiteral("Main freelist: freelist leaf count too big on page %1").arg(trunk);
        }
        for (quint32 i = 0; i < leaves; ++i) {
            problem = use(big_endian_at(page.data(), 8 + 4 * static_cast<long long>(i)));
            if (!problem.isEmpty()) {
                return QStringLiteral("Main freelist: ") + problem;
            }
        }
        free_pages += leaves;
        trunk = big_endian_at(page.data(), 0);
    }
    if (free_pages != expected_free) {
        return QStringLiteral("Main freelist: size is %1 but should be %2").arg(free_pages).arg(expected_free);
    }
    // The page holding the locks' bytes, a gigabyte into the file, is never used.
    const long long lock_page = (1LL << 30) / page_size + 1;
    for (long long p = 1; p <= page_count; ++p) {
        if (used[static_cast<std::size_t>(p)] == 0 && p != lock_page) {
            return QStringLiteral("Page %1 is never used").arg(p);
        }
    }
    return {};
}

int stop_when_told(void *stop)
{
    return static_cast<const std::atomic<bool> *>(stop)->load() ? 1 : 0;
}

} // namespace

QString IntegrityCheck::first_problem(const QString &path, SQLite::Database &held,
                                      const BackupWriter::Progress &progress, Depth depth)
{
    const unsigned processors = std::thread::hardware_concurrency();
    const long long bytes =
        held.execAndGet("PRAGMA page_count").getInt64() * held.execAndGet("PRAGMA page_size").getInt64();
    // The pages' count knows no pointer-map pages (of a file that vacuums
    // itself): such a file gets SQLite's one check.
    if (processors < 2 || bytes < smallest_shared_bytes ||
        held.execAndGet("PRAGMA journal_mode").getString() == "wal" ||
        (depth == Depth::quick && held.execAndGet("PRAGMA auto_vacuum").getInt() != 0)) {
        return whole_check(held, progress, depth);
    }
    const std::vector<CheckPart> parts = parts_of(held, depth);
    const unsigned thread_count = std::min({processors, most_threads, static_cast<unsigned>(parts.size())});

    // Each slot is written by the one thread that ran the part, and read
    // after every thread has ended.
    std::vector<QString> problems(parts.size());
    std::vector<std::exception_ptr> errors(parts.size());
    std::vector<std::exception_ptr> connection_errors(thread_count);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    // The part whose problem stopped the others, or -1.
    std::atomic<long long> found{-1};
    std::mutex mutex;
    std::condition_variable ended;
    unsigned ended_count = 0;
    // Reaches the workers' connections: the progress handler is not asked
    // within a table's walk of its pages, so a stop (or another part's
    // problem) interrupts them.
    StatementInterrupt interrupt;

    const std::string file = path.toStdString();
    const auto work = [&](unsigned worker) {
        const StatementInterrupt::Current installed(&interrupt);
        try {
            SQLite::Database db(file, SQLite::OPEN_READONLY, sql::busy_timeout_ms);
            sqlite3_progress_handler(db.getHandle(), steps_per_call, &stop_when_told, &stop);
            const StatementInterrupt::Watch watch(db.getHandle());
            db.exec("BEGIN");
            for (std::size_t i = next++; i < parts.size() && !stop; i = next++) {
                try {
                    if (parts[i].table.empty() && depth == Depth::quick) {
                        problems[i] = page_accounting_problem(db);
                    } else {
                        SQLite::Statement check(db, parts[i].table.empty() ? "PRAGMA quick_check"
                                                    : depth == Depth::quick
                                                        ? "SELECT * FROM pragma_quick_check(?)"
                                                        : "SELECT * FROM pragma_integrity_check(?)");
                        if (!parts[i].table.empty()) {
                            check.bind(1, parts[i].table);
                        }
                        problems[i] = first_problem_of(check);
                    }
                } catch (const SQLite::Exception &error) {
                    if (error.getErrorCode() != SQLITE_INTERRUPT) {
                        errors[i] = std::current_exception();
                    }
                }
                // One problem is reason enough: the other parts end early,
                // and what an interrupted part says is not taken.
                if ((!problems[i].isEmpty() || errors[i]) && !stop.exchange(true)) {
                    found = static_cast<long long>(i);
                }
            }
        } catch (...) {
            connection_errors[worker] = std::current_exception();
            stop = true;
        }
        const std::lock_guard<std::mutex> lock(mutex);
        ++ended_count;
        ended.notify_one();
    };

    bool stopped = false;
    std::vector<std::thread> threads;
    try {
        for (unsigned worker = 0; worker < thread_count; ++worker) {
            threads.emplace_back(work, worker);
        }
    } catch (...) {
        stop = true;
        for (std::thread &thread : threads) {
            thread.join();
        }
        throw;
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (ended_count < threads.size()) {
            // A stop (a quit during the daily copy) is heard within a couple
            // of milliseconds.
            ended.wait_for(lock, std::chrono::milliseconds(1));
            if (!stopped && progress) {
                lock.unlock();
                stopped = !progress(-1);
                lock.lock();
                stop = stop || stopped;
            }
            // Again every round: SQLite forgets an interrupt that comes
            // between two parts.
            if (stop) {
                interrupt.interrupt();
            }
        }
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    // A stop asked after the last round may have ended a part early.
    if (stopped || (progress && !progress(-1))) {
        throw BackupWriter::Stopped();
    }
    if (found >= 0) {
        const auto part = static_cast<std::size_t>(found.load());
        if (errors[part]) {
            std::rethrow_exception(errors[part]);
        }
        return problems[part];
    }
    for (const std::exception_ptr &error : connection_errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
    return {};
}
