/*
 * Drives a TextTableFiller over real tables and checks what they hold after each fill. A test
 * keeps its expected state as Rows, flattens it with cells_of for the filler and reads the table
 * back with shown_rows, so one value is both input and expectation. Widths are checked against a
 * second table, which qt_widths fills from scratch and lets Qt measure. One filler is filled
 * several times over, since the point is how a fill gets from the rows the last one left to the
 * new ones.
 */
#include "views/field_builders.h"
#include "views/record_choice_keeper.h"
#include "views/record_columns.h"
#include "views/record_table.h"
#include "views/text_table_filler.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

const QStringList headers = {QStringLiteral("ID"), QStringLiteral("Водитель"), QStringLiteral("ТС"),
                             QStringLiteral("Примечания")};
// Must equal the number of headers and of texts row_of returns: cells_of keeps no row boundaries,
// and qt_widths reads this many texts from each row.
constexpr int columns = 4;

using Rows = QVector<QStringList>;

// Lays the rows end to end: with four columns, the text of row 2, column 1 lands at index 2 * 4 +
// 1 = 9. No rows give an empty vector, which is how a test asks for an empty table.
QVector<QString> cells_of(const Rows &rows)
{
    QVector<QString> cells;
    for (const QStringList &row : rows) {
        for (const QString &text : row) {
            cells.append(text);
        }
    }
    return cells;
}

// Reads hidden columns too. A cell without an item gives a marker instead of an empty text, so an
// item left out for an empty note fails the comparison.
Rows shown_rows(const QTableWidget &table)
{
    Rows rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < table.columnCount(); ++column) {
            const QTableWidgetItem *item = table.item(row, column);
            texts.append(item ? item->text() : QStringLiteral("<none>"));
        }
        rows.append(texts);
    }
    return rows;
}

// The plate repeats every nine ids: 20 % 9 = 2, so record 20 has the plate of record 2. Only the
// id tells such rows apart for certain.
QStringList row_of(int id, const QString &name, const QString &notes = QString())
{
    return {QString::number(id), name, QStringLiteral("А%1ВВ77").arg(id % 9), notes};
}

QVector<int> widths(const QTableWidget &table)
{
    QVector<int> sizes;
    for (int column = 0; column < table.columnCount(); ++column) {
        sizes.append(table.horizontalHeader()->sectionSize(column));
    }
    return sizes;
}

// A record table shown in a window, its column 0 of ids hidden, the chosen
// record kept as the tabs keep it.
QTableWidget *make_table(QWidget *window, const QString &name, int top)
{
    QTableWidget *table = field_builders::make_record_table(window, name, headers);
    table->setGeometry(0, top, 700, 300);
    // With -1 Qt measures every row, so a wide text counts however far down it is.
    table->horizontalHeader()->setResizeContentsPrecision(-1);
    table->setColumnHidden(0, true);
    RecordChoiceKeeper::install(table);
    return table;
}

// The window owns the table as its parent and is declared first, because the table's initializer
// already needs it. It starts out not shown; a test that clicks or measures shows it itself. The
// filler is declared after this in each test and so goes before the table does.
struct Shown
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QTableWidget *table = make_table(window.get(), QStringLiteral("table"), 0);
};

// What Qt's own resize to contents gives the same rows, with the last column
// capped as finish_fill caps it.
QVector<int> qt_widths(QTableWidget *table, const Rows &rows)
{
    // Dropping to no rows deletes the items of the previous call, so no old text takes part in the
    // new measurement.
    table->setRowCount(0);
    table->setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < columns; ++column) {
            table->setItem(row, column, record_table::text_item(rows.at(row).at(column)));
        }
    }
    QHeaderView *header = table->horizontalHeader();
    // While the last section stretches, its size follows the free space and not its contents, so
    // stretching is off until the measured width has been read and capped.
    header->setStretchLastSection(false);
    table->resizeColumnsToContents();
    const int last = columns - 1;
    // Room is what the other columns leave of the viewport. With 680 px visible and 450 taken, 230
    // remain: a last column measured at 300 is cut to 230, one at 120 stays 120. The header's own
    // size hint wins when the room is smaller than that.
    const int room = table->viewport()->width() - (header->length() - header->sectionSize(last));
    const int width = std::min(header->sectionSize(last), std::max(room, header->sectionSizeHint(last)));
    header->resizeSection(last, std::max(width, header->minimumSectionSize()));
    header->setStretchLastSection(true);
    return widths(*table);
}

} // namespace

// Whatever the rows before, the table ends up showing exactly the new ones.
TEST(TextTableFillerTest, RefillShowsExactlyTheNewRows)
{
    const Rows start = {
        row_of(6, QStringLiteral("Иванов")),  row_of(5, QStringLiteral("Петров"), QStringLiteral("смена")),
        row_of(4, QStringLiteral("Сидоров")), row_of(3, QStringLiteral("Иванов")),
        row_of(2, QStringLiteral("Петров")),  row_of(1, QStringLiteral("Козлов"))};
    // Each case changes its own copy, so all of them start from the same six rows.
    const auto with = [&](const std::function<void(Rows &)> &change) {
        Rows rows = start;
        change(rows);
        return rows;
    };
    struct Case
    {
        const char *name;
        Rows rows;
    };
    const std::vector<Case> cases = {
        {"the same", start},
        {"one more first", with([](Rows &r) { r.prepend(row_of(7, QStringLiteral("Новиков"))); })},
        {"one more last", with([](Rows &r) { r.append(row_of(0, QStringLiteral("Новиков"))); })},
        {"one more between", with([](Rows &r) { r.insert(3, row_of(9, QStringLiteral("Новиков"))); })},
        {"the first gone", with([](Rows &r) { r.removeFirst(); })},
        {"the last gone", with([](Rows &r) { r.removeLast(); })},
        {"two between gone", with([](Rows &r) { r.remove(2, 2); })},
        {"one edited", with([](Rows &r) { r[3][3] = QStringLiteral("уточнено"); })},
        {"one moved up", with([](Rows &r) { r.move(4, 1); })},
        {"two equal rows, one gone", with([](Rows &r) {
             r[2] = r[3];
             r.removeAt(3);
         })},
        {"every row another", {row_of(20, QStringLiteral("А")), row_of(21, QStringLiteral("Б"))}},
        {"none", {}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // A new table and filler for each case, so nothing remembered from one case can help or
        // spoil the next.
        Shown shown;
        TextTableFiller filler(shown.table);
        filler.fill(cells_of(start));
        ASSERT_EQ(shown_rows(*shown.table), start);
        filler.fill(cells_of(test.rows));
        EXPECT_EQ(shown_rows(*shown.table), test.rows);
        // And back again, from whatever the change left.
        filler.fill(cells_of(start));
        EXPECT_EQ(shown_rows(*shown.table), start);
    }
}

// Many small changes in a row, as the refreshes of a long history go.
TEST(TextTableFillerTest, RandomChangesAlwaysShowTheNewRows)
{
    Shown shown;
    TextTableFiller filler(shown.table);
    // The fixed seed repeats the same changes on every run, so a reported step number can be
    // reached again.
    QRandomGenerator random(20270105);
    Rows rows;
    int next_id = 1;
    for (int step = 0; step < 300; ++step) {
        // The upper bound is exclusive: one to three changes go into a single fill.
        const int changes = random.bounded(1, 4);
        for (int change = 0; change < changes; ++change) {
            const int at = rows.isEmpty() ? 0 : random.bounded(rows.size());
            // Two of the four outcomes insert and one removes, so the list tends to grow over the
            // steps.
            switch (random.bounded(4)) {
            case 0:
            case 1:
                rows.insert(at, row_of(next_id, QStringLiteral("Водитель %1").arg(next_id % 7)));
                ++next_id;
                break;
            case 2:
                if (!rows.isEmpty()) {
                    rows.removeAt(at);
                }
                break;
            default:
                if (!rows.isEmpty()) {
                    // With only three possible notes an edit can write the text already there,
                    // which makes a change that changes nothing.
                    rows[at][3] = QStringLiteral("заметка %1").arg(random.bounded(3));
                }
            }
        }
        filler.fill(cells_of(rows));
        // Stops at the first mismatch, since each later fill would start from the wrong rows.
        ASSERT_EQ(shown_rows(*shown.table), rows) << "step " << step;
    }
}

// A record added first moves the others down without new items for them;
// the chosen record stays chosen where it went, and nothing is chosen once
// it is gone.
TEST(TextTableFillerTest, RowsThatStayKeepTheirItemsAndTheChosenRecord)
{
    Shown shown;
    shown.window->resize(720, 320);
    shown.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.window.get()));
    QTableWidget *table = shown.table;
    TextTableFiller filler(table);
    Rows rows = {row_of(3, QStringLiteral("Иванов")), row_of(2, QStringLiteral("Петров")),
                 row_of(1, QStringLiteral("Сидоров"))};
    filler.fill(cells_of(rows));
    // Belongs to record 2. It is compared only as an address: the same pointer one row lower shows
    // that the item was moved and not made anew.
    const QTableWidgetItem *kept = table->item(1, 1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(1, 1)).center());
    ASSERT_EQ(record_table::selected_row_id(table).value_or(-1), 2);

    rows.prepend(row_of(4, QStringLiteral("Козлов")));
    filler.fill(cells_of(rows));
    EXPECT_EQ(table->item(2, 1), kept);
    EXPECT_EQ(record_table::selected_row(table), 2);
    EXPECT_EQ(record_table::selected_row_id(table).value_or(-1), 2);

    // An edited row keeps the items of its other cells.
    const QTableWidgetItem *name = table->item(0, 1);
    rows[0][3] = QStringLiteral("уточнено");
    filler.fill(cells_of(rows));
    EXPECT_EQ(table->item(0, 1), name);
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("уточнено"));

    // The rows are now records 4, 3, 2, 1, so index 2 is the chosen record.
    rows.removeAt(2);
    filler.fill(cells_of(rows));
    EXPECT_EQ(record_table::selected_row(table), -1);
    EXPECT_TRUE(table->selectionModel()->selectedIndexes().isEmpty());
}

// A record listed at another version with the same texts keeps its items
// and gets the new version, which the delete goes by.
TEST(TextTableFillerTest, ANewVersionOfARecordIsKeptOnItsRow)
{
    Shown shown;
    TextTableFiller filler(shown.table);
    const Rows rows = {row_of(3, QStringLiteral("Иванов")), row_of(2, QStringLiteral("Петров")),
                       row_of(1, QStringLiteral("Сидоров"))};
    // One version for each row, not for each cell: three for the twelve texts, in row order.
    filler.fill(cells_of(rows), {QVariant(7LL), QVariant(4LL), QVariant(1LL)});
    const QTableWidgetItem *kept = shown.table->item(1, 1);
    EXPECT_EQ(record_columns::row_version(shown.table, 1), QVariant(4LL));

    // Only the version of record 2 differs, 4 becoming 5, so comparing texts alone would find
    // nothing to do.
    filler.fill(cells_of(rows), {QVariant(7LL), QVariant(5LL), QVariant(1LL)});
    EXPECT_EQ(record_columns::row_version(shown.table, 1), QVariant(5LL));
    EXPECT_EQ(shown.table->item(1, 1), kept);
    EXPECT_EQ(shown_rows(*shown.table), rows);

    // The file's records carry none.
    filler.fill(cells_of(rows));
    // Row 0 had version 7 from the fill before; a fill without versions has to clear it, not leave
    // it standing.
    EXPECT_TRUE(record_columns::row_version(shown.table, 0).isNull());
}

// The widths are Qt's own for the rows listed now: a wide text gone narrows
// its column again, a new font measures every text anew.
TEST(TextTableFillerTest, ColumnsAreSizedAsQtSizesThem)
{
    Shown shown;
    // Same width and same window as the first table, so both have the same room for the last
    // column.
    QTableWidget *plain = make_table(shown.window.get(), QStringLiteral("plain"), 320);
    shown.window->resize(720, 640);
    shown.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.window.get()));
    TextTableFiller filler(shown.table);

    Rows rows;
    for (int id = 1; id <= 400; ++id) {
        rows.append(row_of(id, id % 3 == 0 ? QStringLiteral("⚠️ Иванов") : QStringLiteral("Петров"),
                           id == 250 ? QStringLiteral("Самая длинная заметка, шире прочих заметок таблицы")
                                     : QStringLiteral("Заметка %1").arg(id % 5)));
    }
    // The widest name sits in the last row, so the removeLast below takes it away and column 1 has
    // to narrow.
    rows[399][1] = QStringLiteral("Константинопольский-Длиннофамильный Александр Вячеславович");
    rows[7][3] = QString();
    filler.fill(cells_of(rows));
    EXPECT_EQ(widths(*shown.table), qt_widths(plain, rows));
    EXPECT_TRUE(shown.table->horizontalHeader()->stretchLastSection());

    rows.removeLast();
    // Widens column 2 in the same fill that narrows column 1.
    rows[10][2] = QStringLiteral("ОЧЕНЬ-ДЛИННЫЙ-НОМЕР-ТС");
    filler.fill(cells_of(rows));
    EXPECT_EQ(widths(*shown.table), qt_widths(plain, rows));

    QFont larger = shown.table->font();
    larger.setPointSize(larger.pointSize() * 2);
    shown.table->setFont(larger);
    plain->setFont(larger);
    // The rows are the same as in the last fill; only the font differs, so widths kept from before
    // would be too small.
    filler.fill(cells_of(rows));
    EXPECT_EQ(widths(*shown.table), qt_widths(plain, rows));
}
