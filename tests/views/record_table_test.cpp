#include "tests/support/widget_driver.h"
#include "views/field_builders.h"
#include "views/record_table.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The column widths Qt's own resize to contents gives, with the last column
// stretched afterwards as finish_fill does it.
QVector<int> widths(const QTableWidget &table)
{
    QVector<int> sizes;
    for (int column = 0; column < table.columnCount(); ++column) {
        sizes.append(table.horizontalHeader()->sectionSize(column));
    }
    return sizes;
}

// Two identical tables, filled alike: one sized by finish_fill, the other by
// Qt's plain resize to contents followed by the same stretch of the last
// column. What the user sees must not differ.
struct TablePair
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QTableWidget *fast = nullptr;
    QTableWidget *plain = nullptr;

    explicit TablePair(const QStringList &headers, bool shown)
    {
        fast = field_builders::make_record_table(window.get(), QStringLiteral("fast"), headers);
        plain = field_builders::make_record_table(window.get(), QStringLiteral("plain"), headers);
        fast->setGeometry(0, 0, 700, 300);
        plain->setGeometry(0, 320, 700, 300);
        if (shown) {
            window->resize(720, 640);
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
    }

    void fill(const std::function<void(QTableWidget *)> &fill_one)
    {
        fill_one(fast);
        fill_one(plain);
        record_table::finish_fill(fast);
        QHeaderView *header = plain->horizontalHeader();
        header->setStretchLastSection(false);
        plain->resizeColumnsToContents();
        // The same cap of the last column finish_fill applies after sizing.
        const int last = plain->columnCount() - 1;
        const int room = plain->viewport()->width() - (header->length() - header->sectionSize(last));
        const int width = std::min(header->sectionSize(last), std::max(room, header->sectionSizeHint(last)));
        header->resizeSection(last, std::max(width, header->minimumSectionSize()));
        header->setStretchLastSection(true);
    }
};

void fill_rows(QTableWidget *table, int rows)
{
    table->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        // Repeated texts, a few wide ones far down, an emoji, a money column
        // aligned right, cells without an item.
        const QString kind = row % 3 == 0 ? QStringLiteral("⚠️ ТС: Требуется замена масла")
                                          : QStringLiteral("✅ ТС: Масло в норме");
        table->setItem(row, 0, record_table::text_item(QString::number(row)));
        table->setItem(row, 1, record_table::text_item(kind));
        if (row % 7 != 0) {
            table->setItem(row, 2, record_table::money_item(row * 1000.5));
        }
        const QString note = row == rows - 1 ? QStringLiteral("Самая длинная заметка в самом низу таблицы, шире прочих")
                                             : QStringLiteral("Заметка %1").arg(row % 5);
        table->setItem(row, 3, record_table::text_item(note));
    }
}

} // namespace

TEST(RecordTableTest, FinishFillSizesColumnsAsQtDoes)
{
    const QStringList headers = {QStringLiteral("№"), QStringLiteral("Событие"), QStringLiteral("Сумма"),
                                 QStringLiteral("Примечания")};
    struct Case
    {
        const char *name;
        int rows;
        bool shown;
        int precision; // how many rows Qt measures; -1 every row
    };
    // Shown and not shown; empty; below and above the number of rows Qt
    // measures at most (the latter left to Qt), and every row measured.
    const Case cases[] = {
        {"empty", 0, true, 1000},   {"shown", 163, true, 1000},    {"hidden", 163, false, 1000},
        {"long", 1200, true, 1000}, {"every row", 1200, true, -1}, {"every row, hidden", 1200, false, -1},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        TablePair pair(headers, test.shown);
        pair.fast->horizontalHeader()->setResizeContentsPrecision(test.precision);
        pair.plain->horizontalHeader()->setResizeContentsPrecision(test.precision);
        pair.fill([&](QTableWidget *table) { fill_rows(table, test.rows); });
        EXPECT_EQ(widths(*pair.fast), widths(*pair.plain));
        EXPECT_TRUE(pair.fast->horizontalHeader()->stretchLastSection());
    }
}

TEST(RecordTableTest, FinishFillKeepsHiddenColumnsAndCellsOfTheirOwnFont)
{
    const QStringList headers = {QStringLiteral("ID"), QStringLiteral("Водитель"), QStringLiteral("Примечания")};
    TablePair pair(headers, true);
    pair.fast->setColumnHidden(0, true);
    pair.plain->setColumnHidden(0, true);
    pair.fill([](QTableWidget *table) {
        table->setRowCount(3);
        for (int row = 0; row < 3; ++row) {
            table->setItem(row, 0, record_table::text_item(QString::number(row + 1)));
            table->setItem(row, 1, record_table::text_item(QStringLiteral("Иванов")));
            table->setItem(row, 2, record_table::text_item(QStringLiteral("—")));
        }
        // A cell in a larger font measures wider than its equal-text neighbours.
        QFont large = table->font();
        large.setPointSize(large.pointSize() * 2);
        table->item(2, 1)->setFont(large);
    });
    EXPECT_EQ(widths(*pair.fast), widths(*pair.plain));
    EXPECT_TRUE(pair.fast->isColumnHidden(0));
}

namespace {

// Sizes kept from one fill for the next must not outlive the font they were
// measured in, nor stand for texts the new rows no longer hold.
TEST(RecordTableTest, RefillAfterAFontChangeOrNewTextsSizesAsQtDoes)
{
    const QStringList headers = {QStringLiteral("№"), QStringLiteral("Событие"), QStringLiteral("Сумма"),
                                 QStringLiteral("Примечания")};
    TablePair pair(headers, true);
    pair.fill([](QTableWidget *table) { fill_rows(table, 163); });
    ASSERT_EQ(widths(*pair.fast), widths(*pair.plain));

    QFont larger = pair.fast->font();
    larger.setPointSize(larger.pointSize() * 2);
    pair.fast->setFont(larger);
    pair.plain->setFont(larger);
    pair.fill([](QTableWidget *table) { fill_rows(table, 163); });
    EXPECT_EQ(widths(*pair.fast), widths(*pair.plain));

    pair.fill([](QTableWidget *table) {
        fill_rows(table, 40);
        table->item(3, 1)->setText(QStringLiteral("Текст, которого не было в прошлый раз, шире всех"));
    });
    EXPECT_EQ(widths(*pair.fast), widths(*pair.plain));
}

} // namespace
