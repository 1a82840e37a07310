/*
 * Sends awkward text through the real store and checks that it comes back unchanged and matches
 * only what it should. The first tests write each text into vehicles, incomes, equipment, notes
 * and settings, read it back by id, date or filter, and then look at the table and the database
 * file. The wildcard tests fill the store with near-identical names and query it with LIKE
 * characters. Together they fix one rule: the equipment category is a LIKE prefix, while the other
 * filters tested here compare the whole text exactly.
 */
#include "tests/support/store_fixture.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// Builds text from code points, so rare characters need not stand in the source. A point above
// U+FFFF becomes two QChars, so the result can be longer than the list.
QString from_ucs4(std::initializer_list<char32_t> code_points)
{
    QString text;
    for (const char32_t point : code_points) {
        // The length of 1 is needed: without it fromUcs4 reads on to a terminating zero, which a
        // single variable does not have.
        text += QString::fromUcs4(&point, 1);
    }
    return text;
}

// The name labels the failing case in the test output, where the value itself may be unreadable or
// huge.
struct Text
{
    const char *name;
    QString value;
};

// Everything a user or a pasted document may put into a text field.
std::vector<Text> hostile_texts()
{
    QString million;
    million.reserve(1 << 20);
    // Each round adds 9 UTF-16 units, the emoji taking two of them. The loop therefore ends at
    // 1,048,581 units, five past the reserved 1,048,576, and no character is cut in half.
    while (million.size() < (1 << 20)) {
        million += QStringLiteral("Ж😀a'%_;\n");
    }
    return {
        {"quotes", QStringLiteral("O'Brien \"Большой\" `x` ''")},
        {"SQL", QStringLiteral("x'); DROP TABLE vehicles; --")},
        {"semicolons and comments", QStringLiteral("a;b;/* c */ -- d")},
        {"LIKE wildcards", QStringLiteral("100% _скидка_ %_")},
        {"backslashes and escapes", QStringLiteral("C:\\путь\\n \\x00 \\' \\%")},
        {"outer white space, tabs, line breaks", QStringLiteral("  a\tb\r\nc\n  ")},
        {"one character from each used plane",
         // Planes 0, 1, 2, 3, 14, 15 and 16.
         from_ucs4({U'Ж', U'\U0001D11E', U'\U0001F600', U'\U00020BB7', U'\U00030000', U'\U000E0041', U'\U000E0100',
                    U'\U000F0000', U'\U0010FFFD'})},
        {"combining marks", QStringLiteral("е\u0301ж\u0308 A\u030A Z\u0336\u0335")},
        {"right-to-left", QStringLiteral("שלום עולם مرحبا 123")},
        {"emoji joined by ZWJ, flags, skin tones",
         QStringLiteral("👨‍👩‍👧‍👦 🏳️‍🌈 🇷🇺 👍🏽")},
        {"direction and zero-width controls", QStringLiteral("a\u200Fb\u202Ec\u200Bd\uFEFF")},
        {"empty", QStringLiteral("")},
        {"one megabyte", million},
    };
}

// Compares one stored column with the text that was given, in three steps from type to length to
// content.
void expect_same(const QVariant &stored, const QString &expected, const char *column)
{
    // Checked before the conversion, because toString would turn a null or a number into text; a
    // null would then pass as the empty case.
    EXPECT_EQ(stored.userType(), QMetaType::QString) << column;
    const QString text = stored.toString();
    EXPECT_EQ(text.size(), expected.size()) << column;
    // EXPECT_TRUE on the comparison keeps a failure from printing both texts, one of which has
    // over a million characters.
    EXPECT_TRUE(text == expected) << column << ": differs from the text given";
}

using BadInputTest = StoreFixture;

TEST_F(BadInputTest, HostileTextsAreStoredAndReadBackExactly)
{
    const std::vector<Text> texts = hostile_texts();
    for (size_t i = 0; i < texts.size(); ++i) {
        const Text &t = texts.at(i);
        SCOPED_TRACE(t.name);
        // Each text gets its own day, 2024-01-01 for the first and 2024-01-13 for the last, so the
        // queries by date below find one row. The two-digit padding keeps the ISO form.
        const QString date = QStringLiteral("2024-01-%1").arg(i + 1, 2, 10, QLatin1Char('0'));

        // A plate must be unique; the case number keeps it so.
        const QString plate = QString::number(i) + t.value;
        const qint64 vehicle_id = db->add_vehicle({{QStringLiteral("license_plate"), plate},
                                                   {QStringLiteral("brand"), t.value},
                                                   {QStringLiteral("model"), t.value},
                                                   {QStringLiteral("notes"), t.value}});
        // If the vehicle is missing, an empty record makes the comparisons below fail with a
        // message instead of reading an empty optional.
        const Record vehicle = db->get_vehicle_by_id(vehicle_id).value_or(Record());
        expect_same(vehicle.value(QStringLiteral("license_plate")), plate, "license_plate");
        expect_same(vehicle.value(QStringLiteral("brand")), t.value, "brand");
        expect_same(vehicle.value(QStringLiteral("notes")), t.value, "notes");

        db->add_income({{QStringLiteral("date"), date},
                        {QStringLiteral("income_type"), t.value},
                        {QStringLiteral("vehicle_id"), vehicle_id},
                        {QStringLiteral("amount"), 1.0},
                        {QStringLiteral("description"), t.value}});
        // The kind is also a filter value: it finds exactly its own row.
        const RecordList incomes =
            db->get_incomes(date, date, std::nullopt, t.value.isEmpty() ? std::nullopt : OptionalText(t.value));
        // For the empty text the filter is left out, and the date alone picks the row. For the
        // others date and kind must both match. The ASSERT also protects the calls to first()
        // below.
        ASSERT_EQ(incomes.size(), 1);
        expect_same(incomes.first().value(QStringLiteral("income_type")), t.value, "income_type");
        expect_same(incomes.first().value(QStringLiteral("description")), t.value, "description");
        // The income was saved with only the vehicle's id, so this plate comes from the vehicle's
        // own row.
        expect_same(incomes.first().value(QStringLiteral("license_plate")), plate, "joined license_plate");

        db->add_equipment({{QStringLiteral("item_name"), t.value},
                           {QStringLiteral("vehicle_id"), vehicle_id},
                           {QStringLiteral("notes"), t.value}});
        // The vehicle was added in this round, so no earlier item can belong to it.
        const RecordList items = db->get_equipment(std::nullopt, vehicle_id);
        ASSERT_EQ(items.size(), 1);
        expect_same(items.first().value(QStringLiteral("item_name")), t.value, "item_name");
        expect_same(items.first().value(QStringLiteral("notes")), t.value, "equipment notes");

        db->add_calendar_note(date, t.value);
        const RecordList notes = db->get_calendar_notes(date);
        ASSERT_EQ(notes.size(), 1);
        expect_same(notes.first().value(QStringLiteral("note")), t.value, "note");

        db->set_setting(QStringLiteral("text_%1").arg(i), t.value);
        // The key holds only the number, never the text. The empty text must come back as a set
        // value, which is not the same as a setting that was never saved.
        EXPECT_TRUE(db->get_setting(QStringLiteral("text_%1").arg(i)) == OptionalText(t.value));
    }
    // Nothing was taken as SQL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vehicles")).toLongLong(),
              static_cast<qlonglong>(texts.size()));
    // SQLite answers with the single word ok when it finds the file's structure sound.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(BadInputTest, EmbeddedNulCharacterRoundTripsThroughTheStore)
{
    // QString and SQLite text both carry a length, so a NUL inside a text is
    // kept: the store binds and reads texts with their byte counts.
    const QString text = QStringLiteral("до") + QChar(0) + QStringLiteral("после");
    // Two letters, the NUL and five letters. This makes sure the NUL is really inside the text
    // before anything is stored.
    ASSERT_EQ(text.size(), 8);
    const qint64 id = db->add_vehicle({{QStringLiteral("license_plate"), text},
                                       {QStringLiteral("brand"), text},
                                       {QStringLiteral("model"), QStringLiteral("5490")}});
    // Reads the column that was written with the NUL; a store that stopped at it would give back
    // only the first two letters.
    EXPECT_TRUE(db->get_vehicle_by_id(id)->value(QStringLiteral("brand")).toString() == text);
    db->add_calendar_note(QStringLiteral("2024-03-15"), text);
    EXPECT_TRUE(db->get_calendar_notes(QStringLiteral("2024-03-15")).first().value(QStringLiteral("note")).toString() ==
                text);
    // The text before the NUL is a different plate.
    EXPECT_NO_THROW(db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("до")},
                                     {QStringLiteral("brand"), text},
                                     {QStringLiteral("model"), QStringLiteral("5490")}}));
    // Exact filters compare the whole text.
    db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                    {QStringLiteral("income_type"), text},
                    {QStringLiteral("amount"), 1.0}});
    EXPECT_EQ(db->get_incomes(std::nullopt, std::nullopt, std::nullopt, text).size(), 1);
    // Together with the line above this shows that the comparison does not end at the NUL: the
    // full text finds its row, the part before the NUL finds none.
    EXPECT_EQ(db->get_incomes(std::nullopt, std::nullopt, std::nullopt, QStringLiteral("до")).size(), 0);
}

// Adds to the store fixture a way to compare query results as plain lists of names.
class WildcardTest : public StoreFixture
{
protected:
    // Takes one column from each row and sorts it, so the tests do not depend on the order in
    // which the store returns rows. Duplicates are kept, so a row returned twice is noticed.
    QStringList names(const RecordList &found, const char *column)
    {
        QStringList result;
        for (const Record &row : found) {
            result.append(row.value(QLatin1String(column)).toString());
        }
        std::sort(result.begin(), result.end());
        return result;
    }
};

TEST_F(WildcardTest, EquipmentCategoryIsALikePrefixWithLatinCaseFolding)
{
    // The names come in near pairs: "A_B" beside "AXB", "100%" beside "100 штук", and the same
    // Cyrillic word with a capital and a small first letter. "filtr" is the near miss for
    // "filter".
    const QStringList items = {
        QStringLiteral("Шина 315/70"), QStringLiteral("Шланг тормозной"), QStringLiteral("шина зимняя"),
        QStringLiteral("Filter oil"),  QStringLiteral("FILTER air"),      QStringLiteral("filtr"),
        QStringLiteral("100% хлопок"), QStringLiteral("100 штук"),        QStringLiteral("A_B кабель"),
        QStringLiteral("AXB кабель"),  QStringLiteral("O'Brien ключ")};
    for (const QString &item : items) {
        db->add_equipment({{QStringLiteral("item_name"), item}});
    }
    struct Case
    {
        QString category;
        QStringList expected;
    };
    // The typed category acts as a pattern with an open end. "Ш%г" finds "Шланг тормозной", where
    // a "г" follows, but not "Шина 315/70", which has none. "_" takes exactly one character, so it
    // finds every item with a name that is not empty.
    const std::vector<Case> cases = {
        {QStringLiteral("Ш"), {QStringLiteral("Шина 315/70"), QStringLiteral("Шланг тормозной")}},
        // Cyrillic letters keep their case.
        {QStringLiteral("шина"), {QStringLiteral("шина зимняя")}},
        {QStringLiteral("ШИНА"), {}},
        // Latin letters fold.
        {QStringLiteral("filter"), {QStringLiteral("FILTER air"), QStringLiteral("Filter oil")}},
        // "%" and "_" typed into a category are wildcards.
        {QStringLiteral("Ш%г"), {QStringLiteral("Шланг тормозной")}},
        {QStringLiteral("Ши_а"), {QStringLiteral("Шина 315/70")}},
        {QStringLiteral("100%"), {QStringLiteral("100 штук"), QStringLiteral("100% хлопок")}},
        {QStringLiteral("A_B"), {QStringLiteral("AXB кабель"), QStringLiteral("A_B кабель")}},
        {QStringLiteral("%"), items},
        {QStringLiteral("_"), items},
        // A quote is just a character.
        {QStringLiteral("O'"), {QStringLiteral("O'Brien ключ")}},
        {QStringLiteral("Все категории"), items},
    };
    // The last row is the caption for no filter: no item begins with "Все категории", yet all of
    // them are expected.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.category.toStdString());
        QStringList expected = c.expected;
        // Sorted the same way as in names(), by QString's own order, so the table may list the
        // items in any order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names(db->get_equipment(std::nullopt, std::nullopt, c.category), "item_name"), expected);
    }
}

TEST_F(WildcardTest, EveryOtherFilterComparesExactly)
{
    // Chosen so that a loose comparison would find too much. As a LIKE pattern "%" would match all
    // five and "Наработка_ТС" also the form with a space; the last one differs from the third only
    // in case.
    const QStringList kinds = {QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("Наработка ТС"),
                               QStringLiteral("Наработка_ТС"), QStringLiteral("наработка тс")};
    for (const QString &kind : kinds) {
        db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                        {QStringLiteral("income_type"), kind},
                        {QStringLiteral("amount"), 1.0}});
        db->add_expense({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                         {QStringLiteral("category"), kind},
                         {QStringLiteral("amount"), 1.0}});
        // The item name is the same in each row, so only the status can tell the rows apart.
        db->add_equipment({{QStringLiteral("item_name"), QStringLiteral("Шина")}, {QStringLiteral("status"), kind}});
    }
    const qint64 vehicle_id = db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А_1")},
                                               {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                               {QStringLiteral("model"), QStringLiteral("5490")}});
    // Maintenance rows refer to a vehicle, so they wait until one has been added.
    for (const QString &kind : kinds) {
        db->add_maintenance({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                             {QStringLiteral("vehicle_id"), vehicle_id},
                             {QStringLiteral("work_type"), kind}});
    }
    for (const QString &kind : kinds) {
        SCOPED_TRACE(kind.toStdString());
        // Each query must return its own kind once and nothing else; an extra match would make the
        // list longer than one.
        EXPECT_EQ(names(db->get_incomes(std::nullopt, std::nullopt, std::nullopt, kind, 100), "income_type"),
                  QStringList{kind});
        EXPECT_EQ(names(db->get_expenses(std::nullopt, std::nullopt, std::nullopt, kind, 100), "category"),
                  QStringList{kind});
        EXPECT_EQ(names(db->get_maintenance(std::nullopt, kind), "work_type"), QStringList{kind});
        EXPECT_EQ(names(db->get_equipment(kind), "status"), QStringList{kind});
    }
    // The summary keeps look-alike kinds apart.
    EXPECT_EQ(db->get_incomes_summary().size(), kinds.size());

    // Plates that a wildcard or case folding would confuse are all distinct.
    for (const QString &plate : {QStringLiteral("АБ1"), QStringLiteral("а_1"), QStringLiteral("%")}) {
        EXPECT_NO_THROW(db->add_vehicle({{QStringLiteral("license_plate"), plate},
                                         {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                         {QStringLiteral("model"), QStringLiteral("5490")}}))
            << plate.toStdString();
    }
    // The vehicle added for the maintenance rows and the three from the loop.
    EXPECT_EQ(db->get_all_vehicles().size(), 4);

    // Keys, dates and kinds of cost are compared exactly too.
    db->set_setting(QStringLiteral("theme"), QStringLiteral("dark"));
    // As a pattern "them_" would find "theme", so a missing value proves that the key is compared
    // literally.
    EXPECT_EQ(db->get_setting(QStringLiteral("them_")), std::nullopt);
    EXPECT_EQ(db->get_setting(QStringLiteral("%")), std::nullopt);
    db->add_calendar_note(QStringLiteral("2024-03-15"), QStringLiteral("заметка"));
    EXPECT_TRUE(db->get_calendar_notes(QStringLiteral("2024-03-1_")).isEmpty());
    EXPECT_TRUE(db->get_calendar_notes(QStringLiteral("%")).isEmpty());
    EXPECT_TRUE(db->get_infrastructure_categories_by_type(QStringLiteral("purchas_")).isEmpty());
    EXPECT_TRUE(db->get_infrastructure_categories_by_type(QStringLiteral("%")).isEmpty());
    const RecordList purchase = db->get_infrastructure_categories_by_type(QStringLiteral("purchase"));
    // The store has to provide at least one category of this type by itself, because the next
    // statement takes its id.
    ASSERT_FALSE(purchase.isEmpty());
    db->add_infrastructure_expense({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                                    {QStringLiteral("category_id"), purchase.first().value(QStringLiteral("id"))},
                                    {QStringLiteral("amount"), 1.0}});
    // The expense holds only a category id, so this filter works through the type of that
    // category. The same two wildcard forms as above must find nothing.
    EXPECT_EQ(db->get_infrastructure_expenses(std::nullopt, std::nullopt, QStringLiteral("purchase")).size(), 1);
    EXPECT_TRUE(db->get_infrastructure_expenses(std::nullopt, std::nullopt, QStringLiteral("%")).isEmpty());
    EXPECT_TRUE(db->get_infrastructure_expenses(std::nullopt, std::nullopt, QStringLiteral("purchas_")).isEmpty());
}

} // namespace
