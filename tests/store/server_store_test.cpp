/*
 * Runs the store on a real PostgreSQL database and checks layout, upgrade, error texts, amounts
 * and reconnecting. Each ServerStoreTest works on a database named by `address`: open starts a
 * DatabaseManager on it, and psql reads the results from outside, so a mistake shared by the
 * store's own writing and reading still shows. The address is shared state: open, admin and psql
 * follow it, and TearDown drops the database it names at that moment. ServerEngineOnly fills a
 * database below the store, before open is called. The last test needs no server and only sorts
 * message texts into error kinds.
 */
#include "store/database_manager.h"
#include "store/db_connection.h"
#include "store/postgres_engine.h"
#include "store/schema.h"
#include "store/schema_upgrade.h"
#include "store/sql.h"
#include "store/store_error.h"
#include "store/store_error_text.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/store_fixture.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A connection to the test's database through the engine alone, before any store set it up.
class ServerEngineOnly
{
public:
    explicit ServerEngineOnly(const ServerAddress &address) : engine_(address), connection_(engine_.connect()) {}
    // The reference points into connection_ and is valid only while this object lives.
    DbConnection &connection() { return *connection_; }

private:
    // Must stay declared before connection_: members are built in this order and destroyed in
    // reverse, so the engine exists before it is asked to connect and outlives the connection.
    PostgresEngine engine_;
    DbConnectionPtr connection_;
};

// The store on a database of the test process's own PostgreSQL cluster,
// whatever engine the rest of the run uses.
class ServerStoreTest : public ::testing::Test
{
protected:
    // The clock is pinned before any store exists, so stamps written while a database is being set
    // up are fixed too.
    void SetUp() override
    {
        Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));
        home = std::make_unique<TempHome>();
        address = PostgresCluster::instance().create_database();
    }

    // The store goes first, because PostgreSQL does not drop a database while sessions are
    // connected to it.
    void TearDown() override
    {
        db.reset();
        PostgresCluster::instance().drop_database(address.database);
        home.reset();
        Clock::unpin();
    }

    // The new store is built before the old one in db is destroyed, so a test that restarts calls
    // db.reset() first. If the constructor throws, db keeps what it had.
    void open() { db = std::make_unique<DatabaseManager>(QString(), address); }

    void admin(const QString &sql_text) { PostgresCluster::instance().exec_admin(sql_text, address.database); }

    // What psql, PostgreSQL's own reader, prints for one query (unaligned, tuples only).
    QString psql(const QString &sql_text) const
    {
        QProcess process;
        // -X skips the psqlrc file, whose settings could change the printed form.
        process.start(QStringLiteral("psql"),
                      {QStringLiteral("-h"), address.host, QStringLiteral("-p"), QString::number(address.port),
                       QStringLiteral("-U"), address.user, QStringLiteral("-d"), address.database,
                       QStringLiteral("-AtX"), QStringLiteral("-c"), sql_text});
        process.waitForFinished(30000);
        // EXPECT does not leave the function: after a failure the caller still gets whatever was
        // printed.
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // Returns the text a user would see when the store cannot start. An empty string means the
    // start succeeded and db holds the open store, so a comparison with a non-empty reason then
    // fails.
    QString refusal_of_start()
    {
        try {
            open();
        } catch (const std::exception &error) {
            return StoreErrorText::for_user(error);
        }
        return {};
    }

    std::unique_ptr<TempHome> home;
    // Tests may edit or replace it, but by the end it must name the test's own database again,
    // since TearDown drops that one.
    ServerAddress address;
    std::unique_ptr<DatabaseManager> db;
};

TEST_F(ServerStoreTest, FirstConnectionSetsUpAnEmptyDatabaseWithTheFilesLayoutAndDefaults)
{
    open();
    EXPECT_TRUE(db->is_server());
    EXPECT_EQ(db->data_description(), QStringLiteral("сервер localhost/") + address.database);

    // The journal and the readings are not part of schema::tables(), so they are added by hand.
    // Comparing the whole joined string finds extra tables as well as absent ones.
    QStringList expected;
    for (const schema::Table &table : schema::tables()) {
        expected.append(table.name);
    }
    expected.append(schema::import_journal().name);
    expected.append(schema::odometer_readings().name);
    // Sorted by code unit, where '_' comes before the lower-case letters. The query has to order
    // the names the same way, or the joined strings differ.
    expected.sort();
    EXPECT_EQ(psql(QStringLiteral("SELECT string_agg(table_name, ',' ORDER BY table_name) FROM "
                                  "information_schema.tables WHERE table_schema = 'public' AND table_name <> "
                                  "'schema_version'")),
              expected.join(QLatin1Char(',')));
    EXPECT_EQ(psql(QStringLiteral("SELECT version FROM schema_version")), QString::number(schema::current_version()));
    // The two counts are those of the default rows. Changing the defaults means changing the
    // numbers here and, for settings, after the second start below.
    EXPECT_EQ(psql(QStringLiteral("SELECT COUNT(*) FROM settings")), QStringLiteral("8"));
    EXPECT_EQ(psql(QStringLiteral("SELECT COUNT(*) FROM infrastructure_categories")), QStringLiteral("81"));
    // Every column of the file is there, in the file's order, then what a
    // shared database keeps of each record's version and last change.
    const DbConnectionPtr connection = db->connect();
    EXPECT_EQ(connection->table_columns(QStringLiteral("incomes")),
              QStringLiteral("id,date,income_type,category,vehicle_id,amount,description,created_at,updated_at,"
                             "row_version,changed_by,changed_at")
                  .split(QLatin1Char(',')));
    // Money to the kopeck, ids from identity columns, dates as text compared byte by byte.
    EXPECT_EQ(psql(QStringLiteral("SELECT data_type || '(' || numeric_precision || ',' || numeric_scale || ')' FROM "
                                  "information_schema.columns WHERE table_name = 'expenses' AND column_name = "
                                  "'amount'")),
              QStringLiteral("numeric(14,2)"));
    EXPECT_EQ(psql(QStringLiteral("SELECT is_identity FROM information_schema.columns WHERE table_name = "
                                  "'vehicles' AND column_name = 'id'")),
              QStringLiteral("YES"));
    // With collation C the text order of ISO dates is calendar order, '2024-03-01' before
    // '2024-03-15', whatever locale the database has.
    EXPECT_EQ(psql(QStringLiteral("SELECT collation_name FROM information_schema.columns WHERE table_name = "
                                  "'incomes' AND column_name = 'date'")),
              QStringLiteral("C"));
    EXPECT_EQ(psql(QStringLiteral("SELECT COUNT(*) FROM information_schema.table_constraints WHERE "
                                  "constraint_type = 'FOREIGN KEY'")),
              QStringLiteral("10"));

    // A second start finds everything there and adds nothing.
    db.reset();
    open();
    EXPECT_EQ(psql(QStringLiteral("SELECT COUNT(*) FROM settings")), QStringLiteral("8"));
    EXPECT_EQ(psql(QStringLiteral("SELECT COUNT(*) FROM schema_version")), QStringLiteral("1"));
}

TEST_F(ServerStoreTest, ADatabaseOfANewerVersionOrOfAnotherProgramIsRefusedAsTheFileIs)
{
    open();
    db.reset();
    admin(QStringLiteral("UPDATE schema_version SET version = %1").arg(schema::current_version() + 1));
    EXPECT_EQ(refusal_of_start(), schema::newer_version_reason());
    // The refused start must leave the version as it found it, not set it back to its own.
    EXPECT_EQ(psql(QStringLiteral("SELECT version FROM schema_version")),
              QString::number(schema::current_version() + 1));

    // From here `address` names a second database, which TearDown drops. The refused start left db
    // empty, so no store is open on the first one.
    PostgresCluster::instance().drop_database(address.database);
    address = PostgresCluster::instance().create_database();
    admin(QStringLiteral("CREATE TABLE invoices (id integer)"));
    EXPECT_EQ(refusal_of_start(),
              QStringLiteral("файл данных принадлежит другой программе: в нём нет ни одной таблицы Трелвикс"));
    // Only invoices is there: the refused start left none of its own tables behind.
    EXPECT_EQ(psql(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'")),
              QStringLiteral("1"));
}

// The numbered steps run on the server as on the file: a database of the
// version before the readings (2) is upgraded, its rows kept.
TEST_F(ServerStoreTest, ADatabaseOfTheVersionBeforeIsUpgradedOnTheServerAndKeepsItsRows)
{
    // A fixed number, not one derived from current_version(), so the upgrade still starts from 2
    // when the current version grows.
    const int before_readings = 2;
    {
        // The block closes this connection before the store starts its upgrade. Opening a store
        // here instead would bring the database to the current version at once.
        ServerEngineOnly setup(address);
        DbConnection &connection = setup.connection();
        schema::create_layout(connection, before_readings);
        sql::execute(connection,
                     QStringLiteral("INSERT INTO vehicles (license_plate, brand, model, current_mileage, updated_at) "
                                    "VALUES ('А001АА77', 'МАЗ', '6430', 120500, '2024-02-01 10:00:00')"));
        sql::execute(connection, QStringLiteral("INSERT INTO maintenance (date, vehicle_id, mileage, work_type) "
                                                "VALUES ('2024-01-10', 1, 118000, 'ТО-1')"));
    }
    EXPECT_EQ(psql(QStringLiteral("SELECT version FROM schema_version")), QString::number(before_readings));
    open();
    EXPECT_EQ(psql(QStringLiteral("SELECT version FROM schema_version")), QString::number(schema::current_version()));
    // Existing rows become readings: the maintenance row gives 118000 on its own date, and the
    // vehicle gives 120500 on the day part of its updated_at, '2024-02-01 10:00:00'.
    EXPECT_EQ(psql(QStringLiteral("SELECT string_agg(source || ' ' || date || ' ' || km, ', ' ORDER BY km) FROM "
                                  "odometer_readings")),
              QStringLiteral("maintenance 2024-01-10 118000, vehicle 2024-02-01 120500"));
    EXPECT_EQ(psql(QStringLiteral("SELECT string_agg(column_name || ' ' || data_type, ', ' ORDER BY column_name) "
                                  "FROM information_schema.columns WHERE table_name = 'expenses' AND column_name IN "
                                  "('litres', 'odometer')")),
              QStringLiteral("litres double precision, odometer bigint"));
    EXPECT_EQ(db->get_vehicle_by_id(1)->value(QStringLiteral("current_mileage")).toLongLong(), 120500);
}

// A broken key reads as the file's: the same words and the same Russian text.
TEST_F(ServerStoreTest, ABrokenKeyReadsAsOnTheFile)
{
    open();
    const Record vehicle{{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                         {QStringLiteral("brand"), QStringLiteral("МАЗ")},
                         {QStringLiteral("model"), QStringLiteral("6430")}};
    db->add_vehicle(vehicle);
    try {
        db->add_vehicle(vehicle);
        ADD_FAILURE() << "a second vehicle with the plate";
    } catch (const SQLite::Exception &error) {
        // The server's refusal arrives as the exception type and wording of SQLite, table and
        // column included, so a handler need not know which engine it runs on.
        EXPECT_EQ(std::string(error.what()), "UNIQUE constraint failed: vehicles.license_plate");
        EXPECT_EQ(StoreErrorText::for_vehicle_write(error), StoreErrorText::plate_taken());
    }
    EXPECT_EQ(db->get_all_vehicles().size(), 1);
}

TEST_F(ServerStoreTest, AmountsReadBackAsTheProgramWroteThemAndSumToTheKopeck)
{
    open();
    // 0.1 and 0.2 have no exact binary form, and 99999999999.99 takes 13 of the column's 14
    // digits. The exact sum is 100001234568.19.
    const std::vector<double> amounts = {0.1, 0.2, 1234567.89, 99999999999.99, 0.01};
    for (double amount : amounts) {
        db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-01")},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("amount"), amount}});
    }
    const RecordList rows = db->get_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 10);
    ASSERT_EQ(rows.size(), static_cast<int>(amounts.size()));
    QVector<double> read;
    for (const Record &row : rows) {
        // The column is numeric on the server, yet the record must carry a double, not text.
        EXPECT_EQ(row.value(QStringLiteral("amount")).userType(), QMetaType::Double);
        read.append(row.value(QStringLiteral("amount")).toDouble());
    }
    // The rows share one date, so each amount is looked up rather than expected at a position. The
    // match is exact, with no tolerance.
    for (double amount : amounts) {
        EXPECT_TRUE(read.contains(amount)) << amount;
    }
    EXPECT_EQ(psql(QStringLiteral("SELECT SUM(amount) FROM incomes")), QStringLiteral("100001234568.19"));
    EXPECT_EQ(db->get_dashboard_stats(QString(), QString()).total_income, 100001234568.19);
}

TEST_F(ServerStoreTest, ACallAfterTheServerWentAwaySaysSoInRussianWritesNothingAndTheNextOneReconnects)
{
    open();
    const Record income{{QStringLiteral("date"), QStringLiteral("2024-03-01")},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("amount"), 100.0}};
    db->add_income(income);
    PostgresCluster::instance().stop();
    // Stays empty if the write does not throw, and then matches neither text below.
    QString shown;
    try {
        db->add_income(income);
    } catch (const std::exception &error) {
        shown = StoreErrorText::for_user(error);
    }
    // Started again before the checks: the cluster is shared, and TearDown needs it to drop the
    // database.
    PostgresCluster::instance().start();
    // Which text appears depends on where the loss is noticed: on a connection already open, or
    // while making a new one.
    EXPECT_TRUE(shown == QStringLiteral("соединение с сервером потеряно: изменения не сохранены") ||
                shown == QStringLiteral("сервер не отвечает: подключение отклонено"))
        << shown.toStdString();

    // The refused write left nothing behind, and the same store goes on.
    EXPECT_EQ(db->count_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt), 1);
    db->add_income(income);
    EXPECT_EQ(db->count_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt), 2);

    // Connections kept open across a restart of the server are not handed out stale.
    {
        // Both handles are alive at once, so two connections are open before the block releases
        // them.
        const DbConnectionPtr first = db->connect();
        const DbConnectionPtr second = db->connect();
    }
    PostgresCluster::instance().stop();
    PostgresCluster::instance().start();
    QThread::msleep(1100);
    EXPECT_EQ(db->count_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt), 2);
    EXPECT_EQ(db->count_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt), 2);
}

TEST_F(ServerStoreTest, ALoginTheServerRefusesIsToldInRussian)
{
    // Roles belong to the whole cluster and outlive the test's database, so one left by an earlier
    // run is dropped before it is created.
    admin(QStringLiteral("DROP ROLE IF EXISTS password_user"));
    admin(QStringLiteral("CREATE ROLE password_user LOGIN PASSWORD 'верный'"));
    admin(QStringLiteral("DROP ROLE IF EXISTS no_rights_user"));
    admin(QStringLiteral("CREATE ROLE no_rights_user LOGIN"));
    // PostgreSQL lets every role connect through PUBLIC by default. Without this line
    // no_rights_user would get in.
    admin(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(address.database));
    const ServerAddress base = address;
    struct Case
    {
        const char *name;
        // Edits a copy of the working address. The lambdas capture nothing, which lets them
        // convert to a plain function pointer.
        void (*change)(ServerAddress &);
        StoreError::Kind kind;
        const char *shown;
    };
    const std::vector<Case> cases = {
        {"wrong password",
         [](ServerAddress &a) {
             a.user = QStringLiteral("password_user");
             a.password = QStringLiteral("неверный");
         },
         StoreError::Kind::wrong_password, "неверное имя пользователя или пароль"},
        {"no password", [](ServerAddress &a) { a.user = QStringLiteral("password_user"); },
         StoreError::Kind::wrong_password, "неверное имя пользователя или пароль"},
        {"no such database", [](ServerAddress &a) { a.database = QStringLiteral("no_such_database"); },
         StoreError::Kind::no_database, "на сервере нет такой базы данных"},
        {"no right to connect", [](ServerAddress &a) { a.user = QStringLiteral("no_rights_user"); },
         StoreError::Kind::no_rights, "нет прав на подключение к этой базе данных"},
        {"nobody listening", [](ServerAddress &a) { a.port = 1; }, StoreError::Kind::refused,
         "сервер не отвечает: подключение отклонено"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        address = base;
        c.change(address);
        try {
            // Each case is tried twice: here for the kind of error, and below through a store
            // start for the text alone.
            PostgresEngine::server_version(address);
            ADD_FAILURE() << "connected";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(StoreErrorText::for_user(error), QString::fromUtf8(c.shown));
            // The password sent in the first case must not leak into the message. The shown text
            // has "неверное", which this search does not match.
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QStringLiteral("неверный")));
        }
        EXPECT_EQ(refusal_of_start(), QString::fromUtf8(c.shown));
    }
    // Back to the working address, which admin below and TearDown both use.
    address = base;
    EXPECT_FALSE(PostgresEngine::server_version(address).isEmpty());
    admin(QStringLiteral("DROP OWNED BY no_rights_user"));
}

// libpq and the server speak their own settings' language: both are read.
TEST(ServerConnectionErrorTest, LibpqsMessagesInEnglishAndRussianTellTheReason)
{
    struct Case
    {
        const char *message;
        StoreError::Kind kind;
    };
    // English and Russian forms of one reason stand next to each other. A socket file that does
    // not exist counts as refused, like a port where nobody listens.
    const std::vector<Case> cases = {
        {"could not translate host name \"office\" to address: Name or service not known", StoreError::Kind::no_host},
        {"преобразовать имя \"office\" в адрес не удалось: Неизвестное имя или служба", StoreError::Kind::no_host},
        {"connection to server at \"10.0.0.1\", port 5432 failed: Connection refused", StoreError::Kind::refused},
        {"подключиться к серверу через сокет \"/run/x\" не удалось: Нет такого файла или каталога",
         StoreError::Kind::refused},
        {"FATAL:  password authentication failed for user \"office\"", StoreError::Kind::wrong_password},
        {"ВАЖНО:  пользователь \"office\" не прошёл проверку подлинности (по паролю)",
         StoreError::Kind::wrong_password},
        {"FATAL:  database \"trelvix\" does not exist", StoreError::Kind::no_database},
        {"ВАЖНО:  база данных \"trelvix\" не существует", StoreError::Kind::no_database},
        {"FATAL:  permission denied for database \"trelvix\"", StoreError::Kind::no_rights},
        {"ВАЖНО:  нет доступа к базе данных \"trelvix\"", StoreError::Kind::no_rights},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(PostgresEngine::connection_error(QString::fromUtf8(c.message)).kind(), c.kind);
    }
}

} // namespace
