/*
 * Generates a data set in a file store, copies it into a database of the PostgreSQL test cluster
 * and checks that both stores give the same results. The fixture holds the two stores for each
 * test: move() copies one into the other, expect_same_figures() compares calculated reports and
 * exported() turns a workbook into comparable lines. The first test goes on from the server back
 * to a new file, and the second checks that a refused or failed copy leaves nothing behind. A
 * server database has to exist before its manager is built, and the manager is released before the
 * database is dropped.
 */
#include "demo/data_generator.h"
#include "domain/clock.h"
#include "store/data_transfer.h"
#include "store/database_manager.h"
#include "store/db_connection.h"
#include "store/sql.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/temp_home.h"
#include "tests/tools/workbook_reader.h"
#include "tools/core/excel_exporter.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// A figure as the windows and the export show it: to the kopeck (a file's sum
// of binary fractions and the server's exact decimal sum differ below that).
qint64 shown(double figure)
{
    // Scaling before rounding makes the comparison an integer one: 0.1 + 0.2 and 0.3 differ as
    // doubles, yet both become 30.
    return std::llround(figure * 100.0);
}

// One generated data set in a file, moved to a database of the test cluster.
class ServerTransferTest : public ::testing::Test
{
protected:
    // ISO text, as the store's report methods take dates as strings. The last day is also the date
    // given to the generator and the pinned clock's day in SetUp(), so the three have to move
    // together.
    static constexpr const char *first_day = "2024-01-01";
    static constexpr const char *last_day = "2024-06-30";

    void SetUp() override
    {
        // Comes first because the folders of both stores are built from its path.
        home = std::make_unique<TempHome>();
        folder = QDir(home->path()).filePath(QStringLiteral("file"));
        demo_data::generate(folder, demo_data::DataSize{QStringLiteral("test"), 6, 8, 180}, QDate(2024, 6, 30));
        // Both stores then see the same "today" through Clock, whatever day the test is run on.
        Clock::pin(QDateTime(QDate(2024, 6, 30), QTime(12, 0, 0)));
        file = std::make_unique<DatabaseManager>(folder);
        address = PostgresCluster::instance().create_database();
        server = std::make_unique<DatabaseManager>(QDir(home->path()).filePath(QStringLiteral("server")), address);
    }

    void TearDown() override
    {
        // PostgreSQL refuses a plain drop of a database that still has sessions, so the manager
        // goes first. The temporary home goes last, after the managers whose folders lie in it.
        server.reset();
        PostgresCluster::instance().drop_database(address.database);
        file.reset();
        Clock::unpin();
        home.reset();
    }

    // The copy runs on connection handles local to this call. An exception from copy() passes
    // straight to the caller, which the second test relies on for both the refusal and the failing
    // row.
    DataTransfer::Report move()
    {
        const DbConnectionPtr source = file->connect();
        const DbConnectionPtr target = server->connect();
        return DataTransfer::copy(*source, *target);
    }

    // What the export writes of a store: every cell of every sheet with its type, one line each; a
    // number as its cells show it, to the kopeck.
    QStringList exported(const DatabaseManager &store, const QString &name)
    {
        const QString path = QDir(home->path()).filePath(name + QStringLiteral(".xlsx"));
        ExcelExporter(store).export_to(path);
        const WorkbookReader reader(path);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function has to return a list.
        EXPECT_TRUE(reader.error().isEmpty()) << reader.error().toStdString();
        QStringList cells;
        for (const QString &sheet : reader.sheet_names()) {
            const WorkbookReader::Sheet &rows = reader.sheet(sheet);
            for (int row = 0; row < rows.size(); ++row) {
                for (int column = 0; column < rows[row].size(); ++column) {
                    const WorkbookReader::Cell &cell = rows[row][column];
                    // Row and column count from 0, so a 12.5 in the third column of a sheet's
                    // first row ends as "sheet!0:2 type 1250". The cell's text is filled in last,
                    // so a "%1" inside it is not taken for a placeholder.
                    cells.append(QStringLiteral("%1!%2:%3 %4 %5")
                                     .arg(sheet)
                                     .arg(row)
                                     .arg(column)
                                     .arg(static_cast<int>(cell.type))
                                     .arg(cell.type == WorkbookReader::Cell::Number
                                              ? QString::number(shown(cell.number))
                                              : cell.text));
                }
            }
        }
        // Two empty exports would compare equal; this makes sure there is something to compare.
        EXPECT_GT(cells.size(), 100);
        return cells;
    }

    // Takes the stores as parameters because it serves both directions: file against server, then
    // server against the file saved back. Lists are compared by position, so the order of drivers,
    // vehicles and months has to agree as well as the sums. The sizes are asserted first because
    // the loops index the second list by the length of the first. A failed ASSERT leaves this
    // function only; the calling test goes on.
    static void expect_same_figures(const DatabaseManager &a, const DatabaseManager &b)
    {
        const QString from = QLatin1String(first_day);
        const QString to = QLatin1String(last_day);
        // The whole half-year, a pair of null strings and a single month, so the totals are
        // compared with and without date bounds.
        for (const auto &[start, end] : {std::pair<QString, QString>{from, to},
                                         {QString(), QString()},
                                         {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")}}) {
            SCOPED_TRACE(start.toStdString() + " " + end.toStdString());
            const DashboardStats x = a.get_dashboard_stats(start, end);
            const DashboardStats y = b.get_dashboard_stats(start, end);
            EXPECT_EQ(shown(x.total_income), shown(y.total_income));
            EXPECT_EQ(shown(x.total_expense), shown(y.total_expense));
            EXPECT_EQ(shown(x.total_taxes), shown(y.total_taxes));
            EXPECT_EQ(shown(x.total_infrastructure), shown(y.total_infrastructure));
            EXPECT_EQ(shown(x.diesel_expense), shown(y.diesel_expense));
            EXPECT_EQ(shown(x.total_profit), shown(y.total_profit));
            EXPECT_EQ(shown(x.rentability), shown(y.rentability));
            EXPECT_EQ(x.active_vehicles, y.active_vehicles);
        }
        const SalaryReport salary_a = a.calculate_all_drivers_salary(from, to);
        const SalaryReport salary_b = b.calculate_all_drivers_salary(from, to);
        ASSERT_EQ(salary_a.drivers.size(), salary_b.drivers.size());
        EXPECT_EQ(shown(salary_a.summary.total_income_all), shown(salary_b.summary.total_income_all));
        EXPECT_EQ(shown(salary_a.summary.total_salary_all), shown(salary_b.summary.total_salary_all));
        for (int i = 0; i < salary_a.drivers.size(); ++i) {
            EXPECT_EQ(shown(salary_a.drivers[i].salary), shown(salary_b.drivers[i].salary));
            EXPECT_EQ(salary_a.drivers[i].details.size(), salary_b.drivers[i].details.size());
        }
        const ProfitabilityFigures profit_a =
            a.get_profitability(from, to, QStringLiteral("2024-01-01"), QStringLiteral("2024-06-30"));
        const ProfitabilityFigures profit_b =
            b.get_profitability(from, to, QStringLiteral("2024-01-01"), QStringLiteral("2024-06-30"));
        ASSERT_EQ(profit_a.report.vehicles.size(), profit_b.report.vehicles.size());
        for (int i = 0; i < profit_a.report.vehicles.size(); ++i) {
            EXPECT_EQ(profit_a.report.vehicles[i].license_plate, profit_b.report.vehicles[i].license_plate);
            EXPECT_EQ(shown(profit_a.report.vehicles[i].income), shown(profit_b.report.vehicles[i].income));
            EXPECT_EQ(shown(profit_a.report.vehicles[i].expenses), shown(profit_b.report.vehicles[i].expenses));
            EXPECT_EQ(shown(profit_a.report.vehicles[i].diesel), shown(profit_b.report.vehicles[i].diesel));
        }
        EXPECT_EQ(shown(profit_a.report.total_costs()), shown(profit_b.report.total_costs()));
        ASSERT_EQ(profit_a.monthly.fleet.size(), profit_b.monthly.fleet.size());
        for (int i = 0; i < profit_a.monthly.fleet.size(); ++i) {
            EXPECT_EQ(shown(profit_a.monthly.fleet[i].income), shown(profit_b.monthly.fleet[i].income));
            EXPECT_EQ(shown(profit_a.monthly.fleet[i].costs), shown(profit_b.monthly.fleet[i].costs));
        }
    }

    // Has to outlive both managers, since their folders lie inside it.
    std::unique_ptr<TempHome> home;
    QString folder;
    // TearDown() drops the database named here, so a test that replaces the server database must
    // also store the new address.
    ServerAddress address;
    std::unique_ptr<DatabaseManager> file;
    std::unique_ptr<DatabaseManager> server;
};

TEST_F(ServerTransferTest, EveryFigureIsTheSameOnTheFileAndOnTheServerItWasMovedTo)
{
    const DataTransfer::Report report = move();
    EXPECT_TRUE(report.matches()) << report.text().toStdString();
    // A copy of nothing would match too; this shows that a real amount of data went over.
    EXPECT_GT(report.rows, 1000);
    expect_same_figures(*file, *server);
    const QStringList file_cells = exported(*file, QStringLiteral("file"));
    const QStringList server_cells = exported(*server, QStringLiteral("server"));
    ASSERT_EQ(file_cells.size(), server_cells.size());
    for (int i = 0; i < file_cells.size(); ++i) {
        // Each line begins with its sheet, row and column, so a shifted cell fails even where the
        // values agree.
        EXPECT_EQ(file_cells.at(i), server_cells.at(i));
    }

    // Ids kept, and the next record gets a new one past them.
    const qint64 last_id = file->get_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1)
                               .first()
                               .value(QStringLiteral("id"))
                               .toLongLong();
    // The stored amounts are compared as they are, without rounding to the kopeck.
    EXPECT_EQ(server->get_income_by_id(last_id)->value(QStringLiteral("amount")),
              file->get_income_by_id(last_id)->value(QStringLiteral("amount")));
    const DbConnectionPtr connection = server->connect();
    // Read before the insert below. In PostgreSQL, rows inserted with explicit ids do not advance
    // the sequence that hands out new ones, so a copy that left it alone would give the next
    // record an id already in use.
    const qint64 highest = sql::query_value(*connection, QStringLiteral("SELECT MAX(id) FROM incomes")).toLongLong();
    server->add_income({{QStringLiteral("date"), QStringLiteral("2024-06-30")},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("amount"), 10.0}});
    EXPECT_EQ(sql::query_value(*connection, QStringLiteral("SELECT MAX(id) FROM incomes")).toLongLong(), highest + 1);

    // The way back: a new file with the server's records, opened as usual.
    const QString back_folder = QDir(home->path()).filePath(QStringLiteral("back"));
    QDir().mkpath(back_folder);
    // The name has to be the one a DatabaseManager opens in its folder, or the store reopened
    // below would not see the saved records.
    const QString back_path = QDir(back_folder).filePath(QStringLiteral("trelvix_data.db"));
    const DataTransfer::Report back = DataTransfer::save_to_file(*connection, back_path);
    EXPECT_TRUE(back.matches()) << back.text().toStdString();
    DatabaseManager reopened(back_folder);
    // Compared with the server and not with the first file, because the server has one income more
    // by now.
    expect_same_figures(*server, reopened);
    // The path is taken by the file just saved, and a second save must refuse it instead of
    // overwriting.
    EXPECT_THROW(DataTransfer::save_to_file(*connection, back_path), std::runtime_error);
}

TEST_F(ServerTransferTest, ADatabaseWithRecordsIsRefusedAndAFailureHalfWayLeavesTheServerEmpty)
{
    move();
    const qint64 incomes = server->count_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    try {
        move();
        ADD_FAILURE() << "moved twice";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("в базе данных на сервере уже есть записи: данные переносятся только в пустую базу"));
    }
    EXPECT_EQ(server->count_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt), incomes);

    // A row the server's keys refuse, late in the copy: nothing of it stays.
    server.reset();
    // The first move filled the old database, and a filled one is refused before any row is
    // copied. A new one is needed to get as far as the bad row.
    PostgresCluster::instance().drop_database(address.database);
    address = PostgresCluster::instance().create_database();
    server = std::make_unique<DatabaseManager>(QDir(home->path()).filePath(QStringLiteral("server")), address);
    {
        // The block closes this connection before move() opens its own. SQLite keeps the
        // foreign_keys setting per connection, so switching it off lets the orphan row in here
        // without changing it for others.
        SQLite::Database raw = file->get_connection();
        raw.exec("PRAGMA foreign_keys = OFF");
        raw.exec("INSERT INTO infrastructure_expenses (date, category_id, amount) VALUES ('2024-06-01', 999999, 5)");
    }
    // Narrower than the type caught above: a plain std::runtime_error would not pass.
    EXPECT_THROW(move(), SQLite::Exception);
    const DbConnectionPtr target = server->connect();
    EXPECT_TRUE(DataTransfer::target_is_empty(*target));
    // The target counts as empty although settings has eight rows, so the emptiness check does not
    // take that table into account.
    EXPECT_EQ(sql::query_value(*target, QStringLiteral("SELECT COUNT(*) FROM settings")).toLongLong(), 8);
}

} // namespace
