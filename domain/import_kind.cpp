/*
 * Describes, as one constant table, what can be imported: for each kind its target table, its
 * headings, and its fields with their types and the column titles a file may use for them. Small
 * helpers build the fields that several kinds share, and build() puts the rows together once, on
 * the first call of all(). info() and is_import_table() read that table, while title_key() reduces
 * a title to a form in which different spellings compare equal. The order of the rows matters,
 * because info() finds a kind by its position.
 */
#include "domain/import_kind.h"

#include "domain/document_kind.h"
#include "domain/fixed_texts.h"

#include <algorithm>

namespace import_kinds {

namespace {

QStringList titles(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts) {
        // The literals are narrow strings holding Cyrillic, so they are read explicitly as UTF-8;
        // the order given is kept.
        list.append(QString::fromUtf8(text));
    }
    return list;
}

// The common builder behind the other helpers except document_field, whose column and title are
// already QString. `title` is the field's own name, `header_titles` the column headings accepted
// from a file; the two are independent, so a title meant to be recognised has to be in the list as
// well.
ImportField field(const char *column, const char *title, ImportFieldType type, bool required,
                  std::initializer_list<const char *> header_titles)
{
    return {QString::fromUtf8(column), QString::fromUtf8(title), type, required, titles(header_titles)};
}

// A day that has been: never read into the future.
ImportField past_date_field(const char *column, const char *title, std::initializer_list<const char *> header_titles)
{
    ImportField date = field(column, title, ImportFieldType::date, false, header_titles);
    // Set afterwards because field() has no parameter for it. Used for the dates of birth and
    // employment; expiry dates go through document_field without it, since they often lie ahead.
    date.date_sense = import_values::DateSense::not_future;
    return date;
}

// The expiry date of a kind of document, under the register's own title;
// the file's usual titles besides.
ImportField document_field(DocumentKind kind, std::initializer_list<const char *> header_titles)
{
    // Column and title come from the document table, so renaming them there renames the import
    // field too. Only the accepted headings are given here, and they do not follow such a change.
    const DocumentKindInfo &info = document_kind_info(kind);
    return {info.column, info.column_title, ImportFieldType::date, false, titles(header_titles)};
}

// The obligatory "date" column of the dated records. The title varies with the kind, as taxes call
// it "Дата уплаты", and so do the headings.
ImportField date_field(const char *title, std::initializer_list<const char *> header_titles)
{
    return field("date", title, ImportFieldType::date, true, header_titles);
}

// For kinds where a row must have a sum. The fuel statement spells out its own "amount" field
// instead, because there the sum is optional and the usual headings differ.
ImportField amount_field()
{
    return field("amount", "Сумма", ImportFieldType::money, true,
                 {"Сумма", "Сумма, руб.", "Сумма (руб.)", "Сумма, ₽", "Сумма (₽)", "Итого", "Amount"});
}

// Optional for incomes and expenses, which may belong to no vehicle, and required for maintenance.
// The fuel statement has its own variant, which also accepts the headings of a card number.
ImportField vehicle_field(bool required)
{
    return field("vehicle_id", "ТС", ImportFieldType::vehicle, required,
                 {"ТС", "Госномер", "Гос. номер", "Гос номер", "Номер ТС", "Автомобиль", "Машина", "Транспорт"});
}

// The defaults suit tables with a "description" column; maintenance, vehicles and drivers pass
// "notes" and "Примечания" instead. The field's own title goes ahead of the shared headings.
ImportField description_field(const char *column = "description", const char *title = "Описание")
{
    return field(column, title, ImportFieldType::text, false,
                 {title, "Описание", "Комментарий", "Назначение платежа", "Примечание", "Примечания"});
}

// The rows must stand in the order of the ImportKind values, counted from 0: incomes first,
// vehicles at 5, fuel at 7. A row put in the middle without the same change in the enum would make
// info() return the wrong kind. Two rows, expenses and fuel, write to the "expenses" table, so a
// table name alone does not identify a kind. Fuel has no category field; its row carries the fixed
// diesel category instead, taken from fixed_texts so that it matches the text compared elsewhere.
QVector<ImportKindInfo> build()
{
    return {
        {ImportKind::incomes,
         QStringLiteral("Доходы"),
         QStringLiteral("incomes"),
         QStringLiteral("ДОХОДЫ"),
         {date_field("Дата", {"Дата", "Дата операции", "Дата платежа", "Дата поступления", "Date"}),
          field("income_type", "Тип дохода", ImportFieldType::text, true,
                {"Тип дохода", "Вид дохода", "Тип", "Вид", "Категория"}),
          vehicle_field(false), amount_field(), description_field()},
         titles({"date", "amount", "vehicle_id", "income_type", "description"})},
        {ImportKind::expenses,
         QStringLiteral("Расходы"),
         QStringLiteral("expenses"),
         QStringLiteral("РАСХОДЫ"),
         {date_field("Дата", {"Дата", "Дата операции", "Дата платежа", "Date"}),
          field("category", "Категория", ImportFieldType::text, true,
                {"Категория", "Категория расхода", "Вид расхода", "Статья расхода", "Статья", "Тип", "Вид",
                 "Статья расходов"}),
          vehicle_field(false), amount_field(), description_field(),
          // The export's own columns of a fill-up.
          field("litres", "Литры", ImportFieldType::litres, false, {"Литры"}),
          field("odometer", "Пробег по одометру", ImportFieldType::mileage, false, {"Пробег по одометру"})},
         titles({"date", "amount", "vehicle_id", "category", "description"})},
        {ImportKind::taxes,
         QStringLiteral("Налоги"),
         QStringLiteral("taxes"),
         QStringLiteral("НАЛОГИ"),
         {date_field("Дата уплаты", {"Дата уплаты", "Дата", "Дата платежа", "Date"}),
          field("tax_type", "Вид налога", ImportFieldType::text, true,
                {"Вид налога", "Налог", "Тип налога", "Вид", "Тип", "Категория"}),
          amount_field(), description_field()},
         titles({"date", "amount", "tax_type", "description"})},
        {ImportKind::infrastructure,
         QStringLiteral("Расходы на инфраструктуру"),
         QStringLiteral("infrastructure_expenses"),
         QStringLiteral("РАСХОДЫ НА ИНФРАСТРУКТУРУ"),
         {date_field("Дата", {"Дата", "Дата операции", "Дата платежа", "Date"}),
          field("", "Вид затрат", ImportFieldType::cost_kind, false, {"Вид затрат", "Вид", "Тип"}),
          field("category_id", "Статья расходов", ImportFieldType::cost_item, true,
                {"Статья расходов", "Статья", "Категория"}),
          amount_field(), description_field()},
         titles({"date", "amount", "category_id", "description"})},
        {ImportKind::maintenance,
         QStringLiteral("Техобслуживание"),
         QStringLiteral("maintenance"),
         QStringLiteral("ТЕХОБСЛУЖИВАНИЕ"),
         {date_field("Дата", {"Дата", "Дата работ", "Date"}), vehicle_field(true),
          field("mileage", "Пробег", ImportFieldType::mileage, false, {"Пробег", "Пробег, км"}),
          field("work_type", "Вид работ", ImportFieldType::text, true, {"Вид работ", "Работы", "Работа", "Вид"}),
          field("executor", "Исполнитель", ImportFieldType::text, false, {"Исполнитель", "Сервис"}),
          field("work_cost", "Стоимость работ", ImportFieldType::service_cost, false, {"Стоимость работ"}),
          field("parts_cost", "Стоимость запчастей", ImportFieldType::service_cost, false, {"Стоимость запчастей"}),
          description_field("notes", "Примечания")},
         titles({"date", "vehicle_id", "work_type", "mileage", "work_cost", "parts_cost", "notes"})},
        {ImportKind::vehicles,
         QStringLiteral("ТС"),
         QStringLiteral("vehicles"),
         QStringLiteral("ТРАНСПОРТНЫЕ СРЕДСТВА"),
         {field("license_plate", "Госномер", ImportFieldType::plate, true,
                {"Госномер", "Гос. номер", "Гос номер", "Номер", "Номер ТС", "ТС"}),
          field("vin", "VIN", ImportFieldType::vin, false, {"VIN", "ВИН"}),
          field("brand", "Марка", ImportFieldType::text, true, {"Марка"}),
          field("model", "Модель", ImportFieldType::text, true, {"Модель"}),
          field("year", "Год", ImportFieldType::year, false, {"Год", "Год выпуска"}),
          field("category", "Категория", ImportFieldType::text, false, {"Категория"}),
          field("current_mileage", "Пробег", ImportFieldType::mileage, false, {"Пробег", "Пробег, км"}),
          document_field(DocumentKind::osago, {"ОСАГО до", "ОСАГО"}),
          document_field(DocumentKind::inspection, {"Техосмотр до", "Техосмотр"}),
          document_field(DocumentKind::platon, {"Платон до", "Платон"}),
          document_field(DocumentKind::tachograph, {"Калибровка", "Тахограф"}),
          field("color", "Цвет", ImportFieldType::text, false, {"Цвет"}), description_field("notes", "Примечания")},
         titles({"license_plate"})},
        {ImportKind::drivers,
         QStringLiteral("Водители"),
         QStringLiteral("drivers"),
         QStringLiteral("ВОДИТЕЛИ"),
         {field("full_name", "ФИО", ImportFieldType::text, true, {"ФИО", "Водитель", "Ф.И.О."}),
          field("phone", "Телефон", ImportFieldType::phone, false, {"Телефон", "Тел."}),
          field("driver_license", "ВУ", ImportFieldType::text, false, {"ВУ", "Водительское удостоверение"}),
          field("license_category", "Категория", ImportFieldType::text, false, {"Категория", "Категории"}),
          document_field(DocumentKind::driver_license, {"Срок ВУ", "ВУ до"}),
          document_field(DocumentKind::medical_certificate, {"Медсправка", "Медсправка до"}),
          past_date_field("employment_date", "Дата приема", {"Дата приема", "Дата приёма"}),
          past_date_field("birth_date", "Дата рождения", {"Дата рождения"}),
          field("address", "Адрес", ImportFieldType::text, false, {"Адрес"}), description_field("notes", "Примечания")},
         titles({"full_name", "driver_license"})},
        // The titles of the statements Russian fuel cards send; a card number
        // finds the vehicle whose notes name it.
        {ImportKind::fuel,
         QStringLiteral("Заправки"),
         QStringLiteral("expenses"),
         QStringLiteral("ЗАПРАВКИ"),
         {date_field("Дата", {"Дата операции", "Дата", "Дата заправки", "Дата и время", "Date"}),
          field("vehicle_id", "ТС или карта", ImportFieldType::vehicle, true,
                {"ТС", "Госномер", "Гос. номер", "Гос номер", "Номер ТС", "Автомобиль", "Номер карты", "Карта",
                 "Топливная карта"}),
          field("litres", "Литры", ImportFieldType::litres, true,
                {"Литры", "Объем", "Объём", "Кол-во, л", "Количество, л", "Количество", "Кол-во", "Литров"}),
          field("", "Цена за литр", ImportFieldType::unit_price, false,
                {"Цена", "Цена за литр", "Цена, руб.", "Цена за л", "Цена, руб./л"}),
          field("amount", "Сумма", ImportFieldType::money, false,
                {"Сумма", "Сумма, руб.", "Сумма (руб.)", "Стоимость", "Сумма со скидкой", "Итого"}),
          field("description", "АЗС", ImportFieldType::text, false,
                {"АЗС", "Адрес АЗС", "Станция", "Место заправки", "Описание"})},
         titles({"date", "amount", "vehicle_id", "category", "description"}),
         {{QStringLiteral("category"), fixed_texts::diesel_fuel()}}},
    };
}

} // namespace

const QVector<ImportKindInfo> &all()
{
    // Built once, on the first call, and kept until the program ends, so references from here and
    // from info() may be held. Initialising a local static is thread-safe in C++.
    static const QVector<ImportKindInfo> kinds = build();
    return kinds;
}

const ImportKindInfo &info(ImportKind kind)
{
    // The enum value is used directly as the index, with no search: ImportKind::taxes has to be 2,
    // the third row. at() checks the range only by an assertion, so a kind without a row must not
    // be passed.
    return all().at(static_cast<int>(kind));
}

bool is_import_table(const QString &table)
{
    // Compares the table's name exactly, with case, and not the displayed title: "expenses" is
    // found, "Расходы" is not. "drivers" counts as well as the money tables.
    return std::any_of(all().cbegin(), all().cend(),
                       [&table](const ImportKindInfo &kind) { return kind.table == table; });
}

// The key serves comparison only, never display. "Гос. номер" and "Госномер" both become
// "госномер"; "Сумма, руб." and "Сумма (руб.)" both become "суммаруб". Both sides of a comparison
// have to pass through here. A title without a letter or digit gives an empty key.
QString title_key(const QString &title)
{
    QString key;
    for (const QChar c : title.toLower()) {
        // Lowering the case first has already turned "Ё" into "ё", so this one test covers both.
        // It is written as "е", which makes "Объём" equal to "Объем" and "Дата приёма" to "Дата
        // приема".
        if (c == QChar(0x0451)) {
            key.append(QChar(0x0435));
        } else if (c.isLetterOrNumber()) {
            // Spaces, points, commas, brackets, hyphens and the rouble sign match neither branch
            // and drop out, so "Сумма, ₽" gives the same key as "Сумма". Digits stay.
            key.append(c);
        }
    }
    return key;
}

} // namespace import_kinds
