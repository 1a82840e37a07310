/*
 * Feeds hand-made byte strings to a CSV reader, through temporary files or straight into the
 * format guess, and compares the rows, row numbers, errors and formats that come back. The format,
 * guessed or given, goes into the reader's constructor; reading then hands each row to a callback,
 * with an optional second callback that can cancel, or collects the first few rows. A damaged row
 * arrives as a row with an error text and reading goes on, while content that cannot be a table
 * ends it with an exception.
 */
#include "tools/core/csv_reader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

class CsvReaderTest : public ::testing::Test
{
protected:
    // The counter gives each call a file name of its own, so one test can write several files. The
    // local QFile closes when the function returns, so the bytes are on disk before a reader opens
    // the path.
    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("f%1.csv").arg(++count));
        QFile file(path);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
        // compile in a function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    int count = 0;
};

TEST_F(CsvReaderTest, EncodingAndDelimiterAreGuessedFromTheContent)
{
    const QString russian = QStringLiteral("Дата;Сумма\n01.02.2026;5\n");
    // Each case sets a trap for the guess: the quoted semicolon must not count as a delimiter,
    // decimal commas must not beat the single tab of each line, and a file with no delimiter at
    // all falls back to the semicolon.
    const struct
    {
        const char *name;
        QByteArray bytes;
        CsvEncoding encoding;
        char delimiter;
    } cases[] = {
        {"utf-8", russian.toUtf8(), CsvEncoding::utf8, ';'},
        {"bom", QByteArray("\xEF\xBB\xBF") + russian.toUtf8(), CsvEncoding::utf8_bom, ';'},
        {"1251", QTextCodec::codecForName("Windows-1251")->fromUnicode(russian), CsvEncoding::windows_1251, ';'},
        {"commas with a quoted ;", QByteArray("a,b,c\n1,\"x;y\",3\n4,5,6\n"), CsvEncoding::utf8, ','},
        {"tabs", QByteArray("a\tb\n1,5\t2,5\n"), CsvEncoding::utf8, '\t'},
        {"one column", QByteArray("a\nb\n"), CsvEncoding::utf8, ';'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CsvFormat format = CsvReader::detect_from(c.bytes);
        EXPECT_EQ(format.encoding, c.encoding);
        EXPECT_EQ(format.delimiter, c.delimiter);
    }
}

TEST_F(CsvReaderTest, QuotesLineBreaksAndMixedLineEndings)
{
    // The rows end in CRLF, LF and a lone CR by turns. The LF inside the quotes belongs to its
    // field and ends no row.
    const QString path = write(QByteArray("\xEF\xBB\xBF"
                                          "a;b;c\r\n\"x;1\";\"he said \"\"no\"\"\";\"two\nlines\"\n\n;;\r"
                                          "  spaced  ;\"  kept  \";\r\nlast;row;end"));
    const QVector<CsvRow> rows = CsvReader(path, {CsvEncoding::utf8_bom, ';'}).read_first(10);
    ASSERT_EQ(rows.size(), 4); // the empty line and the row of empty fields are skipped, but counted
    EXPECT_EQ(rows[0].fields, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(rows[1].fields,
              (QStringList{QStringLiteral("x;1"), QStringLiteral("he said \"no\""), QStringLiteral("two\nlines")}));
    // Spaces around an unquoted field are trimmed, those inside quotes are kept. The delimiter at
    // the end of the line opens a third, empty field.
    EXPECT_EQ(rows[2].fields, (QStringList{QStringLiteral("spaced"), QStringLiteral("  kept  "), QString()}));
    EXPECT_EQ(rows[1].number, 2);
    // Row 2 holds the quoted line break and still counts once; the empty line is row 3 and ";;" is
    // row 4, so the next row handed on is 5.
    EXPECT_EQ(rows[2].number, 5);
    EXPECT_EQ(rows[3].number, 6);
    EXPECT_EQ(rows[3].fields.last(), QStringLiteral("end"));
}

TEST_F(CsvReaderTest, ReadingStopsWhereAskedAndCancels)
{
    QByteArray big;
    for (int i = 0; i < 50000; ++i) {
        big += "01.01.2026;Наработка ТС;1000;описание строки\n";
    }
    const QString path = write(big);
    EXPECT_EQ(CsvReader(path, {}).read_first(20).size(), 20);
    int rows = 0;
    // Progress cannot be measured in rows here: 50000 rows would never reach 100000. The content
    // is about 3.5 MB at 70 bytes a row, so a cancel at 100000 bytes comes after a small part of
    // the rows.
    const bool finished = CsvReader(path, {}).read([&rows](CsvRow &&) { return ++rows, true; },
                                                   [](qint64 done, qint64) { return done < 100000; });
    EXPECT_FALSE(finished);
    EXPECT_LT(rows, 50000);
}

TEST_F(CsvReaderTest, FilesThatAreNoTableAreRefusedWithAReason)
{
    EXPECT_THROW(CsvReader::detect_from(QByteArray()), CsvReadError);
    // The length is passed because the constructor would otherwise stop at the zero byte and see
    // only "a;b", a valid table.
    EXPECT_THROW(CsvReader::detect_from(QByteArray("a;b\0c", 5)), CsvReadError);
    // The binary part may come after the head the guess looks at.
    QByteArray late(200000, 'a');
    late[150000] = '\0';
    EXPECT_THROW(CsvReader(write(late), {}).read([](CsvRow &&) { return true; }), CsvReadError);
    // A try block in place of EXPECT_THROW, since the message counts too: it has to name the row,
    // here 2, because the title row before it is sound.
    try {
        CsvReader(write(QByteArray("a;b\n") + QByteArray(3 * 1024 * 1024, 'z')), {}).read_first(5);
        ADD_FAILURE() << "a 3 MB record was read";
    } catch (const CsvReadError &error) {
        EXPECT_STREQ(error.what(),
                     QStringLiteral("Строка 2 длиннее 1 МБ: файл не похож на таблицу CSV.").toUtf8().constData());
    }
    EXPECT_THROW(CsvReader(dir.filePath(QStringLiteral("missing.csv")), {}).read_first(1), CsvReadError);
}

// What a row that cannot be read as it stands becomes: an error of its own
// row, and the rows after it read as they are; numbers are sheet rows.
TEST_F(CsvReaderTest, QuotesLeftOpenAndBytesOfAnotherEncodingAreErrorsOfTheirRows)
{
    // Each line is 20 bytes, so the loop ends at 71680 bytes with head_rows at 3584. In the case
    // built on it the broken row is therefore number 3585 and the sound one after it 3586.
    QByteArray ascii_head;
    int head_rows = 0;
    while (ascii_head.size() < 70 * 1024) {
        ascii_head += "01.01.2026;Fuel;100\n";
        ++head_rows;
    }
    QByteArray many_lines;
    for (int line = 0; line < 60; ++line) {
        many_lines += "4;5;6\n";
    }
    // This row is real 1251 text and the case below appends a UTF-8 row to it. Those UTF-8 bytes
    // also decode as 1251 characters, so the error expected there cannot rest on a failed decoding
    // alone.
    const QByteArray cp1251_row =
        QTextCodec::codecForName("Windows-1251")->fromUnicode(QStringLiteral("02.01.2026;Топливо;200\n"));
    const struct
    {
        const char *name;
        QByteArray bytes;
        CsvEncoding encoding;
        // Per row handed on: its number and its error ("" for none); the last
        // row's first field.
        QVector<std::pair<int, bool>> rows;
        QString last_first_field;
    } cases[] = {
        {"quote never closed",
         "a;b;c\n1;\"open;3\n4;5;6\n7;8;9\n",
         CsvEncoding::utf8,
         {{1, false}, {2, true}, {3, false}, {4, false}},
         QStringLiteral("7")},
        {"quote closed rows later, widths drift",
         "a;b;c\n1;\"x;3\n4;5;6\n7;8;\"9\"\n",
         CsvEncoding::utf8,
         {{1, false}, {2, true}, {3, false}, {4, false}},
         QStringLiteral("7")},
        {"the same at the end of a file without a last line break",
         "a;b;c\n1;\"x;3\n4;5;6\n7;8;\"9\"",
         CsvEncoding::utf8,
         {{1, false}, {2, true}, {3, false}, {4, false}},
         QStringLiteral("7")},
        {"quote over more lines than a cell holds", "a;b;c\n1;\"x;3\n" + many_lines + "\";2;3\n10;11;12\n",
         CsvEncoding::utf8,
         [] {
             // Row 2 opens the quote, the 60 filler lines are rows 3 to 62, the line with the late
             // closing quote is 63 and the last line is 64. Giving up on the quote must hand the
             // filler lines back as rows of their own.
             QVector<std::pair<int, bool>> rows{{1, false}, {2, true}};
             for (int row = 3; row < 63; ++row) {
                 rows.append({row, false});
             }
             rows.append({63, true}); // its quote opens a field of its own that the file does not close
             rows.append({64, false});
             return rows;
         }(),
         QStringLiteral("10")},
        {"a cell over two lines is one row",
         "a;b;c\r\n1;\"two\r\nlines\";3\r\n\r\n4;5;6",
         CsvEncoding::utf8,
         {{1, false}, {2, false}, {4, false}},
         QStringLiteral("4")},
        {"UTF-8 broken after an ASCII head", ascii_head + "02.01.2026;\xff\xfe;200\n03.01.2026;ok;1\n",
         CsvEncoding::utf8,
         [&] {
             QVector<std::pair<int, bool>> rows;
             for (int row = 1; row <= head_rows; ++row) {
                 rows.append({row, false});
             }
             rows.append({head_rows + 1, true});
             rows.append({head_rows + 2, false});
             return rows;
         }(),
         QStringLiteral("03.01.2026")},
        {"UTF-8 rows in a file read as 1251",
         cp1251_row + QStringLiteral("03.01.2026;Шины;1\n").toUtf8(),
         CsvEncoding::windows_1251,
         {{1, false}, {2, true}},
         QStringLiteral("03.01.2026")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVector<CsvRow> rows;
        const CsvReader reader(write(c.bytes), {c.encoding, ';'});
        reader.read([&rows](CsvRow &&row) {
            rows.append(std::move(row));
            return true;
        });
        QVector<std::pair<int, bool>> got;
        for (const CsvRow &row : rows) {
            got.append({row.number, !row.error.isEmpty()});
            for (const QString &field : row.fields) {
                if (row.error.isEmpty()) {
                    // U+FFFD is what a decoder puts in place of bytes it cannot read. It may stand
                    // in a row that carries an error, but a row reported as sound must not contain
                    // it.
                    EXPECT_FALSE(field.contains(QChar(0xFFFD))) << "row " << row.number;
                }
            }
        }
        EXPECT_EQ(got, c.rows);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.last().fields.value(0), c.last_first_field);
        // rows_read() is the number of the last row, not the count of rows handed on: in the case
        // of the cell over two lines three rows arrive, yet the result is 4 because the empty line
        // counts.
        EXPECT_EQ(reader.rows_read(), c.rows.last().first);
    }
    // The cell over two lines keeps one "\n", as the dialogs store it.
    const QVector<CsvRow> cell = CsvReader(write("1;\"two\r\nlines\";3\r\n"), {}).read_first(1);
    ASSERT_EQ(cell.size(), 1);
    EXPECT_EQ(cell[0].fields.value(1), QStringLiteral("two\nlines"));
}

TEST_F(CsvReaderTest, EncodingIsJudgedBeyondAnAsciiHead)
{
    QByteArray ascii_head;
    // At 20 bytes a line this makes 5120 rows of plain ASCII, which is the same in both encodings.
    // Only the last row tells them apart, so a guess from the first 100 KB alone would miss it.
    // With no such row the answer is UTF-8.
    while (ascii_head.size() < 100 * 1024) {
        ascii_head += "01.01.2026;Fuel;100\n";
    }
    const QString russian = QStringLiteral("02.01.2026;Топливо;200\n");
    EXPECT_EQ(
        CsvReader::detect(write(ascii_head + QTextCodec::codecForName("Windows-1251")->fromUnicode(russian))).encoding,
        CsvEncoding::windows_1251);
    EXPECT_EQ(CsvReader::detect(write(ascii_head + russian.toUtf8())).encoding, CsvEncoding::utf8);
    EXPECT_EQ(CsvReader::detect(write(ascii_head)).encoding, CsvEncoding::utf8);
}

} // namespace
