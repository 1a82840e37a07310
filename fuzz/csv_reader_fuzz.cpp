#include "fuzz_support.h"
#include "tools/core/csv_reader.h"

#include <QVector>

// The reader over any bytes, whole and in pieces of a few bytes: the same
// rows either way, numbered upwards, a row that could not be read carrying
// its first line only when its quote was left open.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const char delimiters[] = {';', ',', '\t'};
    const CsvFormat format{data[0] & 1 ? CsvEncoding::windows_1251 : CsvEncoding::utf8, delimiters[data[0] % 3]};
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<int>(size - 1));
    if (bytes.contains('\0')) {
        return 0; // refused as binary by the file reader
    }
    const auto read = [&](int piece) {
        QVector<CsvRow> rows;
        int rows_read = 0;
        try {
            rows_read = CsvReader::read_bytes(
                bytes, format,
                [&rows](CsvRow &&row) {
                    rows.append(std::move(row));
                    return true;
                },
                piece);
        } catch (const CsvReadError &) {
            rows.clear();
            rows_read = -1;
        }
        return std::make_pair(rows, rows_read);
    };
    const auto whole = read(1 << 20);
    const auto pieces = read(3);
    FUZZ_CHECK(whole.second == pieces.second);
    FUZZ_CHECK(whole.first.size() == pieces.first.size());
    if (!bytes.contains('"') && whole.second >= 0) {
        // Without quotes every line is a row of its own: CR, LF and CRLF each end one.
        int lines = 0;
        const int start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        for (int index = start; index < bytes.size(); ++index) {
            if (bytes.at(index) == '\r' ||
                (bytes.at(index) == '\n' && (index == start || bytes.at(index - 1) != '\r'))) {
                ++lines;
            }
        }
        if (bytes.size() > start && bytes.back() != '\n' && bytes.back() != '\r') {
            ++lines;
        }
        FUZZ_CHECK(whole.second == lines);
    }
    int last = 0;
    for (int index = 0; index < whole.first.size(); ++index) {
        const CsvRow &row = whole.first.at(index);
        FUZZ_CHECK(row.number > last);
        last = row.number;
        FUZZ_CHECK(row.number <= whole.second);
        FUZZ_CHECK(row.fields == pieces.first.at(index).fields);
        FUZZ_CHECK(row.error == pieces.first.at(index).error);
        if (row.error.startsWith(QStringLiteral("кавычка"))) {
            FUZZ_CHECK(row.fields.size() == 1);
            FUZZ_CHECK(!row.fields.first().contains(QLatin1Char('\n')));
        }
        for (const QString &field : row.fields) {
            FUZZ_CHECK(!field.contains(QLatin1Char('\r')));
        }
    }
    return 0;
}
