#include "tests/support/store_fixture.h"

#include <QElapsedTimer>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the writer tells the test after each commit.
struct Report
{
    char kind; // 'V' vehicle added (value: id), 'I' income added (value: tag), 'U' driver changed (value: id),
               // 'E' the writer hit an error and stopped
    int64_t value;
};

const QString created_note = QStringLiteral("Автоматическое назначение при создании ТС");

bool send_report(int fd, char kind, int64_t value)
{
    const Report report{kind, value};
    ssize_t written;
    do {
        written = ::write(fd, &report, sizeof report);
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(sizeof report);
}

bool read_report(int fd, Report &report)
{
    ssize_t got;
    do {
        got = ::read(fd, &report, sizeof report);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof report);
}

// The other process: the program's own operations, as fast as they go, each
// reported only once it has returned (committed). Runs until it is killed.
[[noreturn]] void run_writer(DatabaseManager &store, int fd, qint64 first, qint64 driver_a, qint64 driver_b)
{
    try {
        for (qint64 n = first;; ++n) {
            const qint64 vehicle_id =
                store.add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("Т%1").arg(n)},
                                   {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                   {QStringLiteral("model"), QStringLiteral("5490")},
                                   {QStringLiteral("driver_id"), driver_a}});
            if (!send_report(fd, 'V', vehicle_id)) {
                break;
            }
            store.add_income({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                              {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                              {QStringLiteral("vehicle_id"), vehicle_id},
                              {QStringLiteral("amount"), static_cast<double>(n)},
                              {QStringLiteral("description"), QStringLiteral("burst-%1").arg(n)}});
            if (!send_report(fd, 'I', n)) {
                break;
            }
            store.update_vehicle(vehicle_id, {{QStringLiteral("driver_id"), driver_b}});
            if (!send_report(fd, 'U', vehicle_id)) {
                break;
            }
        }
    } catch (const std::exception &) {
        send_report(fd, 'E', 0);
    }
    ::_exit(0);
}

class CrashTest : public StoreFixture
{
protected:
    qint64 add_driver(const QString &name)
    {
        db->add_driver({{QStringLiteral("full_name"), name}});
        return scalar(QStringLiteral("SELECT MAX(id) FROM drivers")).toLongLong();
    }

    qlonglong count(const QString &sql_text, const QVariantList &params = {})
    {
        return scalar(sql_text, params).toLongLong();
    }

    // A journal becomes hot (its header gets SQLite's magic number) just
    // before the database file itself is written; a kill from then on leaves
    // a half-written file that only the journal can restore.
    bool journal_is_hot() const
    {
        const int fd = ::open(journal_path.constData(), O_RDONLY);
        if (fd < 0) {
            return false;
        }
        unsigned char first = 0;
        const bool hot = ::pread(fd, &first, 1, 0) == 1 && first == 0xd9;
        ::close(fd);
        return hot;
    }

    QByteArray journal_path;
};

TEST_F(CrashTest, KilledWriterLeavesEveryCommittedRowAndNoHalfOperation)
{
    const qint64 driver_a = add_driver(QStringLiteral("Иванов Иван"));
    const qint64 driver_b = add_driver(QStringLiteral("Петров Пётр"));
    journal_path = QFile::encodeName(db->db_path() + QStringLiteral("-journal"));

    QSet<qint64> vehicles;
    QSet<qint64> moved;
    QSet<qint64> incomes;
    int hot_kills = 0;
    constexpr int rounds = 5;

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        // Rows and reports before this round: each kill may leave one more
        // committed operation unreported, so the bound below is per round.
        const qint64 vehicles_before = count(QStringLiteral("SELECT COUNT(*) FROM vehicles"));
        const qint64 incomes_before = count(QStringLiteral("SELECT COUNT(*) FROM incomes"));
        const qint64 vehicles_reported_before = vehicles.size();
        const qint64 incomes_reported_before = incomes.size();
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(reports[0]);
            run_writer(*db, reports[1], (round + 1) * 100000, driver_a, driver_b);
        }
        ::close(reports[1]);

        const auto take = [&](const Report &report) {
            switch (report.kind) {
            case 'V':
                vehicles.insert(report.value);
                break;
            case 'I':
                incomes.insert(report.value);
                break;
            case 'U':
                moved.insert(report.value);
                break;
            default:
                ADD_FAILURE() << "the writer stopped on an error";
                break;
            }
        };

        // Let the burst run a while (longer each round), then kill it, as far
        // as possible while a transaction is writing the database file.
        Report report{};
        const int wanted = 20 + 25 * round;
        for (int got = 0; got < wanted && read_report(reports[0], report); ++got) {
            take(report);
        }
        QElapsedTimer spinning;
        spinning.start();
        while (!journal_is_hot() && spinning.elapsed() < 2000) {
        }
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        if (journal_is_hot()) {
            ++hot_kills;
        }
        // Reports still in the pipe were sent after their commit too.
        while (read_report(reports[0], report)) {
            take(report);
        }
        ::close(reports[0]);

        // The next connection rolls an interrupted transaction back.
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_TRUE(rows(QStringLiteral("PRAGMA foreign_key_check")).isEmpty());
        EXPECT_FALSE(journal_is_hot());

        // Every committed row is there.
        for (const qint64 id : vehicles) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM vehicles WHERE id = ?"), {id}), 1) << id;
        }
        for (const qint64 n : incomes) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM incomes WHERE description = ?"),
                            {QStringLiteral("burst-%1").arg(n)}),
                      1)
                << n;
        }
        for (const qint64 id : moved) {
            EXPECT_EQ(count(QStringLiteral("SELECT driver_id FROM vehicles WHERE id = ?"), {id}), driver_b) << id;
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment WHERE vehicle_id = ? "
                                           "AND driver_id = ? AND unassignment_date = '2024-03-15'"),
                            {id, driver_a}),
                      1)
                << id;
        }
        // At most the one operation in flight got committed without a report.
        EXPECT_LE(count(QStringLiteral("SELECT COUNT(*) FROM vehicles")) - vehicles_before,
                  vehicles.size() - vehicles_reported_before + 1);
        EXPECT_LE(count(QStringLiteral("SELECT COUNT(*) FROM incomes")) - incomes_before,
                  incomes.size() - incomes_reported_before + 1);

        // No half of an operation: every vehicle has its automatic assignment
        // and exactly one current one, naming the vehicle's driver; every
        // assignment has its vehicle; every income its vehicle.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM vehicles v WHERE NOT EXISTS (SELECT 1 FROM "
                                       "driver_vehicle_assignment a WHERE a.vehicle_id = v.id AND a.notes = ? "
                                       "AND a.driver_id = ?)"),
                        {created_note, driver_a}),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM vehicles v WHERE (SELECT COUNT(*) FROM "
                                       "driver_vehicle_assignment a WHERE a.vehicle_id = v.id "
                                       "AND a.unassignment_date IS NULL) != 1")),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM vehicles v WHERE v.driver_id IS NOT (SELECT a.driver_id "
                                       "FROM driver_vehicle_assignment a WHERE a.vehicle_id = v.id "
                                       "AND a.unassignment_date IS NULL)")),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment a "
                                       "WHERE NOT EXISTS (SELECT 1 FROM vehicles v WHERE v.id = a.vehicle_id)")),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM incomes i "
                                       "WHERE NOT EXISTS (SELECT 1 FROM vehicles v WHERE v.id = i.vehicle_id)")),
                  0);
    }
    EXPECT_GE(vehicles.size(), 20 * rounds);
    // How many kills left a hot journal to roll back; timing decides, so it
    // is reported, not required.
    RecordProperty("kills_with_a_hot_journal", hot_kills);
    std::printf("[   INFO   ] %d of %d kills left a hot journal\n", hot_kills, rounds);

    // The store goes on working on the recovered file.
    EXPECT_NO_THROW(db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                                     {QStringLiteral("brand"), QStringLiteral("МАЗ")},
                                     {QStringLiteral("model"), QStringLiteral("6430")}}));
}

} // namespace
