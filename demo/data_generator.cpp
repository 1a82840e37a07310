/*
 * Fills a fresh database with a made-up transport company's records, drawn from a pseudo-random
 * sequence fixed by the data size, so the same size and last day give the same rows. Generator
 * works in two stages: it first plans vehicles, oil changes and driver assignments in memory as
 * day indexes, then writes the tables from those plans. The stages share one random stream and
 * must keep their order, because an added or moved draw changes what comes after it. ensure() is
 * the way in for reusable data: it returns an existing database or has generate() build one in a
 * side folder, then renames it.
 */
#include "demo/data_generator.h"

#include "domain/clock.h"
#include "store/database_manager.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <queue>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace demo_data {

namespace {

// Combined in the Generator constructor with the vehicle count and the number of days, so each
// size has its own sequence. Changing it changes all the generated data.
constexpr std::uint64_t seed = 0x7265'6c76'6978'2024ULL;

// splitmix64: small, fast and the same on every platform and library,
// unlike the distributions of <random>.
class Random
{
public:
    explicit Random(std::uint64_t start) : state_(start) {}

    // Advances the state by a fixed step, then mixes a copy of it. The arithmetic relies on
    // unsigned 64-bit wrap-around, which the language defines. range, real, chance and pick each
    // take exactly one value from here, so the number of calls made earlier decides what a later
    // call returns.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Both ends included.
    int range(int low, int high)
    {
        // The span counts both ends: range(8, 19) has a span of 12 and yields 8 to 19. low must
        // not exceed high, since high = low - 1 would make the span 0 and the modulo undefined.
        // With low equal to high the answer is fixed, but a value is still taken from the stream.
        const auto span = static_cast<std::uint64_t>(high - low + 1);
        return low + static_cast<int>(next() % span);
    }

    double real(double low, double high) { return low + (high - low) * unit(); }

    // unit() is below 1, so a probability of 0 gives false and a probability of 1 gives true; both
    // still use up a value.
    bool chance(double probability) { return unit() < probability; }

    // The list must not be empty, as range(0, -1) has no valid span. The result is a reference
    // into the list, so it is good for as long as the list lives.
    template <typename T> const T &pick(const std::vector<T> &items)
    {
        return items.at(static_cast<size_t>(range(0, static_cast<int>(items.size()) - 1)));
    }

private:
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result is
    // at least 0 and below 1.
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    std::uint64_t state_;
};

using Texts = std::vector<std::string>;

// The attribute makes the compiler check the arguments against the pattern: the pattern is
// parameter 1 and the values start at parameter 2.
std::string format(const char *pattern, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char *pattern, ...)
{
    // vsnprintf cuts a longer text to 511 bytes and a terminator instead of overrunning the
    // buffer. Cyrillic letters take two bytes each in UTF-8, so a pattern with Russian words uses
    // up the room faster than its length suggests.
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// Year, month, day with leading zeros, so comparing the texts also compares the dates. last_day()
// relies on this when it takes MAX(date).
std::string date_text(const QDate &date)
{
    return date.toString(Qt::ISODate).toStdString();
}

// Rounds to two decimals, halves away from zero: 1234.567 becomes 123456.7, then 123457, then
// 1234.57.
double money(double amount)
{
    return std::round(amount * 100.0) / 100.0;
}

// ---- fixed vocabularies

struct Model
{
    const char *brand;
    const char *model;
    const char *category;
    double engine_volume;
    int engine_power;
    int max_weight;
    int empty_weight;
    const char *country;
    // The first three characters of the VIN; plan_vehicles() adds random ones up to 17.
    const char *vin_prefix;
};

// The list is built once and stays in place until the program ends. Each VehiclePlan keeps a
// pointer to an element, so the list must not be copied per call or altered later.
const std::vector<Model> &models()
{
    static const std::vector<Model> list = {
        {"КАМАЗ", "5490", "C", 11.9, 428, 18000, 7800, "Россия", "XTC"},
        {"КАМАЗ", "65115", "C", 6.7, 300, 25200, 10150, "Россия", "XTC"},
        {"КАМАЗ", "54901", "C", 12.0, 449, 18000, 7700, "Россия", "XTC"},
        {"MAN", "TGX 18.440", "C", 12.4, 440, 18000, 7900, "Германия", "WMA"},
        {"Volvo", "FH 460", "C", 12.8, 460, 19000, 7600, "Швеция", "YV2"},
        {"Scania", "R450", "C", 12.7, 450, 19000, 7900, "Швеция", "YS2"},
        {"Mercedes-Benz", "Actros 1845", "C", 12.8, 449, 18000, 7650, "Германия", "WDB"},
        {"DAF", "XF 480", "C", 12.9, 480, 19500, 7500, "Нидерланды", "XLR"},
        {"МАЗ", "5440", "C", 11.1, 412, 19000, 8100, "Беларусь", "Y3M"},
        {"ГАЗ", "ГАЗон Next C41R33", "C1", 4.4, 149, 8700, 4300, "Россия", "X96"},
        {"Sitrak", "C7H", "C", 10.5, 440, 25000, 8800, "Китай", "LZZ"},
        {"Shacman", "X3000", "C", 11.6, 430, 25000, 9100, "Китай", "LZG"},
    };
    return list;
}

const Texts colours = {"Белый", "Синий", "Красный", "Оранжевый", "Серый", "Зелёный", "Чёрный"};
// Each entry is one Cyrillic letter: two bytes of UTF-8 and the terminating zero, hence the 3.
// There are twelve of them, and plan_vehicles() takes its indexes modulo 12, so the two must
// change together.
const char plate_letters[][3] = {"А", "В", "Е", "К", "М", "Н", "О", "Р", "С", "Т", "У", "Х"};
const Texts regions = {"77", "99", "177", "197", "750", "50", "190", "69", "40"};

// The three name lists hold 47, 29 and 23 entries. These lengths share no common factor, so the
// indexes write_drivers() takes modulo each length fall out of step with one another, and a
// surname that comes round again meets other first names and patronymics.
const Texts surnames = {"Иванов",      "Смирнов",   "Кузнецов",   "Попов",    "Васильев", "Петров",   "Соколов",
                        "Михайлов",    "Новиков",   "Фёдоров",    "Морозов",  "Волков",   "Алексеев", "Лебедев",
                        "Семёнов",     "Егоров",    "Павлов",     "Козлов",   "Степанов", "Николаев", "Орлов",
                        "Андреев",     "Макаров",   "Никитин",    "Захаров",  "Зайцев",   "Соловьёв", "Борисов",
                        "Яковлев",     "Григорьев", "Романов",    "Воробьёв", "Сергеев",  "Кузьмин",  "Фролов",
                        "Александров", "Дмитриев",  "Королёв",    "Гусев",    "Киселёв",  "Ильин",    "Максимов",
                        "Поляков",     "Сорокин",   "Виноградов", "Ковалёв",  "Белов"};
const Texts first_names = {
    "Александр", "Сергей",     "Дмитрий", "Андрей",   "Алексей",  "Максим",   "Евгений", "Иван",   "Михаил", "Артём",
    "Николай",   "Владимир",   "Павел",   "Роман",    "Олег",     "Виктор",   "Юрий",    "Игорь",  "Денис",  "Антон",
    "Василий",   "Константин", "Пётр",    "Геннадий", "Анатолий", "Григорий", "Тимур",   "Руслан", "Фёдор"};
const Texts patronymics = {"Александрович", "Сергеевич",      "Дмитриевич",  "Андреевич",    "Алексеевич",
                           "Иванович",      "Михайлович",     "Николаевич",  "Владимирович", "Павлович",
                           "Викторович",    "Юрьевич",        "Игоревич",    "Петрович",     "Васильевич",
                           "Геннадьевич",   "Анатольевич",    "Григорьевич", "Олегович",     "Фёдорович",
                           "Евгеньевич",    "Константинович", "Романович"};
const Texts streets = {"ул. Ленина", "ул. Гагарина",  "ул. Мира",   "ул. Садовая",   "ул. Школьная",
                       "ул. Лесная", "ул. Советская", "пр. Победы", "ул. Заводская", "ул. Полевая"};
const Texts towns = {"г. Москва", "г. Подольск", "г. Тверь", "г. Клин", "г. Химки", "г. Коломна", "г. Серпухов"};

const Texts routes = {"Москва — Тверь",     "Москва — Санкт-Петербург",
                      "Москва — Казань",    "Москва — Нижний Новгород",
                      "Москва — Ярославль", "Москва — Рязань",
                      "Москва — Воронеж",   "Москва — Смоленск",
                      "Москва — Калуга",    "Москва — Тула",
                      "Москва — Владимир",  "Москва — Екатеринбург",
                      "Подольск — Тверь",   "Химки — Клин",
                      "Москва — Брянск",    "Москва — Курск",
                      "Москва — Белгород",  "Коломна — Москва",
                      "Москва — Самара",    "Москва — Вологда",
                      "Москва — Кострома",  "Тверь — Великий Новгород",
                      "Москва — Орёл",      "Москва — Липецк"};
const Texts cargo = {"стройматериалы", "продукты", "металлопрокат", "мебель", "бытовая техника",
                     "сборный груз",   "щебень",   "песок",         "лес",    "удобрения",
                     "тара",           "запчасти"};
const Texts stations = {"Лукойл", "Роснефть", "Газпромнефть", "Татнефть", "Шелл", "ТНК", "Башнефть"};
const Texts executors = {"Собственная мастерская", "СТО «Автомастер»", "Сервис «КАМАЗ-Центр»", "СТО «Грузовик-Сервис»",
                         "Дилерский центр"};
const Texts repairs = {"Замена тормозных колодок", "Ремонт подвески",  "Диагностика двигателя",
                       "Замена сцепления",         "Ремонт КПП",       "Замена аккумулятора",
                       "Ремонт электропроводки",   "Замена ремня ГРМ", "Ремонт топливной системы",
                       "Замена радиатора",         "Развал-схождение", "Ремонт пневмосистемы"};

// One kind of everyday vehicle expense. The weight is its share of the draws relative to the other
// kinds, and low and high bound the amount at the price level of the last day, before the day's
// inflation factor is applied.
struct ExpenseKind
{
    const char *category;
    double weight;
    double low;
    double high;
    Texts descriptions;
};

// The weights add up to 100 and so read as percentages, but write_history() sums them itself, so a
// kind can be added without rebalancing the rest.
const std::vector<ExpenseKind> &other_expenses()
{
    static const std::vector<ExpenseKind> kinds = {
        {"Прочие расходы", 40, 300, 4500, {"Платная дорога М-11", "Стоянка", "Мойка", "Платон", "Штраф ГИБДД"}},
        {"Масла и жидкости", 25, 900, 6500, {"AdBlue 20 л", "Антифриз", "Омывающая жидкость", "Масло для доливки"}},
        {"Запчасти",
         15,
         1500,
         45000,
         {"Фильтр воздушный", "Лампы", "Щётки стеклоочистителя", "Колодки", "Ремкомплект"}},
        {"Шиномонтаж", 6, 800, 6000, {"Шиномонтаж 2 колеса", "Балансировка", "Ремонт прокола"}},
        {"Автошины", 3, 28000, 95000, {"Шины 315/70 R22.5, 2 шт.", "Шины 385/65 R22.5, 2 шт.", "Шина 295/80 R22.5"}},
        {"Моторист", 4, 3000, 25000, {"Регулировка клапанов", "Замена форсунок", "Ремонт ТНВД"}},
        {"Автоэлектрик", 4, 1500, 15000, {"Ремонт генератора", "Замена стартера", "Ремонт проводки"}},
        {"Техобслуживание", 3, 5000, 30000, {"Внеплановое обслуживание", "Смазка узлов"}},
    };
    return kinds;
}

// Each name must exist in infrastructure_categories under the type "purchase". add_cost() looks it
// up there and throws for one it does not find.
const Texts purchase_items = {"Перчатки", "Болты",  "Гайки",       "Смазочные материалы",       "Краска", "Электроды",
                              "Лампочки", "Кабель", "Инструменты", "Запчасти для оборудования", "Ведра",  "Трос"};

struct Staff
{
    const char *position;
    double salary;
};

// The position doubles as the name of a cost item of type "salary", so it must exist in
// infrastructure_categories. A position listed twice, such as the accountants, gives two salary
// rows a month under the same item.
const std::vector<Staff> &staff_for(int vehicles)
{
    static const std::vector<Staff> small = {{"Механик", 70000}, {"Бухгалтер", 60000}, {"Сторож", 35000}};
    static const std::vector<Staff> big = {{"Главный бухгалтер", 120000},
                                           {"Бухгалтер", 65000},
                                           {"Бухгалтер", 60000},
                                           {"Инженер", 90000},
                                           {"Механик", 80000},
                                           {"Механик", 75000},
                                           {"Механик", 72000},
                                           {"Сторож", 38000},
                                           {"Сторож", 36000},
                                           {"Кладовщик", 52000},
                                           {"Электрик", 62000},
                                           {"Уборщик", 32000},
                                           {"Офис-менеджер", 55000},
                                           {"Начальник цеха", 110000},
                                           {"Сварщик", 68000}};
    return vehicles > 50 ? big : small;
}

const Texts equipment_items = {"Шина 315/70 R22.5",
                               "Шина 385/65 R22.5",
                               "Огнетушитель ОП-4",
                               "Огнетушитель ОП-8",
                               "Аптечка автомобильная",
                               "Аккумулятор 190 Ач",
                               "Тахограф Атол Drive 5",
                               "Знак аварийной остановки",
                               "Противооткатный упор",
                               "Домкрат 20 т",
                               "Ремень стяжной 10 м",
                               "Видеорегистратор",
                               "Компрессор",
                               "Набор ключей",
                               "Фаркоп"};

// Indexed from 0, while QDate counts months from 1.
const char *const month_names[] = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                   "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};

// ---- the plan: who drives what, when, and how far

enum class OilTarget
{
    // The last change lies more than one interval back. The target is at least 800 km past due; as
    // a day adds at most 680 km, the day chosen for it still leaves the vehicle at least 121 km
    // overdue.
    overdue,
    // The target leaves 600 to 4200 km until the next change.
    soon,
    // The target leaves at least 3000 km until the next change.
    normal
};

// Everything decided about one vehicle before a row is written. Days are indexes counted from the
// generator's first day, 0 to days - 1. The vehicle's position in vehicles_ plus one is taken as
// its database id, so the order of the list must not change after planning.
struct VehiclePlan
{
    int arrival = 0;  // first day in the fleet
    int removal = -1; // day it was removed from the register, or -1
    const Model *model = nullptr;
    std::string plate;
    std::string vin;
    int year = 0;
    std::string colour;
    int interval = 38000;
    OilTarget oil = OilTarget::normal;
    std::vector<int> km;          // kilometres driven each day (0: did not work)
    std::vector<qint64> odometer; // reading at the end of each day
    std::vector<int> oil_days;    // days of the oil changes, ascending
    int driver = -1;              // current driver, or -1

    // The last day in the fleet, itself included; the removal day still counts, and the vehicle
    // may work on it.
    int last_day(int days) const { return removal >= 0 ? removal : days - 1; }
};

// State of a driver while assignments are handed out. As with vehicles, the position in drivers_
// plus one is taken as the database id.
struct DriverPlan
{
    int hired = -1;
    int left = -1; // day the driver left, or -1
    // Stays true after planning only for a driver whose assignment is still current. A finished
    // assignment clears it at once and leaves the waiting to free_from.
    bool busy = false;
    int free_from = 0;
};

// driver and vehicle are positions in the planning lists, counted from 0; write_assignments() adds
// one to get the ids. Both start and end belong to the assignment.
struct AssignmentPlan
{
    int driver;
    int vehicle;
    int start;
    int end; // -1 while current
};

// Prepared INSERT with positional parameters; a Null binds SQL NULL.
struct Null
{
};

// Keeps one statement prepared for many rows, so the SQL is parsed once. It holds a reference to
// the database, which must outlive it.
class Insert
{
public:
    Insert(SQLite::Database &db, const char *sql) : db_(db), statement_(db, sql) {}

    // The fold over the comma operator runs left to right, so the values land on parameters 1, 2,
    // 3 and on in the order given. Pass exactly one value per question mark: bindings survive a
    // reset, so a value left out would silently repeat the one from the row before.
    template <typename... Values> void operator()(const Values &...values)
    {
        int index = 1;
        (bind(index++, values), ...);
        statement_.exec();
        // SQLite refuses new bindings on a statement that has run and has not been reset, so
        // without this the second row would fail.
        statement_.reset();
        ++rows_;
    }

    qint64 rows() const { return rows_; }
    // This is the last id of the whole connection, not of this statement. Read it before another
    // row goes in through the same database.
    qint64 last_id() const { return db_.getLastInsertRowid(); }

private:
    void bind(int index, const std::string &value) { statement_.bind(index, value); }
    void bind(int index, const char *value) { statement_.bind(index, value); }
    void bind(int index, double value) { statement_.bind(index, value); }
    void bind(int index, int value) { statement_.bind(index, value); }
    // qint64 is long long, while int64_t is plain long on 64-bit Linux. The cast selects the
    // matching bind overload, which would otherwise be ambiguous there.
    void bind(int index, qint64 value) { statement_.bind(index, static_cast<int64_t>(value)); }
    // Binding without a value stores NULL.
    void bind(int index, Null) { statement_.bind(index); }

    SQLite::Database &db_;
    SQLite::Statement statement_;
    qint64 rows_ = 0;
};

class Generator
{
public:
    // The last day has index days - 1: with 365 days the first day lies 364 days before it. The
    // seed depends on the size and not on the date, but another last day moves the weekends and
    // month days, and with them the number of draws.
    Generator(const DataSize &size, const QDate &last_day)
        : size_(size)
        , first_day_(last_day.addDays(-(size.days - 1)))
        , random_(seed ^ static_cast<std::uint64_t>(size.vehicles) * 7919u ^ static_cast<std::uint64_t>(size.days))
    {
        // Day texts, from a year before the first day to eleven years after
        // the last: past and future document dates use them as well.
        for (int d = -366; d < size_.days + 11 * 366; ++d) {
            dates_.push_back(date_text(first_day_.addDays(d)));
        }
    }

    Summary run(SQLite::Database &db);

private:
    // Valid from -366 up to days + 11 * 366 - 1; anything outside throws std::out_of_range. The
    // longest document term, 3650 days from the last day, fits inside.
    const std::string &day(int d) const { return dates_.at(static_cast<size_t>(d + 366)); }
    QDate qdate(int d) const { return first_day_.addDays(d); }
    // A moment in office hours of day `d`. Braced lists are evaluated in
    // order; function arguments are not.
    std::string stamp(int d)
    {
        // Takes three draws, for hours 8 to 19, minutes and seconds.
        const int time[] = {random_.range(8, 19), random_.range(0, 59), random_.range(0, 59)};
        return day(d) + format(" %02d:%02d:%02d", time[0], time[1], time[2]);
    }
    // Meant for braced lists, where several draws in one statement keep a fixed order.
    int draw(int low, int high) { return random_.range(low, high); }
    // Prices and rates of the past: about 7 % a year below today's.
    double inflation(int d) const { return std::pow(1.07, (d - (size_.days - 1)) / 365.0); }

    void plan_vehicles();
    void plan_assignments();
    void plan_oil_changes(VehiclePlan &vehicle);
    int first_day_at_odometer(const VehiclePlan &vehicle, qint64 reading) const;

    void write_drivers(SQLite::Database &db);
    void write_vehicles(SQLite::Database &db);
    void write_assignments(SQLite::Database &db);
    void write_history(SQLite::Database &db);
    void write_equipment_and_company(SQLite::Database &db);
    std::string document_date(int index, int every, int shift, int near_window, int far_low, int far_high);

    DataSize size_;
    QDate first_day_;
    Random random_;
    std::vector<std::string> dates_;
    std::vector<VehiclePlan> vehicles_;
    std::vector<DriverPlan> drivers_;
    std::vector<AssignmentPlan> assignments_;
    // Id of each cost item by its type and name. run() fills it before write_history() needs it.
    std::map<std::pair<std::string, std::string>, qint64> cost_items_;
    Summary summary_;
};

// Builds the fleet and, for every day, the kilometres and the odometer. Roles such as removed,
// overdue or due soon follow from the index, so each size has its fixed share of them, while dates
// and distances are drawn.
void Generator::plan_vehicles()
{
    const int n = size_.vehicles;
    // Long periods show a fleet that grows, short ones a nearly complete fleet. With 20 vehicles
    // over 365 days, 17 are there on day 0 and the other 3 arrive between days 30 and 310.
    const double at_start = size_.days > 400 ? 0.6 : 0.85;
    for (int i = 0; i < n; ++i) {
        VehiclePlan v;
        v.arrival = i < static_cast<int>(n * at_start) ? 0 : random_.range(30, static_cast<int>(size_.days * 0.85));
        if (i % 25 == 12) {
            // One vehicle in 25 is removed, by 90 % of the period at the latest. The lower bound
            // asks for 60 days of service and is itself capped at that limit. Over 365 days the
            // limit is 328: a vehicle arriving on day 310 would need day 370, so the range shrinks
            // to 328 to 328 instead of turning upside down.
            const int latest = static_cast<int>(size_.days * 0.9);
            v.removal =
                random_.range(std::min(latest, std::max(v.arrival + 60, static_cast<int>(size_.days * 0.3))), latest);
        }
        // Steps of 5 through the twelve models reach each of them, as 5 and 12 share no factor; i
        // / 7 shifts the pattern so that it does not simply repeat every twelve vehicles.
        v.model = &models().at(static_cast<size_t>((i * 5 + i / 7) % static_cast<int>(models().size())));
        // Distinct by construction: the three digits follow the index.
        v.plate = std::string(plate_letters[i % 12]) + format("%03d", 101 + (i * 7) % 899) +
                  plate_letters[(i / 12) % 12] + plate_letters[(i * 5 + 3) % 12] + random_.pick(regions);
        // The letters I, O and Q are left out, as VINs do not use them. That leaves 33 characters,
        // which is where the 32 in the draw below comes from.
        static const char vin_alphabet[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
        v.vin = v.model->vin_prefix;
        while (v.vin.size() < 17) {
            v.vin += vin_alphabet[random_.range(0, 32)];
        }
        const int purchase_year = qdate(v.arrival).year();
        // The starting fleet is up to 8 years old on the first day; a vehicle bought later is at
        // most 2 years old on arrival.
        v.year = v.arrival == 0 ? purchase_year - random_.range(0, 8) : purchase_year - random_.range(0, 2);
        v.colour = random_.pick(colours);
        v.interval = i % 5 == 2 ? 30000 : 38000;
        v.oil = i % 8 == 3 ? OilTarget::overdue : (i % 8 == 6 ? OilTarget::soon : OilTarget::normal);

        v.km.assign(static_cast<size_t>(size_.days), 0);
        v.odometer.assign(static_cast<size_t>(size_.days), 0);
        qint64 reading = v.arrival == 0 ? random_.range(40000, 450000) : random_.range(0, 120000);
        for (int d = 0; d < size_.days; ++d) {
            if (d >= v.arrival && d <= v.last_day(size_.days)) {
                // Qt counts Monday as 1 and Sunday as 7.
                const int weekday = qdate(d).dayOfWeek();
                const double works = weekday == 7 ? 0.25 : (weekday == 6 ? 0.55 : 0.93);
                if (random_.chance(works)) {
                    v.km[static_cast<size_t>(d)] = random_.range(220, 680);
                    reading += v.km[static_cast<size_t>(d)];
                }
            }
            // Filled in for every day, also before the arrival, after the removal and on idle
            // days, where the reading just stays. The series therefore never falls, which the
            // binary search in first_day_at_odometer() needs.
            v.odometer[static_cast<size_t>(d)] = reading;
        }
        vehicles_.push_back(std::move(v));
    }
    // Comes after the loop above because the oil plan is worked back from the finished odometer
    // series.
    for (VehiclePlan &v : vehicles_) {
        plan_oil_changes(v);
    }
}

// Finds the first day in the fleet whose closing reading is at least the one asked for, by binary
// search between arrival and last day. The result counts from day 0, not from the arrival. With
// readings 100, 100, 500, 900 from day 0 on, asking for 300 gives day 2 and asking for 1000 gives
// -1.
int Generator::first_day_at_odometer(const VehiclePlan &vehicle, qint64 reading) const
{
    const auto begin = vehicle.odometer.begin() + vehicle.arrival;
    const auto end = vehicle.odometer.begin() + vehicle.last_day(size_.days) + 1;
    const auto found = std::lower_bound(begin, end, reading);
    return found == end ? -1 : static_cast<int>(found - vehicle.odometer.begin());
}

// Planned backwards from the last reading, so the status at the end is the
// one chosen for the vehicle: overdue, due soon or in order.
void Generator::plan_oil_changes(VehiclePlan &vehicle)
{
    const qint64 last_reading = vehicle.odometer.at(static_cast<size_t>(vehicle.last_day(size_.days)));
    const qint64 first_reading = vehicle.odometer.at(static_cast<size_t>(vehicle.arrival));
    qint64 target = 0;
    switch (vehicle.oil) {
    case OilTarget::overdue:
        // With a last reading of 200000, an interval of 38000 and a draw of 5000, the latest
        // change is aimed at 157000 km, 43000 km before the end.
        target = last_reading - vehicle.interval - random_.range(800, 14000);
        break;
    case OilTarget::soon:
        target = last_reading - (vehicle.interval - random_.range(600, 4200));
        break;
    case OilTarget::normal:
        target = last_reading - random_.range(6000, vehicle.interval - 3000);
        break;
    }
    std::vector<int> days;
    // Walks back from the newest change and stops within 2000 km of the first reading. A vehicle
    // that has driven too little ends up with no oil change.
    while (target > first_reading + 2000) {
        const int d = first_day_at_odometer(vehicle, target);
        // write_history() skips idle days before it gets to the oil, so a change planned for such
        // a day would not be written.
        if (d >= 0 && vehicle.km.at(static_cast<size_t>(d)) > 0) {
            days.push_back(d);
        }
        // Earlier changes were made on time or up to 2500 km early, so the history holds no
        // overdue gap by plan.
        target -= vehicle.interval - random_.range(0, 2500);
    }
    // The days were collected newest first. write_history() follows them with one cursor that
    // moves on when the day matches, so they must ascend without repeats: a day listed twice would
    // leave the cursor waiting for a day already past, and the later changes would be lost.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    vehicle.oil_days = std::move(days);
}

// Plays the period forward as a queue of moments when a vehicle needs a driver. Each turn takes
// the earliest one, finds or hires a driver, draws the length of the assignment and queues the
// vehicle again for its end. Needs the arrival and removal days from plan_vehicles().
void Generator::plan_assignments()
{
    drivers_.assign(static_cast<size_t>(size_.drivers), DriverPlan{});
    int hired = 0;
    int leavers = 0;
    // At most 60 % of the drivers beyond one per vehicle may leave: 6 with 30 drivers and 20
    // vehicles.
    const int max_leavers = (size_.drivers - size_.vehicles) * 6 / 10;
    const int min_length = 30;
    const int max_length = std::min(900, static_cast<int>(size_.days * 0.8));

    using Slot = std::pair<int, int>; // day, vehicle
    // std::greater turns the queue around, so the earliest day comes out first and equal days go
    // by vehicle index. A new slot lies later than the one it came from, so days are handled in
    // ascending order.
    std::priority_queue<Slot, std::vector<Slot>, std::greater<Slot>> slots;
    for (int v = 0; v < static_cast<int>(vehicles_.size()); ++v) {
        slots.push({vehicles_[static_cast<size_t>(v)].arrival, v});
    }
    const auto vehicles_to_come = [&](int day) {
        return static_cast<int>(
            std::count_if(vehicles_.begin(), vehicles_.end(), [day](const VehiclePlan &v) { return v.arrival > day; }));
    };

    while (!slots.empty()) {
        const auto [start, v] = slots.top();
        slots.pop();
        VehiclePlan &vehicle = vehicles_[static_cast<size_t>(v)];
        // A vehicle that waited for a driver beyond its last day drops out here, which also
        // guarantees that the waiting ends.
        if (start > vehicle.last_day(size_.days)) {
            continue;
        }

        std::vector<int> free;
        for (int d = 0; d < hired; ++d) {
            const DriverPlan &driver = drivers_[static_cast<size_t>(d)];
            // free_from keeps out a driver whose assignment has been planned to its end but is not
            // over on this day. That way a driver is not given two vehicles at once, though the
            // assignment is already closed in the plan.
            if (driver.left < 0 && !driver.busy && driver.free_from <= start) {
                free.push_back(d);
            }
        }
        int chosen = -1;
        // A free driver is taken four times out of five, otherwise a new one is hired, so the
        // staff grows over time. Once everybody is hired the free ones are used without a draw.
        if (!free.empty() && (hired >= size_.drivers || random_.chance(0.8))) {
            chosen = random_.pick(free);
        } else if (hired < size_.drivers) {
            chosen = hired++;
            // Hired up to 20 days before the first assignment, but not before the period begins.
            drivers_[static_cast<size_t>(chosen)].hired = std::max(0, start - random_.range(0, 20));
        } else {
            // Nobody free: the vehicle waits a day.
            slots.push({start + 1, v});
            continue;
        }
        DriverPlan &driver = drivers_[static_cast<size_t>(chosen)];
        driver.busy = true;

        int end = start + random_.range(min_length, max_length);
        const int last = vehicle.last_day(size_.days);
        // The removal is tested first, so a removed vehicle gets an end date and never a current
        // driver.
        if (vehicle.removal >= 0 && end >= vehicle.removal) {
            end = vehicle.removal;
        } else if (end >= size_.days - 1) {
            // An assignment that reaches the last day stays open. The driver remains busy and the
            // vehicle is not queued again.
            assignments_.push_back({chosen, v, start, -1});
            vehicle.driver = chosen;
            continue;
        }
        assignments_.push_back({chosen, v, start, end});
        driver.busy = false;
        // The driver can start elsewhere the next morning at the earliest, even when the vehicle
        // is handed over the same day.
        driver.free_from = end + 1;
        // Some drivers leave; enough stay to keep every vehicle driven and a
        // few on the reserve list.
        if (random_.chance(0.15) && leavers < max_leavers && size_.drivers - hired > vehicles_to_come(end) + 2) {
            // Leaves 1 to 30 days after the assignment, within the period. From now on the driver
            // is passed over when free ones are collected.
            driver.left = std::min(size_.days - 1, end + random_.range(1, 30));
            ++leavers;
        }
        // When the end is the removal day there is nobody to hand over to.
        if (end < last) {
            // Handed over the same day, or the next morning.
            slots.push({random_.chance(0.7) ? end : end + 1, v});
        }
    }
    // The rest are on the reserve list, hired in the last months.
    for (; hired < size_.drivers; ++hired) {
        drivers_[static_cast<size_t>(hired)].hired = std::max(0, size_.days - random_.range(5, 200));
    }
    // Sorted by start so that the ids grow with the dates. A vehicle's assignments start at least
    // 30 days apart, so no two entries compare equal and the result does not depend on the sort
    // algorithm.
    std::sort(assignments_.begin(), assignments_.end(), [](const AssignmentPlan &a, const AssignmentPlan &b) {
        return std::tie(a.start, a.vehicle) < std::tie(b.start, b.vehicle);
    });
}

// Most documents are valid for months ahead; every `every`-th subject has one
// due within the coming week (some today), a few have expired.
std::string Generator::document_date(int index, int every, int shift, int near_window, int far_low, int far_high)
{
    const int today = size_.days - 1;
    // A big fleet has no more deadlines a week than renewals spread over
    // the year give it.
    if (size_.vehicles > 50) {
        every *= 4;
    }
    // shift picks the subject in each group and must be below every. For licences (every 25, shift
    // 3, window 8) driver 3 is due in (0 + 3) % 8 = 3 days and driver 28 in (1 + 3) % 8 = 4. A
    // window of 8 spreads the dates over today and the next seven days.
    if (index % every == shift) {
        return day(today + (index / every + shift) % near_window);
    }
    // For the same licences this matches index 10, then 33, and so on: expired 3 to 40 days ago.
    if (index % 23 == (shift + 7) % 23) {
        return day(today - random_.range(3, 40));
    }
    return day(today + random_.range(far_low, far_high));
}

// Writes drivers in list order, so in an empty table driver i gets id i + 1, the id the vehicles
// and assignments refer to. Needs plan_assignments(), which sets the hiring and leaving days.
void Generator::write_drivers(SQLite::Database &db)
{
    Insert insert(db, "INSERT INTO drivers (full_name, phone, driver_license, license_category, license_expiry_date,"
                      " medical_certificate_expiry, employment_date, birth_date, address, notes, is_active,"
                      " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < size_.drivers; ++i) {
        const DriverPlan &driver = drivers_[static_cast<size_t>(i)];
        // The divisions shift the pattern after each full round of a list. Driver 50 gets surname
        // 50 % 47 = 3, first name (350 + 1) % 29 = 3 and patronymic (550 + 2) % 23 = 0.
        const std::string name = surnames[static_cast<size_t>(i) % surnames.size()] + " " +
                                 first_names[static_cast<size_t>(i * 7 + i / 29) % first_names.size()] + " " +
                                 patronymics[static_cast<size_t>(i * 11 + i / 23) % patronymics.size()];
        const int p[] = {draw(0, 99), draw(0, 999), draw(0, 99), draw(0, 99)};
        const std::string phone = format("+7 (9%02d) %03d-%02d-%02d", p[0], p[1], p[2], p[3]);
        const int l[] = {draw(10, 99), draw(10, 99), draw(0, 999999)};
        const std::string licence = format("%02d %02d %06d", l[0], l[1], l[2]);
        std::string address = random_.pick(towns);
        address += ", " + random_.pick(streets);
        const int a[] = {draw(1, 120), draw(1, 300)};
        address += format(", д. %d, кв. %d", a[0], a[1]);
        // Days stop at 28, so every month gives a valid date.
        const int b[] = {draw(1965, 2000), draw(1, 12), draw(1, 28)};
        const std::string birth = date_text(QDate(b[0], b[1], b[2]));
        const std::string licence_until = document_date(i, 25, 3, 8, 30, 3650);
        const std::string medical_until = document_date(i, 17, 5, 8, 9, 365);
        const std::string hired_stamp = stamp(driver.hired);
        const std::string changed_stamp = driver.left >= 0 ? stamp(driver.left) : hired_stamp;
        insert(name, phone, licence, i % 6 == 5 ? "C1E" : "C", licence_until, medical_until, day(driver.hired), birth,
               address, "", driver.left >= 0 ? 0 : 1, hired_stamp, changed_stamp);
    }
}

// Writes each vehicle with its driver at the end of the period and one odometer reading. The
// drivers' ids are used here, so run() writes the drivers first.
void Generator::write_vehicles(SQLite::Database &db)
{
    Insert reading(db, "INSERT INTO odometer_readings (vehicle_id, date, km, source, source_id,"
                       " created_at) VALUES (?, ?, ?, ?, ?, ?)");
    Insert insert(db, "INSERT INTO vehicles (license_plate, vin, brand, model, year, category, engine_type,"
                      " engine_volume, engine_power, max_weight, empty_weight, color, country, tachograph_date,"
                      " osago_date, inspection_date, platon_device_date, driver_id, current_mileage, notes,"
                      " is_active, created_at, updated_at)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < static_cast<int>(vehicles_.size()); ++i) {
        const VehiclePlan &v = vehicles_[static_cast<size_t>(i)];
        const std::string tachograph = document_date(i, 13, 9, 8, 9, 1095);
        const std::string osago = document_date(i, 10, 0, 8, 9, 365);
        const std::string inspection = document_date(i, 10, 5, 8, 9, 180);
        const std::string platon = document_date(i, 11, 4, 8, 9, 700);
        // The reading on the last day in the fleet. It goes into the vehicle row and into
        // odometer_readings, so the two agree.
        const qint64 mileage = v.odometer.at(static_cast<size_t>(v.last_day(size_.days)));
        const std::string created = stamp(v.arrival);
        const bool active = v.removal < 0;
        // A fuel card per vehicle: its statements import by the number.
        const std::string card = format("Топливная карта 7005 8300 %04d %04d", 1000 + i * 37 % 9000, 2000 + i);
        const std::string notes = v.arrival > 0 ? "Куплен " + day(v.arrival) + ". " + card : card;
        // Two calls, because an id and a NULL are different types to Insert and one expression
        // cannot yield either. A vehicle with a current driver has not been removed, so the first
        // call can write it as active outright.
        if (v.driver >= 0) {
            insert(v.plate, v.vin, v.model->brand, v.model->model, v.year, v.model->category, "Дизель",
                   v.model->engine_volume, v.model->engine_power, v.model->max_weight, v.model->empty_weight, v.colour,
                   v.model->country, tachograph, osago, inspection, platon, static_cast<qint64>(v.driver + 1), mileage,
                   notes, 1, created, created);
        } else {
            insert(v.plate, v.vin, v.model->brand, v.model->model, v.year, v.model->category, "Дизель",
                   v.model->engine_volume, v.model->engine_power, v.model->max_weight, v.model->empty_weight, v.colour,
                   v.model->country, tachograph, osago, inspection, platon, Null{}, mileage, notes, active ? 1 : 0,
                   created, active ? created : stamp(v.removal));
        }
        // Dated on the removal day for a removed vehicle. No source row is named: the source is
        // the vehicle itself.
        reading(static_cast<qint64>(i) + 1, day(v.last_day(size_.days)), mileage, "vehicle", Null{},
                stamp(v.last_day(size_.days)));
    }
}

void Generator::write_assignments(SQLite::Database &db)
{
    Insert insert(db, "INSERT INTO driver_vehicle_assignment (driver_id, vehicle_id, assignment_date,"
                      " unassignment_date, notes, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const AssignmentPlan &a : assignments_) {
        const qint64 driver_id = a.driver + 1;
        const qint64 vehicle_id = a.vehicle + 1;
        // An assignment starting on the arrival day is the vehicle's first, so it gets the
        // purchase note.
        const char *note =
            a.start == vehicles_[static_cast<size_t>(a.vehicle)].arrival ? "Закреплён при покупке" : "Передача ТС";
        const std::string created = stamp(a.start);
        if (a.end < 0) {
            insert(driver_id, vehicle_id, day(a.start), Null{}, note, created, created);
        } else {
            insert(driver_id, vehicle_id, day(a.start), day(a.end), note, created, stamp(a.end));
        }
    }
    summary_.assignments = insert.rows();
}

// Day by day, as a user would have entered it: ids grow with the dates.
void Generator::write_history(SQLite::Database &db)
{
    Insert income(db, "INSERT INTO incomes (date, income_type, vehicle_id, amount, description, created_at,"
                      " updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    Insert plain_income(db, "INSERT INTO incomes (date, income_type, amount, description, created_at, updated_at)"
                            " VALUES (?, ?, ?, ?, ?, ?)");
    Insert expense(db, "INSERT INTO expenses (date, category, vehicle_id, amount, description, created_at,"
                       " updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    Insert tax(db, "INSERT INTO taxes (date, tax_type, amount, description, created_at, updated_at)"
                   " VALUES (?, ?, ?, ?, ?, ?)");
    Insert infrastructure(db, "INSERT INTO infrastructure_expenses (date, category_id, amount, description,"
                              " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)");
    Insert maintenance(db, "INSERT INTO maintenance (date, vehicle_id, mileage, work_type, executor, work_cost,"
                           " parts_cost, notes, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert oil(db, "INSERT INTO oil_changes (date, vehicle_id, mileage, next_change_km, executor, notes, created_at,"
                   " updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Insert note(db, "INSERT INTO calendar_notes (date, note, created_at, updated_at) VALUES (?, ?, ?, ?)");
    Insert fuel(db, "INSERT INTO expenses (date, category, vehicle_id, amount, description, litres, odometer,"
                    " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert odometer_reading(db, "INSERT INTO odometer_readings (vehicle_id, date, km, source, source_id,"
                                " created_at) VALUES (?, ?, ?, ?, ?, ?)");

    // Walks through the period once and writes what the plans and the draws give for each day:
    // first vehicle by vehicle, then the office. Needs the vehicles' odometers and oil days as
    // well as cost_items_.
    double other_weight = 0;
    for (const ExpenseKind &kind : other_expenses()) {
        other_weight += kind.weight;
    }
    const auto pick_other = [&]() -> const ExpenseKind & {
        // Takes the weights off a random number until it falls below zero. Starting from 50, the
        // first weight leaves 10 and the second takes it below zero, so the second kind is chosen.
        // The return after the loop covers a remainder left by floating-point rounding.
        double r = random_.real(0, other_weight);
        for (const ExpenseKind &kind : other_expenses()) {
            if ((r -= kind.weight) < 0) {
                return kind;
            }
        }
        return other_expenses().back();
    };
    // Every draw below is its own statement: the order of function arguments
    // is not fixed by the language, and the rows must not depend on the compiler.
    const auto add_tax = [&](int d, const char *type, double amount, const std::string &text) {
        const std::string at = stamp(d);
        tax(day(d), type, money(amount), text, at, at);
    };
    const auto add_cost = [&](int d, const char *type, const std::string &name, double amount,
                              const std::string &text) {
        const std::string at = stamp(d);
        // at() throws std::out_of_range for a type and name missing from cost_items_, so a
        // vocabulary that does not match the program's categories stops the run.
        infrastructure(day(d), cost_items_.at({type, name}), money(amount), text, at, at);
    };
    // written is the day the note was entered and d the day it is for, which may lie past the
    // period.
    const auto add_note = [&](int written, int d, const std::string &text) {
        const std::string at = stamp(written);
        note(day(d), text, at, at);
    };

    // Kilometres since the last fill-up, per vehicle, and below it the distance at which the next
    // one falls due: 1200 at first, then drawn anew each time.
    std::vector<qint64> since_fill(vehicles_.size(), 0);
    std::vector<qint64> next_fill(vehicles_.size(), 1200);
    const size_t thirsty = 4;
    std::vector<qint64> next_service(vehicles_.size());
    std::vector<size_t> next_oil(vehicles_.size(), 0);
    for (size_t v = 0; v < vehicles_.size(); ++v) {
        // The next multiple of 30000 km above the reading on the arrival day: 95000 / 30000 is 3,
        // so the first service comes at 120000. Services due before the arrival are not made up.
        next_service[v] = (vehicles_[v].odometer.at(static_cast<size_t>(vehicles_[v].arrival)) / 30000 + 1) * 30000;
    }
    const std::vector<Staff> &staff = staff_for(size_.vehicles);
    const double office = size_.vehicles > 50 ? 3.0 : 1.0;

    int current_month = -1;
    for (int d = 0; d < size_.days; ++d) {
        const QDate date = qdate(d);
        // One transaction per calendar month, since a commit for every row would be far slower.
        // Days follow one another, so comparing the month number is enough. The last month is
        // committed after the loop.
        if (date.month() != current_month) {
            if (current_month >= 0) {
                db.exec("COMMIT");
            }
            db.exec("BEGIN");
            current_month = date.month();
        }
        const double rate = inflation(d);
        const std::string &today = day(d);

        for (size_t v = 0; v < vehicles_.size(); ++v) {
            const VehiclePlan &vehicle = vehicles_[v];
            if (d < vehicle.arrival || d > vehicle.last_day(size_.days)) {
                continue;
            }
            const qint64 vehicle_id = static_cast<qint64>(v) + 1;
            const int km = vehicle.km.at(static_cast<size_t>(d));
            // Stands before the check for an idle day: the monthly fee is charged whether or not
            // the vehicle drives.
            if (date.day() == 5) {
                const double amount = money(random_.real(1200, 1800) * rate);
                const std::string at = stamp(d);
                expense(today, "Навигация", vehicle_id, amount, "Абонентская плата ГЛОНАСС", at, at);
            }
            if (km == 0) {
                if (random_.chance(0.03)) {
                    const double amount = money(random_.range(80, 250) * 100 * rate);
                    const std::string at = stamp(d);
                    income(today, "Аренда ТС", vehicle_id, amount, "Аренда ТС с водителем", at, at);
                }
                // Trips, fuel, repairs, services and oil changes below belong to working days.
                continue;
            }
            const int trips = random_.chance(0.7) ? 2 : 1;
            for (int t = 0; t < trips; ++t) {
                std::string text = "Рейс " + random_.pick(routes);
                text += ", " + random_.pick(cargo);
                const double amount = money(random_.range(80, 240) * 100 * rate);
                const std::string at = stamp(d);
                income(today, "Наработка ТС", vehicle_id, amount, text, at, at);
            }
            // A fill-up once the tank has run some 900 to 1500 km, the odometer
            // written down: each vehicle burns its own 30 to 36 l/100 km, and
            // one of them a quarter more over the last 30 days.
            since_fill[v] += km;
            if (since_fill[v] >= next_fill[v]) {
                double per_100 = 30.0 + static_cast<double>(v % 7);
                // True for the last 30 days, days - 30 to days - 1. Vehicle 4 normally burns 34
                // l/100 km and then 42.5.
                if (v == thirsty && d > size_.days - 31) {
                    per_100 *= 1.25;
                }
                // Rounding before the division leaves litres with two decimals: 1000 km at 34
                // l/100 km is 34000, divided by 100 gives 340.00 litres.
                const double litres =
                    std::round(static_cast<double>(since_fill[v]) * per_100 * random_.real(0.96, 1.04)) / 100.0;
                const double price = 68.0 * rate * random_.real(0.97, 1.03);
                const std::string text = "АЗС " + random_.pick(stations);
                const std::string at = stamp(d);
                const qint64 odometer = vehicle.odometer.at(static_cast<size_t>(d));
                fuel(today, "Дизельное топливо", vehicle_id, money(litres * price), text, litres, odometer, at, at);
                // fuel.last_id() is read before this insert runs, so the reading points to the
                // fuel row just written. The service, repair and oil readings below depend on the
                // same order.
                odometer_reading(vehicle_id, today, odometer, "fuel", fuel.last_id(), at);
                since_fill[v] = 0;
                next_fill[v] = random_.range(900, 1500);
            }
            // Two independent chances give none, one or two further expenses, one on average.
            for (double p : {0.6, 0.4}) {
                if (random_.chance(p)) {
                    const ExpenseKind &kind = pick_other();
                    const double amount = money(random_.real(kind.low, kind.high) * rate);
                    const std::string &text = random_.pick(kind.descriptions);
                    const std::string at = stamp(d);
                    expense(today, kind.category, vehicle_id, amount, text, at, at);
                }
            }
            const qint64 reading = vehicle.odometer.at(static_cast<size_t>(d));
            if (reading >= next_service[v]) {
                // Every second multiple is the big service: 60000 / 30000 is even, 90000 / 30000
                // is odd.
                const bool big = (next_service[v] / 30000) % 2 == 0;
                const std::string &executor = random_.pick(executors);
                const double work = money((big ? 18000 : 9000) * rate * random_.real(0.9, 1.2));
                const double parts = money((big ? 32000 : 14000) * rate * random_.real(0.8, 1.3));
                const std::string at = stamp(d);
                maintenance(today, vehicle_id, reading, big ? "ТО-2" : "ТО-1", executor, work, parts,
                            format("Плановое обслуживание на %lld км", static_cast<long long>(reading)), at, at);
                odometer_reading(vehicle_id, today, reading, "maintenance", maintenance.last_id(), at);
                // One step is enough, as a day adds far less than 30000 km.
                next_service[v] += 30000;
            }
            if (random_.chance(1.0 / 70)) {
                const std::string &work_type = random_.pick(repairs);
                const std::string &executor = random_.pick(executors);
                const double work = money(random_.real(1500, 25000) * rate);
                const double parts = random_.chance(0.2) ? 0.0 : money(random_.real(2000, 60000) * rate);
                const std::string at = stamp(d);
                maintenance(today, vehicle_id, reading, work_type, executor, work, parts, "", at, at);
                odometer_reading(vehicle_id, today, reading, "maintenance", maintenance.last_id(), at);
            }
            // The size check comes first, because a vehicle may have no oil change planned or none
            // left.
            if (next_oil[v] < vehicle.oil_days.size() && vehicle.oil_days[next_oil[v]] == d) {
                const std::string &executor = random_.pick(executors);
                const std::string at = stamp(d);
                // The fourth value is the distance to the next change, not the odometer reading at
                // which it is due.
                oil(today, vehicle_id, reading, vehicle.interval, executor,
                    vehicle.interval == 38000 ? "Масло 10W-40, фильтры масляный и топливный" : "Масло 15W-40, фильтр",
                    at, at);
                odometer_reading(vehicle_id, today, reading, "oil_change", oil.last_id(), at);
                ++next_oil[v];
            }
        }

        // The office: taxes, staff, premises, other income, notes.
        const int month = date.month();
        // Previous month, counted from 0: January gives (1 + 10) % 12 = 11, December, and March
        // gives 1, February.
        const std::string last_month = month_names[(month + 10) % 12];
        // Taxes grow with the full planned fleet, including vehicles that have not arrived yet or
        // are already removed.
        const double fleet = size_.vehicles * rate;
        if (date.day() == 28) {
            add_tax(d, "НДС", fleet * random_.real(25000, 40000), "НДС за " + last_month);
            add_tax(d, "Налог на прибыль", fleet * random_.real(5000, 9000), "Авансовый платёж");
            // January, April, July and October, the months after a quarter ends.
            if (month % 3 == 1) {
                add_tax(d, "Транспортный налог", fleet * random_.real(3000, 4000), "Авансовый платёж за квартал");
                add_tax(d, "Налог на имущество", fleet * random_.real(5000, 7000), "Авансовый платёж за квартал");
                add_tax(d, "Земельный налог", 18000 * rate, "");
            }
            if (month == 12) {
                add_tax(d, "Прочие налоги", random_.real(5000, 40000) * rate, "Госпошлина");
            }
        }
        if (date.day() == 5) {
            for (const Staff &person : staff) {
                add_cost(d, "salary", person.position, person.salary * rate * random_.real(0.97, 1.05),
                         "Зарплата за " + last_month);
            }
        }
        if (date.day() == 10) {
            // Outside November to March the gas bill is 0, and the amount check below leaves the
            // row out.
            const bool winter = month >= 11 || month <= 3;
            const std::pair<const char *, double> bills[] = {
                {"Электроэнергия", 18000},      {"Вода", 4000},
                {"Интернет и связь", 3500},     {"Охрана", 25000},
                {"Коммунальные платежи", 9000}, {"Газ", winter ? 16000 : 0}};
            for (const auto &[name, amount] : bills) {
                if (amount > 0) {
                    add_cost(d, "building", name, amount * rate * office * random_.real(0.85, 1.2),
                             "Счёт за " + last_month);
                }
            }
        }
        if (date.dayOfWeek() == 1) {
            add_cost(d, "building", "Вывоз мусора", random_.real(3500, 6000) * rate, "Контейнер 8 м³");
            if (month == 12 || month <= 2) {
                add_cost(d, "building", "Уборка снега", random_.real(4000, 9000) * rate, "Уборка территории стоянки");
            }
            const int purchases = random_.range(1, size_.vehicles > 50 ? 4 : 2);
            for (int p = 0; p < purchases; ++p) {
                const std::string &item = random_.pick(purchase_items);
                add_cost(d, "purchase", item, random_.real(500, 15000) * rate, "Для мастерской");
            }
        }
        // The day is tested first, so the chance is drawn only on the 15th.
        if (date.day() == 15 && random_.chance(0.6)) {
            const double amount = money(random_.real(5000, 60000) * rate);
            const char *text = random_.chance(0.5) ? "Сдача металлолома" : "Возврат страховой премии";
            const std::string at = stamp(d);
            plain_income(today, "Прочие доходы", amount, text, at, at);
        }
        if (date.day() == 1) {
            add_note(d, d, "Сверить путевые листы за прошлый месяц");
        }
        if (date.day() == 20) {
            add_note(d, d + 5, "Подготовить платёжки по налогам");
        }
        if (date.dayOfWeek() == 5 && random_.chance(0.3)) {
            add_note(d, d, "Собрание водителей в 17:00");
        }
    }
    db.exec("COMMIT");

    // A few notes for the days ahead, as the calendar would hold.
    db.exec("BEGIN");
    const int today = size_.days - 1;
    add_note(today, today + 1, "Забрать полис ОСАГО " + vehicles_.front().plate);
    // Takes the sixth vehicle, or the last one in a smaller fleet. The fleet must hold at least
    // one.
    add_note(today, today + 3, "Техосмотр " + vehicles_.at(std::min<size_t>(5, vehicles_.size() - 1)).plate);
    add_note(today, today + 6, "Медкомиссия водителей");
    db.exec("COMMIT");

    // Incomes and expenses are each written through two statements, with and without a vehicle or
    // with and without fuel figures, so both counts are added.
    summary_.incomes = income.rows() + plain_income.rows();
    summary_.expenses = expense.rows() + fuel.rows();
    summary_.taxes = tax.rows();
    summary_.infrastructure = infrastructure.rows();
    summary_.maintenance = maintenance.rows();
    summary_.oil_changes = oil.rows();
    summary_.notes = note.rows();
}

void Generator::write_equipment_and_company(SQLite::Database &db)
{
    Insert insert(db, "INSERT INTO equipment (item_name, vehicle_id, status, priority, price, notes, created_at,"
                      " updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    const int count = size_.vehicles / 3 + 8;
    // Listed twice, the first status is drawn half the time.
    const char *statuses[] = {"Требуется", "Требуется", "В процессе", "Закуплено"};
    for (int i = 0; i < count; ++i) {
        // Entered within the last 240 days, or within the whole period if that is shorter.
        const int created = size_.days - 1 - random_.range(0, std::min(size_.days - 1, 240));
        const std::string at = stamp(created);
        const std::string &item = random_.pick(equipment_items);
        const double price = money(random_.real(500, 60000));
        const char *status = statuses[random_.range(0, 3)];
        const int priority = random_.range(1, 3);
        if (random_.chance(0.6)) {
            const qint64 vehicle_id = random_.range(1, size_.vehicles);
            insert(item, vehicle_id, status, priority, price, "", at, at);
        } else {
            insert(item, Null{}, status, priority, price, "На склад", at, at);
        }
    }
    summary_.equipment = insert.rows();

    Insert company(db, "INSERT INTO company_info (full_name, short_name, legal_address, actual_address,"
                       " postal_address, ogrn, inn, kpp, okato, okved, bank_account, director, chief_accountant,"
                       " phone, email, website) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const std::string address = "142100, Московская обл., г. Подольск, ул. Заводская, д. 12";
    company("Общество с ограниченной ответственностью «Северный тракт»", "ООО «Северный тракт»", address, address,
            address, "1155074001234", "5036151234", "503601001", "46460000000", "49.41",
            "р/с 40702810400000012345 в ПАО Сбербанк, БИК 044525225", "Орлов Виктор Петрович",
            "Соколова Ирина Андреевна", "+7 (495) 123-45-67", "info@severtrakt.ru", "severtrakt.ru");
}

// The planning must come before the writing, vehicles before assignments. write_history() stands
// outside the transactions here because it opens its own, and SQLite does not nest BEGIN.
Summary Generator::run(SQLite::Database &db)
{
    QElapsedTimer timer;
    timer.start();

    // The default rows of the schema supply these ids; the generator adds no categories itself.
    SQLite::Statement items(db, "SELECT id, category_type, name FROM infrastructure_categories");
    while (items.executeStep()) {
        cost_items_[{items.getColumn(1).getString(), items.getColumn(2).getString()}] = items.getColumn(0).getInt64();
    }

    plan_vehicles();
    plan_assignments();

    db.exec("BEGIN");
    write_drivers(db);
    write_vehicles(db);
    write_assignments(db);
    db.exec("COMMIT");

    write_history(db);

    db.exec("BEGIN");
    write_equipment_and_company(db);
    db.exec("COMMIT");

    summary_.seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    return summary_;
}

} // namespace

// Gives the vehicles, drivers and days of a named size, or nothing for an unknown name. There must
// be more drivers than vehicles for anyone to be on reserve or leave. A new size also belongs in
// size_names().
std::optional<DataSize> data_size(const QString &name)
{
    if (name == QLatin1String("typical")) {
        return DataSize{name, 20, 30, 365};
    }
    if (name == QLatin1String("large")) {
        return DataSize{name, 150, 200, 3652};
    }
    // Three times "large": how each figure grows with the fleet.
    if (name == QLatin1String("huge")) {
        return DataSize{name, 450, 600, 3652};
    }
    return std::nullopt;
}

QStringList size_names()
{
    return {QStringLiteral("typical"), QStringLiteral("large"), QStringLiteral("huge")};
}

// Creates the database in the folder and fills it up to last_day.
Summary generate(const QString &folder, const DataSize &size, const QDate &last_day)
{
    // Tested before the store is opened, so generated rows are not mixed into existing data.
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("trelvix_data.db")))) {
        throw std::runtime_error("a database already exists in " + folder.toStdString());
    }
    // The program's own schema, default rows and settings.
    DatabaseManager store(folder);
    SQLite::Database db = store.get_connection();
    // Only for the bulk load: a crash here leaves a half-written folder that
    // ensure() throws away anyway.
    db.exec("PRAGMA synchronous = OFF");
    db.exec("PRAGMA journal_mode = MEMORY");
    // A negative value is in KiB: 262144 KiB are 256 MiB of page cache for this connection.
    db.exec("PRAGMA cache_size = -262144");
    Generator generator(size, last_day);
    return generator.run(db);
}

QString size_folder(const QString &root, const QString &size)
{
    return QDir(root).filePath(size);
}

QString ensure(const QString &folder, const QString &size)
{
    // Checked before anything is deleted, so a mistyped size name costs no data.
    const std::optional<DataSize> data = data_size(size);
    if (!data) {
        throw std::invalid_argument("unknown data size: " + size.toStdString());
    }
    // An existing database is returned as it is. Its size is not compared, and its last day
    // remains that of the day it was generated, which last_day() can tell.
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("trelvix_data.db")))) {
        return folder;
    }
    // Written aside and renamed at the end, so an interrupted run never
    // leaves a half-filled database that looks complete.
    const QString partial = QDir::cleanPath(folder) + QStringLiteral(".partial");
    // The first call clears what an interrupted run left; the second makes room, because the
    // rename needs the target name to be free.
    QDir(partial).removeRecursively();
    QDir(folder).removeRecursively();
    std::fprintf(stderr, "Generating the \"%s\" data in %s ...\n", qPrintable(size), qPrintable(folder));
    const Summary summary = generate(partial, *data, Clock::today());
    if (!QDir().rename(partial, folder)) {
        throw std::runtime_error("cannot rename " + partial.toStdString() + " to " + folder.toStdString());
    }
    // Qt's formatting: printf's "%f" would follow the C library's locale.
    std::fprintf(stderr, "  %lld money rows (%lld incomes, %lld expenses) in %s s\n",
                 static_cast<long long>(summary.money_rows()), static_cast<long long>(summary.incomes),
                 static_cast<long long>(summary.expenses), qPrintable(QString::number(summary.seconds, 'f', 1)));
    return folder;
}

// The latest income date stands for the end of the data. With no incomes MAX yields NULL and the
// result is an invalid QDate. The read-only mode makes a missing file throw instead of creating an
// empty one.
QDate last_day(const QString &folder)
{
    const std::string path = QDir(folder).filePath(QStringLiteral("trelvix_data.db")).toStdString();
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    const std::string last = db.execAndGet("SELECT MAX(date) FROM incomes").getString();
    return QDate::fromString(QString::fromStdString(last), Qt::ISODate);
}

void copy_database(const QString &from, const QString &to)
{
    const QString name = QStringLiteral("trelvix_data.db");
    // QFile::copy does not overwrite, so a database already in the target folder also ends in the
    // exception. An existing target folder is fine for mkpath.
    if (!QDir().mkpath(to) || !QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name))) {
        throw std::runtime_error("cannot copy the database of " + from.toStdString() + " into " + to.toStdString());
    }
}

} // namespace demo_data
