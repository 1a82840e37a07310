#include "store/database_manager.h"

#include "store/busy_timeout.h"
#include "store/data_folder.h"
#include "store/schema.h"
#include "store/schema_upgrade.h"
#include "store/sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>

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
    if (!QDir().mkpath(path)) {
        throw std::runtime_error(
            QStringLiteral("Не удалось создать папку %1").arg(QDir::toNativeSeparators(path)).toStdString());
    }
}

} // namespace

DatabaseManager::DatabaseManager(const QString &data_folder)
{
    const QString folder = data_folder.isEmpty() ? DataFolder::path() : data_folder;
    const QDir root(folder);
    directories_ = QStringList{root.filePath(QStringLiteral("backups")), root.filePath(QStringLiteral("exports")),
                               root.filePath(QStringLiteral("logs")), folder};
    for (const QString &path : directories_) {
        make_folder(path);
    }
    db_path_ = root.filePath(QStringLiteral("trelvix_data.db"));
    init_database();
}

DatabaseManager::~DatabaseManager() = default;

SQLite::Database DatabaseManager::get_connection() const
{
    SQLite::Database db(db_path_.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, sql::busy_timeout_ms);
    db.exec("PRAGMA foreign_keys = ON");
    return db;
}

namespace {

// A file the program cannot write to: the steps that only speed queries up
// can wait for a start that can.
bool is_write_refusal(const SQLite::Exception &error)
{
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

// Everything a file of the program has, or a file with no tables yet.
void check_file_is_ours(SQLite::Database &db)
{
    if (schema::file_version(db) > schema::current_version()) {
        throw std::runtime_error(schema::newer_version_reason().toStdString());
    }
    QSet<QString> program_tables;
    for (const schema::Table &table : schema::tables()) {
        program_tables.insert(table.name);
    }
    bool has_tables = false;
    for (const Record &row : sql::query(
             db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                                "ESCAPE '\\'"))) {
        if (program_tables.contains(row.value(QStringLiteral("name")).toString())) {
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

// The steps after the file's version, with the new version, in one
// transaction: all of them or none.
void upgrade(SQLite::Database &db)
{
    const int from = schema::file_version(db);
    QVector<schema::UpgradeStep> pending;
    for (const schema::UpgradeStep &step : schema::upgrade_steps()) {
        if (step.version > from) {
            pending.append(step);
        }
    }
    if (pending.isEmpty()) {
        return;
    }
    try {
        SQLite::Transaction transaction(db);
        for (const schema::UpgradeStep &step : pending) {
            step.apply(db);
        }
        db.exec("PRAGMA user_version = " + std::to_string(pending.constLast().version));
        transaction.commit();
    } catch (const SQLite::Exception &error) {
        const bool can_wait = std::all_of(pending.cbegin(), pending.cend(), [&db](const schema::UpgradeStep &step) {
            return step.optimisation_only || (step.is_present != nullptr && step.is_present(db));
        });
        if (!can_wait || !is_write_refusal(error)) {
            throw;
        }
        qWarning().noquote() << "init_database: версия" << from
                             << "оставлена, файл не обновлен:" << QString::fromUtf8(error.what());
    }
}

} // namespace

void DatabaseManager::init_database()
{
    SQLite::Database db = get_connection();
    check_file_is_ours(db);

    // Read first, write only what is missing: an up-to-date file is left
    // untouched, so a read-only database still opens.
    QSet<QString> existing_tables;
    for (const Record &row : sql::query(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        existing_tables.insert(row.value(QStringLiteral("name")).toString());
    }
    for (const schema::Table &table : schema::tables()) {
        if (!existing_tables.contains(table.name)) {
            db.exec(table.create_sql.toStdString());
        }
    }

    upgrade(db);

    QSet<QString> existing_keys;
    for (const Record &row : sql::query(db, QStringLiteral("SELECT key FROM settings"))) {
        existing_keys.insert(row.value(QStringLiteral("key")).toString());
    }
    QSet<QString> existing_items;
    for (const Record &row : sql::query(
             db, QStringLiteral("SELECT category_type || char(31) || name AS item FROM infrastructure_categories"))) {
        existing_items.insert(row.value(QStringLiteral("item")).toString());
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
    if (missing_settings.isEmpty() && missing_items.isEmpty()) {
        return;
    }

    SQLite::Transaction transaction(db);
    for (const auto &[key, value] : missing_settings) {
        sql::execute(db, QStringLiteral("INSERT OR IGNORE INTO settings (key, value) VALUES (?, ?)"), {key, value});
    }
    for (const auto &[type, name] : missing_items) {
        sql::execute(db,
                     QStringLiteral("INSERT OR IGNORE INTO infrastructure_categories (category_type, name, is_active) "
                                    "VALUES (?, ?, 1)"),
                     {type, name});
    }
    transaction.commit();
}

OptionalText DatabaseManager::get_setting(const QString &key, const OptionalText &default_value) const
{
    SQLite::Database db = get_connection();
    const OptionalRecord row = sql::query_one(db, QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
    if (!row) {
        return default_value;
    }
    const QVariant value = row->value(QStringLiteral("value"));
    if (value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

void DatabaseManager::set_setting(const QString &key, const QString &value)
{
    SQLite::Database db = get_connection();
    SQLite::Transaction transaction(db);
    sql::execute(
        db, QStringLiteral("INSERT OR REPLACE INTO settings (key, value, updated_at) VALUES (?, ?, CURRENT_TIMESTAMP)"),
        {key, value});
    transaction.commit();
}

void DatabaseManager::set_settings(const QVector<std::pair<QString, QString>> &values)
{
    SQLite::Database db = get_connection();
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    for (const auto &[key, value] : values) {
        sql::execute(
            db,
            QStringLiteral("INSERT OR REPLACE INTO settings (key, value, updated_at) VALUES (?, ?, CURRENT_TIMESTAMP)"),
            {key, value});
    }
    transaction.commit();
}
