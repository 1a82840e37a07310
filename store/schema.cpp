/*
 * Holds the database layout as data: table and index statements, default settings and default cost
 * items, each handed out as a const reference to something built once. Nothing here opens a
 * database or runs a statement; the SQL is executed and the rows are inserted by callers. tables()
 * and indexes() form the base, while import_journal(), odometer_readings() and
 * odometer_reading_indexes() stand apart because later upgrade steps add them. default_setting()
 * is a lookup over the list of default_settings().
 */
#include "store/schema.h"

#include "store/settings_keys.h"

namespace schema {

// Each statement says IF NOT EXISTS, so running the list on a file that already has the tables
// changes nothing. For the same reason a column added to a text here does not reach a table that
// already exists. Dates are TEXT and the salary queries compare them as strings, which follows the
// calendar only for zero-padded, year-first dates such as '9999-12-31'.
const QVector<Table> &tables()
{
    // vehicles refers to drivers before drivers is created; SQLite accepts that and looks the
    // parent up only when rows change. Deleting a vehicle keeps its incomes, expenses and
    // equipment with a NULL vehicle_id, but takes its assignments, maintenance and oil changes
    // with it. An income that lost its vehicle this way matches no assignment and so drops out of
    // driver pay. These actions run only on connections with foreign key enforcement switched on.
    static const QVector<Table> all = {
        {QStringLiteral("vehicles"), QStringLiteral(R"(CREATE TABLE IF NOT EXISTS vehicles (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    license_plate TEXT NOT NULL UNIQUE,
    vin TEXT,
    brand TEXT NOT NULL,
    model TEXT NOT NULL,
    year INTEGER,
    category TEXT,
    engine_type TEXT,
    engine_volume REAL,
    engine_power INTEGER,
    max_weight INTEGER,
    empty_weight INTEGER,
    color TEXT,
    country TEXT,
    tachograph_date TEXT,
    osago_date TEXT,
    inspection_date TEXT,
    platon_device_date TEXT,
    driver_id INTEGER,
    current_mileage INTEGER DEFAULT 0,
    notes TEXT,
    is_active INTEGER DEFAULT 1,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (driver_id) REFERENCES drivers (id) ON DELETE SET NULL
))")},
        {QStringLiteral("drivers"), QStringLiteral(R"(CREATE TABLE IF NOT EXISTS drivers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    full_name TEXT NOT NULL,
    phone TEXT,
    driver_license TEXT,
    license_category TEXT,
    license_expiry_date TEXT,
    medical_certificate_expiry TEXT,
    employment_date TEXT,
    birth_date TEXT,
    address TEXT,
    notes TEXT,
    is_active INTEGER DEFAULT 1,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
))")},
        {QStringLiteral("driver_vehicle_assignment"),
         QStringLiteral(R"(CREATE TABLE IF NOT EXISTS driver_vehicle_assignment (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    driver_id INTEGER NOT NULL,
    vehicle_id INTEGER NOT NULL,
    assignment_date TEXT NOT NULL,
    unassignment_date TEXT,
    notes TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (driver_id) REFERENCES drivers (id) ON DELETE CASCADE,
    FOREIGN KEY (vehicle_id) REFERENCES vehicles (id) ON DELETE CASCADE,
    UNIQUE (driver_id, vehicle_id, assignment_date)
))")},
        {QStringLiteral("incomes"), QStringLiteral(R"(CREATE TABLE IF NOT EXISTS incomes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    income_type TEXT NOT NULL,
    category TEXT,
    vehicle_id INTEGER,
    amount REAL NOT NULL,
    description TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (vehicle_id) REFERENCES vehicles (id) ON DELETE SET NULL
))")},
        {QStringLiteral("expenses"), QStringLiteral(R"(CREATE TABLE IF NOT EXISTS expenses (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    category TEXT NOT NULL,
    vehicle_id INTEGER,
    amount REAL NOT NULL,
    description TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (vehicle_id) REFERENCES vehicles (id) ON DELETE SET NULL
))")},
        {QStringLiteral("taxes"), QStringLiteral(R"(CREATE TABLE IF NOT EXISTS taxes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    tax_type TEXT NOT NULL,
    amount REAL NOT NULL,
    description TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
))")},
        {QStringLiteral("maintenance"), QStringLiteral(R"(CREATE TABLE IF NOT EXISTS maintenance (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    vehicle_id INTEGER NOT NULL,
    mileage INTEGER,
    work_type TEXT NOT NULL,
    executor TEXT,
    work_cost REAL DEFAULT 0,
    parts_cost REAL DEFAULT 0,
    notes TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (vehicle_id) REFERENCES vehicles (id) ON DELETE CASCADE
))")},
        {QStringLiteral("oil_changes"), QStringLiteral(R"(CREATE TABLE IF NOT EXISTS oil_changes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    vehicle_id INTEGER NOT NULL,
    mileage INTEGER NOT NULL,
    next_change_km INTEGER NOT NULL,
    executor TEXT,
    notes TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (vehicle_id) REFERENCES vehicles (id) ON DELETE CASCADE
))")},
        {QStringLiteral("equipment"), QStringLiteral(R"(CREATE TABLE IF NOT EXISTS equipment (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    item_name TEXT NOT NULL,
    vehicle_id INTEGER,
    status TEXT DEFAULT 'Требуется',
    priority INTEGER DEFAULT 3,
    price REAL,
    notes TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (vehicle_id) REFERENCES vehicles (id) ON DELETE SET NULL
))")},
        {QStringLiteral("calendar_notes"), QStringLiteral(R"(CREATE TABLE IF NOT EXISTS calendar_notes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    note TEXT NOT NULL,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
))")},
        {QStringLiteral("company_info"), QStringLiteral(R"(CREATE TABLE IF NOT EXISTS company_info (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    full_name TEXT,
    short_name TEXT,
    legal_address TEXT,
    actual_address TEXT,
    postal_address TEXT,
    ogrn TEXT,
    inn TEXT,
    kpp TEXT,
    okato TEXT,
    okved TEXT,
    bank_account TEXT,
    director TEXT,
    chief_accountant TEXT,
    phone TEXT,
    email TEXT,
    website TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
))")},
        {QStringLiteral("settings"), QStringLiteral(R"(CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY,
    value TEXT,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
))")},
        {QStringLiteral("infrastructure_categories"),
         QStringLiteral(R"(CREATE TABLE IF NOT EXISTS infrastructure_categories (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    category_type TEXT NOT NULL,
    name TEXT NOT NULL,
    is_active INTEGER DEFAULT 1,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    UNIQUE (category_type, name)
))")},
        {QStringLiteral("infrastructure_expenses"),
         QStringLiteral(R"(CREATE TABLE IF NOT EXISTS infrastructure_expenses (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    category_id INTEGER NOT NULL,
    amount REAL NOT NULL,
    description TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (category_id) REFERENCES infrastructure_categories (id) ON DELETE CASCADE
))")},
    };
    // The list is built on the first call, once even if threads race for it, and lives until the
    // program ends, so a caller may keep the reference.
    return all;
}

// Names and statements are both generated from the pairs below, so an index name always tells its
// table and columns. SchemaCheck compares the stored text of an index exactly: altering the
// statement pattern, even its spacing, would make the same index in existing files count as a
// foreign object.
const QVector<Index> &indexes()
{
    // Period sums and "latest first" lists filter and order by date; the
    // salary, the oil status and the assignment history look rows up by
    // vehicle or driver. The period sums of incomes and expenses (and the
    // income summary and the fuel figure) read only what their two wider
    // indexes hold, so a month's sum never touches the rows themselves.
    static const QVector<Index> all = [] {
        // Column order matters, because an index serves filters on its leading columns.
        // "vehicle_id, date" finds the days of one vehicle, as calculate_all_drivers_salary()
        // needs, and is no help to a filter on the date alone. In "date, income_type, amount" the
        // amount comes last: it is there to be read, not searched.
        const std::pair<const char *, const char *> columns[] = {
            {"incomes", "date"},
            {"incomes", "vehicle_id, date"},
            {"incomes", "date, income_type, amount"},
            {"expenses", "date"},
            {"expenses", "vehicle_id, date"},
            {"expenses", "date, category, amount"},
            {"taxes", "date"},
            {"infrastructure_expenses", "date"},
            {"maintenance", "date"},
            {"maintenance", "vehicle_id"},
            {"oil_changes", "vehicle_id, date"},
            {"driver_vehicle_assignment", "driver_id"},
            {"driver_vehicle_assignment", "vehicle_id"},
            {"calendar_notes", "date"},
        };
        QVector<Index> list;
        for (const auto &[table, column_list] : columns) {
            const QString table_name = QLatin1String(table);
            const QString column_text = QLatin1String(column_list);
            // The suffix turns a column list into part of a name: "date, income_type, amount" on
            // incomes gives idx_incomes_date_income_type_amount. The separator in the pairs has to
            // be a comma and one space; a bare comma would stay in the name and break the
            // statement.
            QString suffix = column_text;
            suffix.replace(QLatin1String(", "), QLatin1String("_"));
            const QString name = QStringLiteral("idx_%1_%2").arg(table_name, suffix);
            // The name goes in twice, as the record's own field and inside the statement, so the
            // two cannot disagree. The arg() call with three texts fills the placeholders in a
            // single pass.
            list.append(
                {name, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(name, table_name, column_text)});
        }
        return list;
    }();
    return all;
}

// Within one import a record_id can appear once, whatever its table_name, since the key covers
// only import_id and record_id. record_id has no foreign key because its table varies by row, so
// deleting a record leaves its journal row behind. The ids in tables() are AUTOINCREMENT and are
// not handed out again, which keeps such a leftover row from pointing at a newer record.
const Table &import_journal()
{
    // Keyed by import first: the last import and its records are found by the key's own index.
    static const Table table{QStringLiteral("import_journal"),
                             QStringLiteral(R"(CREATE TABLE IF NOT EXISTS import_journal (
    import_id INTEGER NOT NULL,
    table_name TEXT NOT NULL,
    record_id INTEGER NOT NULL,
    file_name TEXT,
    imported_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    PRIMARY KEY (import_id, record_id)
))")};
    return table;
}

// Only the vehicle is a real foreign key: deleting it removes its readings. source_id can point
// into different tables, so the database cannot follow it, and keeping a reading in step with its
// record is up to the code that edits or deletes that record.
const Table &odometer_readings()
{
    // A reading of a fuel entry, maintenance entry or oil change names its
    // record (`source`, `source_id`), so that editing or deleting the record
    // changes or removes its reading; a reading of the vehicle dialog has none.
    static const Table table{QStringLiteral("odometer_readings"),
                             QStringLiteral(R"(CREATE TABLE IF NOT EXISTS odometer_readings (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    vehicle_id INTEGER NOT NULL,
    date TEXT NOT NULL,
    km INTEGER NOT NULL,
    source TEXT NOT NULL,
    source_id INTEGER,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (vehicle_id) REFERENCES vehicles (id) ON DELETE CASCADE
))")};
    return table;
}

// These run only after odometer_readings() is created and expenses has gained its litres column,
// because CREATE INDEX fails on a missing table or column. The expenses table in tables() has no
// litres, so the last entry cannot move to indexes().
const QVector<Index> &odometer_reading_indexes()
{
    // Names are written by hand here, in the pattern indexes() generates; the name field and the
    // name in the statement must stay equal. In the first index vehicle_id and date find the
    // readings, id orders those of one day, and km is carried along to be read.
    static const QVector<Index> all = {
        // The readings of a period come from this index alone.
        {QStringLiteral("idx_odometer_readings_vehicle_id_date_id_km"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_odometer_readings_vehicle_id_date_id_km ON odometer_readings "
                        "(vehicle_id, date, id, km)")},
        {QStringLiteral("idx_odometer_readings_source_source_id"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_odometer_readings_source_source_id ON odometer_readings "
                        "(source, source_id)")},
        // The start-up's fuel check reads a year of fill-ups from this index alone.
        {QStringLiteral("idx_expenses_category_date_vehicle_id_litres"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_expenses_category_date_vehicle_id_litres ON expenses "
                        "(category, date, vehicle_id, litres)")},
    };
    return all;
}

// All values are text, numbers and flags included, because the settings table stores its value
// column as TEXT. The category lists are one text with commas between the names, so a name
// containing a comma could not be told from two names.
const QVector<std::pair<QString, QString>> &default_settings()
{
    // The salary percentage also stands as default_percentage in salary_store.cpp. Changing only
    // this 15 would leave that fallback in place for a stored value that cannot be read as a
    // number.
    static const QVector<std::pair<QString, QString>> all = {
        {settings_keys::theme(), QStringLiteral("light")},
        {settings_keys::salary_percentage(), QStringLiteral("15")},
        {settings_keys::oil_change_interval(), QStringLiteral("38000")},
        {settings_keys::income_categories(), QStringLiteral("Наработка ТС,Аренда ТС,Прочие доходы")},
        {settings_keys::expense_categories(),
         QStringLiteral("Дизельное топливо,Автошины,Масла и жидкости,Запчасти,Шиномонтаж,Навигация,"
                        "Моторист,Автоэлектрик,Прочие расходы,Техобслуживание")},
        {settings_keys::tax_categories(),
         QStringLiteral("Транспортный налог,Налог на прибыль,НДС,Налог на имущество,Земельный налог,Прочие налоги")},
        {settings_keys::enable_notifications(), QStringLiteral("1")},
        {settings_keys::show_important_events_once(), QStringLiteral("0")},
    };
    return all;
}

// Walks default_settings() and returns a copy of the first value whose key matches exactly, case
// included. The theme key, for example, gives "light".
QString default_setting(const QString &key)
{
    for (const auto &[name, value] : default_settings()) {
        if (name == key) {
            return value;
        }
    }
    // This is a null QString, which isNull() tells apart from a real default; none of the defaults
    // is empty.
    return {};
}

// Joins three name lists into one, in the order purchase, salary, building: 30 + 21 + 30 = 81
// pairs. infrastructure_categories is UNIQUE on (category_type, name), so a name must not repeat
// within its kind, though two kinds may share one.
const QVector<std::pair<QString, QString>> &default_cost_items()
{
    static const QVector<std::pair<QString, QString>> all = [] {
        const QStringList purchase = {
            QStringLiteral("Уголь"),       QStringLiteral("Электроды"),
            QStringLiteral("Лопаты"),      QStringLiteral("Болты"),
            QStringLiteral("Гайки"),       QStringLiteral("Шурупы"),
            QStringLiteral("Гвозди"),      QStringLiteral("Краска"),
            QStringLiteral("Кисти"),       QStringLiteral("Валики"),
            QStringLiteral("Перчатки"),    QStringLiteral("Ведра"),
            QStringLiteral("Трос"),        QStringLiteral("Канат"),
            QStringLiteral("Цемент"),      QStringLiteral("Песок"),
            QStringLiteral("Щебень"),      QStringLiteral("Доски"),
            QStringLiteral("Брус"),        QStringLiteral("Провод"),
            QStringLiteral("Кабель"),      QStringLiteral("Лампочки"),
            QStringLiteral("Выключатели"), QStringLiteral("Розетки"),
            QStringLiteral("Трубы"),       QStringLiteral("Фитинги"),
            QStringLiteral("Краны"),       QStringLiteral("Запчасти для оборудования"),
            QStringLiteral("Инструменты"), QStringLiteral("Смазочные материалы"),
        };
        // These are staff posts entered as cost items. They have no part in driver pay, which
        // salary_store.cpp computes from vehicle incomes.
        const QStringList salary = {
            QStringLiteral("Инженер"),
            QStringLiteral("Главный бухгалтер"),
            QStringLiteral("Бухгалтер"),
            QStringLiteral("Сторож"),
            QStringLiteral("Разнорабочий"),
            QStringLiteral("Уборщик"),
            QStringLiteral("Электрик"),
            QStringLiteral("Сантехник"),
            QStringLiteral("Сварщик"),
            QStringLiteral("Токарь"),
            QStringLiteral("Фрезеровщик"),
            QStringLiteral("Механик"),
            QStringLiteral("Начальник цеха"),
            QStringLiteral("Мастер"),
            QStringLiteral("Кладовщик"),
            QStringLiteral("Грузчик"),
            QStringLiteral("Водитель погрузчика"),
            QStringLiteral("Офис-менеджер"),
            QStringLiteral("Секретарь"),
            QStringLiteral("Кадровик"),
            QStringLiteral("Экономист"),
        };
        const QStringList building = {
            QStringLiteral("Ремонт кровли"),
            QStringLiteral("Ремонт фасада"),
            QStringLiteral("Ремонт стен"),
            QStringLiteral("Ремонт полов"),
            QStringLiteral("Отопление"),
            QStringLiteral("Электрика"),
            QStringLiteral("Водоснабжение"),
            QStringLiteral("Канализация"),
            QStringLiteral("Вентиляция"),
            QStringLiteral("Кондиционирование"),
            QStringLiteral("Уборка территории"),
            QStringLiteral("Вывоз мусора"),
            QStringLiteral("Охрана"),
            QStringLiteral("Коммунальные платежи"),
            QStringLiteral("Электроэнергия"),
            QStringLiteral("Вода"),
            QStringLiteral("Газ"),
            QStringLiteral("Интернет и связь"),
            QStringLiteral("Канцелярия"),
            QStringLiteral("Хозяйственные товары"),
            QStringLiteral("Бытовая химия"),
            QStringLiteral("Противопожарное оборудование"),
            QStringLiteral("Охрана труда"),
            QStringLiteral("Спецодежда"),
            QStringLiteral("Дератизация"),
            QStringLiteral("Озеленение"),
            QStringLiteral("Уборка снега"),
            QStringLiteral("Покраска"),
            QStringLiteral("Побелка"),
            QStringLiteral("Мелкий ремонт"),
        };
        // The kind code comes first in each pair. Item 0 is ("purchase", "Уголь"), item 30 is
        // ("salary", "Инженер") and item 51 is ("building", "Ремонт кровли").
        QVector<std::pair<QString, QString>> items;
        // Codes and names are stored data, not just labels. As defaults are added when missing and
        // never overwritten, renaming one here would add a new row beside the old one in an
        // existing file instead of changing it.
        for (const QString &name : purchase) {
            items.append({QStringLiteral("purchase"), name});
        }
        for (const QString &name : salary) {
            items.append({QStringLiteral("salary"), name});
        }
        for (const QString &name : building) {
            items.append({QStringLiteral("building"), name});
        }
        return items;
    }();
    return all;
}

} // namespace schema
