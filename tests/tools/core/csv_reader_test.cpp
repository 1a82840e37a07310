#include "tools/core/csv_reader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

class CsvReaderTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("f%1.csv").arg(++count));
        QFile file(path);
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
    const QString path = write(QByteArray("\xEF\xBB\xBF"
                                          "a;b;c\r\n\"x;1\";\"he said \"\"no\"\"\";\"two\nlines\"\n\n;;\r"
                                          "  spaced  ;\"  kept  \";\r\nlast;row;end"));
    const QVector<CsvRow> rows = CsvReader(path, {CsvEncoding::utf8_bom, ';'}).read_first(10);
    ASSERT_EQ(rows.size(), 4); // the empty line and the row of empty fields are skipped, but counted
    EXPECT_EQ(rows[0].fields, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(rows[1].fields,
              (QStringList{QStringLiteral("x;1"), QStringLiteral("he said \"no\""), QStringLiteral("two\nlines")}));
    EXPECT_EQ(rows[2].fields, (QStringList{QStringLiteral("spaced"), QStringLiteral("  kept  "), QString()}));
    EXPECT_EQ(rows[1].number, 2);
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
    const bool finished = CsvReader(path, {}).read([&rows](CsvRow &&) { return ++rows, true; },
                                                   [](qint64 done, qint64) { return done < 100000; });
    EXPECT_FALSE(finished);
    EXPECT_LT(rows, 50000);
}

TEST_F(CsvReaderTest, FilesThatAreNoTableAreRefusedWithAReason)
{
    EXPECT_THROW(CsvReader::detect_from(QByteArray()), CsvReadError);
    EXPECT_THROW(CsvReader::detect_from(QByteArray("a;b\0c", 5)), CsvReadError);
    // The binary part may come after the head the guess looks at.
    QByteArray late(200000, 'a');
    late[150000] = '\0';
    EXPECT_THROW(CsvReader(write(late), {}).read([](CsvRow &&) { return true; }), CsvReadError);
    try {
        CsvReader(write(QByteArray("a;b\n") + QByteArray(3 * 1024 * 1024, 'z')), {}).read_first(5);
        ADD_FAILURE() << "a 3 MB record was read";
    } catch (const CsvReadError &error) {
        EXPECT_STREQ(error.what(),
                     QStringLiteral("Строка 2 длиннее 1 МБ: файл не похож на таблицу CSV.").toUtf8().constData());
    }
    EXPECT_THROW(CsvReader(dir.filePath(QStringLiteral("missing.csv")), {}).read_first(1), CsvReadError);
}

} // namespace
