/*
 * Opens the data store on either a local SQLite file or a PostgreSQL server, brings its schema up
 * to date, and reads and writes settings. Both constructors prepare the folders, choose an engine
 * and then run init_database, so a constructed object has a usable schema or the constructor has
 * thrown. After that, the operations here take a fresh connection from the shared engine and keep
 * no other state between calls. Settings have a second home: on a server, personal keys go to
 * computer_settings and the rest stay in the database's settings table.
 */
#include "store/database_manager.h"

#include "store/computer_settings.h"
#include "store/data_folder.h"
#include "store/db_transaction.h"
#include "store/postgres_engine.h"
#include "store/schema.h"
#include "store/schema_upgrade.h"
#include "store/sql.h"
#include "store/sqlite_engine.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <QDebug>
#include <QDir>
#include <QSet>

#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

void make_folder(const QString &path)
{
    // mkpath also succeeds when the folder already exists, so repeated starts pass through here;
    // only a real failure throws, which stops the constructor before an engine exists.
    if (!QDir().mkpath(path)) {
        throw std::runtime_error(
            QStringLiteral("Не удалось создать папку %1").arg(QDir::toNativeSeparators(path)).toStdString());
    }
}

} // namespace

void DatabaseManager::make_directories(const QString &data_folder)
{
    // A null QString counts as empty too, so the default constructor argument leads to
    // DataFolder::path().
    const QString folder = data_folder.isEmpty() ? DataFolder::path() : data_folder;
    const QDir root(folder);
    directories_ = QStringList{root.filePath(QStringLiteral("backups")), root.filePath(QStringLiteral("exports")),
                               root.filePath(QStringLiteral("logs")), folder};
    for (const QString &path : directories_) {
        make_folder(path);
    }
    // Set for a server as well, where it names a path that the PostgreSQL engine is not given.
    db_path_ = root.filePath(QStringLiteral("trelvix_data.db"));
}

DatabaseManager::DatabaseManager(const QString &data_folder)
{
    // Must come before the engine is made: it fills db_path_, which SqliteEngine takes, and
    // creates the folder the file lives in.
    make_directories(data_folder);
    engine_ = std::make_shared<SqliteEngine>(db_path_);
    init_database();
}

DatabaseManager::DatabaseManager(const QString &data_folder, const ServerAddress &server)
{
    make_directories(data_folder);
    engine_ = std::make_shared<PostgresEngine>(server);
    init_database();
}

DatabaseManager::~DatabaseManager() = default;

SQLite::Database DatabaseManager::get_connection() const
{
    // The engine's actual type decides: the cast gives null for anything but SqliteEngine, and a
    // raw SQLite handle exists only there.
    const auto *file = dynamic_cast<const SqliteEngine *>(engine_.get());
    if (file == nullptr) {
        throw std::logic_error("the data is on a server: no file connection");
    }
    return file->open();
}

DbConnectionPtr DatabaseManager::connect() const
{
    return engine_->connect();
}

QString DatabaseManager::data_description() const
{
    return engine_->description();
}

bool DatabaseManager::is_server() const
{
    return engine_->is_server();
}

std::optional<ServerAddress> DatabaseManager::server_address() const
{
    if (const auto *server = dynamic_cast<const PostgresEngine *>(engine_.get())) {
        return server->address();
    }
    return std::nullopt;
}

namespace {

// A database the program cannot write to: the steps that only speed queries
// up can wait for a start that can.
bool is_write_refusal(const SQLite::Exception &error)
{
    // SQLite's extended codes keep the primary code in the low byte, so the mask folds the
    // variants together: SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10, which is SQLITE_IOERR.
    switch (error.getErrorCode() & 0xff) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return true;
    default:
        return false;
    }
}

// Everything a database of the program has, or one with no tables yet.
void check_file_is_ours(DbConnection &db)
{
    // An older version passes here and is left to upgrade(); only a version above the program's
    // own is refused, before anything is written.
    if (db.schema_version() > schema::current_version()) {
        throw std::runtime_error(schema::newer_version_reason().toStdString());
    }
    QSet<QString> program_tables;
    for (const schema::Table &table : schema::tables()) {
        program_tables.insert(table.name);
    }
    bool has_tables = false;
    for (const QString &name : db.table_names()) {
        if (program_tables.contains(name)) {
            // One known table is enough, since init_database adds the others. A database with no
            // tables at all also passes, as has_tables then stays false.
            return;
        }
        has_tables = true;
    }
    if (has_tables) {
        throw std::runtime_error(
            QStringLiteral("файл данных принадлежит другой программе: в нём нет ни одной таблицы Трелвикс")
                .toStdString());
    }
}

// The steps after the database's version, with the new version, in one
// transaction: all of them or none.
void upgrade(DbConnection &db)
{
    const int from = db.schema_version();
    QVector<schema::UpgradeStep> pending;
    for (const schema::UpgradeStep &step : schema::upgrade_steps()) {
        // With version 3 stored and steps 3, 4 and 5 listed, only 4 and 5 are pending.
        if (step.version > from) {
            pending.append(step);
        }
    }
    if (pending.isEmpty()) {
        return;
    }
    try {
        DbTransaction transaction(db);
        for (const schema::UpgradeStep &step : pending) {
            step.apply(db);
        }
        // Takes the last step's version as the new one, so schema::upgrade_steps() has to be in
        // ascending order; otherwise steps would be skipped or repeated on the next start.
        db.set_schema_version(pending.constLast().version);
        transaction.commit();
    } catch (const SQLite::Exception &error) {
        // The transaction object is already destroyed when this handler runs, so is_present looks
        // at the database outside the failed attempt. One pending step that is neither optional
        // nor already present makes the whole error fatal.
        const bool can_wait = std::all_of(pending.cbegin(), pending.cend(), [&db](const schema::UpgradeStep &step) {
            return step.optimisation_only || (step.is_present != nullptr && step.is_present(db));
        });
        if (!can_wait || !is_write_refusal(error)) {
            throw;
        }
        // The stored version was not raised, so the same steps are pending again the next time
        // init_database runs.
        qWarning().noquote() << "init_database: версия" << from
                             << "оставлена, база не обновлена:" << QString::fromUtf8(error.what());
    }
}

} // namespace

void DatabaseManager::init_database()
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    // Has to precede every write below, or a foreign or newer file would be changed before being
    // refused.
    check_file_is_ours(db);

    // Read first, write only what is missing: an up-to-date database is left
    // untouched, so a read-only one still opens.
    const QStringList names = db.table_names();
    const QSet<QString> existing_tables(names.cbegin(), names.cend());
    QStringList creates;
    QStringList after_all_tables;
    for (const schema::Table &table : schema::tables()) {
        if (!existing_tables.contains(table.name)) {
            const Dialect::TableStatements statements = db.dialect().create_table(table.create_sql);
            // Dialect may split a table's definition: what can run at once goes to creates, what
            // needs the other tables to exist goes to after_all_tables.
            creates.append(statements.create);
            after_all_tables += statements.after_all_tables;
        }
    }
    if (after_all_tables.isEmpty()) {
        // No shared transaction is needed here: if a statement fails, the tables already made are
        // found on the next run and only the rest are created.
        for (const QString &statement : creates) {
            db.run(statement);
        }
    } else {
        // Tables that refer to each other come together or not at all.
        DbTransaction transaction(db, DbTransaction::Kind::write);
        for (const QString &statement : creates + after_all_tables) {
            db.run(statement);
        }
        transaction.commit();
    }

    // Runs after the creates so that upgrade steps find every table of schema::tables(), and
    // before the default rows are read and written.
    upgrade(db);

    QSet<QString> existing_keys;
    for (const Record &row : sql::query(db, QStringLiteral("SELECT key FROM settings"))) {
        existing_keys.insert(row.value(QStringLiteral("key")).toString());
    }
    QSet<QString> existing_items;
    for (const Record &row :
         sql::query(db, QStringLiteral("SELECT category_type, name FROM infrastructure_categories"))) {
        // The separator keeps different pairs apart: without it, "ab" with "c" and "a" with "bc"
        // would give the same key. The lookup below must build its key in the same way.
        existing_items.insert(row.value(QStringLiteral("category_type")).toString() + QChar(31) +
                              row.value(QStringLiteral("name")).toString());
    }

    QVector<std::pair<QString, QString>> missing_settings;
    for (const auto &setting : schema::default_settings()) {
        if (!existing_keys.contains(setting.first)) {
            missing_settings.append(setting);
        }
    }
    QVector<std::pair<QString, QString>> missing_items;
    for (const auto &item : schema::default_cost_items()) {
        if (!existing_items.contains(item.first + QChar(31) + item.second)) {
            missing_items.append(item);
        }
    }
    // Returning before a transaction is opened is what lets a complete but read-only database
    // start.
    if (missing_settings.isEmpty() && missing_items.isEmpty()) {
        return;
    }

    DbTransaction transaction(db);
    // The existing rows were read before this transaction began, so another workstation may have
    // added one since; hence an insert that ignores duplicates.
    const std::unique_ptr<DbStatement> setting = db.prepare(
        db.dialect().insert_or_ignore(QStringLiteral("settings"), {QStringLiteral("key"), QStringLiteral("value")}));
    for (const auto &[key, value] : missing_settings) {
        setting->reset();
        setting->bind_all({key, value});
        setting->exec();
    }
    const std::unique_ptr<DbStatement> item = db.prepare(db.dialect().insert_or_ignore(
        QStringLiteral("infrastructure_categories"),
        {QStringLiteral("category_type"), QStringLiteral("name"), QStringLiteral("is_active")}));
    for (const auto &[type, name] : missing_items) {
        item->reset();
        item->bind_all({type, name, 1});
        item->exec();
    }
    transaction.commit();
}

OptionalText DatabaseManager::get_setting(const QString &key, const OptionalText &default_value) const
{
    // On a server a person's own setting is this computer's; until they set
    // it here, the office's value stands.
    if (is_server() && computer_settings::is_personal(key)) {
        if (const std::optional<QString> own = computer_settings::personal(key)) {
            return own;
        }
    }
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    const OptionalRecord row = sql::query_one(db, QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
    // Two kinds of absence differ: a key with no row gives default_value, while a row holding NULL
    // gives nullopt even when the caller passed a default.
    if (!row) {
        return default_value;
    }
    const QVariant value = row->value(QStringLiteral("value"));
    if (value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

namespace {

QString setting_write(const Dialect &dialect)
{
    // Only key and value are bound, in that order; the third column is filled by the dialect's own
    // time expression, so callers pass exactly two values.
    return dialect.insert_or_replace(QStringLiteral("settings"), QStringLiteral("key"),
                                     {QStringLiteral("key"), QStringLiteral("value"), QStringLiteral("updated_at")},
                                     {QStringLiteral("?"), QStringLiteral("?"), dialect.now_stamp()});
}

} // namespace

void DatabaseManager::set_setting(const QString &key, const QString &value)
{
    // A personal key on a server returns without opening a connection, and the office's value in
    // the database stays as it was.
    if (is_server() && computer_settings::is_personal(key)) {
        computer_settings::set_personal(key, value);
        return;
    }
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db);
    sql::execute(db, setting_write(db.dialect()), {key, value});
    transaction.commit();
}

void DatabaseManager::set_settings(const QVector<std::pair<QString, QString>> &values)
{
    // The office's in the database first: a failure there keeps the person's unchanged too.
    QVector<std::pair<QString, QString>> personal;
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    const std::unique_ptr<DbStatement> statement = db.prepare(setting_write(db.dialect()));
    // Rows are written in list order, so a key given twice ends with its later value.
    for (const auto &[key, value] : values) {
        if (is_server() && computer_settings::is_personal(key)) {
            personal.append({key, value});
            continue;
        }
        statement->reset();
        statement->bind_all({key, value});
        statement->exec();
    }
    // The commit must stay ahead of the loop below: an exception up to this point leaves the
    // function before any personal setting is touched.
    transaction.commit();
    for (const auto &[key, value] : personal) {
        computer_settings::set_personal(key, value);
    }
}
