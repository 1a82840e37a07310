#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

enum class CsvEncoding
{
    utf8,
    utf8_bom,
    windows_1251,
};

struct CsvFormat
{
    CsvEncoding encoding = CsvEncoding::utf8;
    char delimiter = ';';
};

struct CsvRow
{
    CsvRow(int row_number = 0, QStringList row_fields = {}, QString row_error = {})
        : number(row_number), fields(std::move(row_fields)), error(std::move(row_error))
    {}

    // The row of the sheet the record is, from 1: blank rows are counted, so
    // the number is the one a spreadsheet program shows.
    int number = 0;
    QStringList fields;
    // Why the record could not be read as it stands (a quote left open, bytes
    // that are no text of the file's encoding); its fields are then no values.
    QString error;
};

// What the file looked like when it was read: a change shows as another size or time.
struct CsvFileStamp
{
    qint64 size = -1;
    QDateTime modified;

    friend bool operator==(const CsvFileStamp &a, const CsvFileStamp &b)
    {
        return a.size == b.size && a.modified == b.modified;
    }
    friend bool operator!=(const CsvFileStamp &a, const CsvFileStamp &b) { return !(a == b); }
};

// A file that is no readable table; the message is the user's.
class CsvReadError : public std::runtime_error
{
public:
    explicit CsvReadError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Reads a CSV file record by record (quoted fields, line breaks inside
// quotes, doubled quotes, any mix of CR, LF and CRLF; a line break inside a
// quoted field is kept as "\n"), turning each field into text through the
// file's encoding. Records whose fields are all empty are not handed on, but
// counted. Reads from the start each time, and only as far as the caller
// wants; memory stays bounded by the longest record.
//
// A quoted field that runs over more than `max_quoted_lines` line breaks or
// `max_quoted_bytes` bytes, or over line breaks into a record of another
// width than the one before, is taken for a quote left open: its first line
// is a record with an error, and reading goes on with the next line.
class CsvReader
{
public:
    // A record longer than this is taken for a file that is no table.
    static constexpr qint64 max_record_bytes = 1024 * 1024;
    static constexpr int max_quoted_lines = 50;
    static constexpr int max_quoted_bytes = 8192;
    // How much of the file the settings are guessed from.
    static constexpr qint64 head_bytes = 64 * 1024;

    // Handed each record; false stops the reading.
    using RowHandler = std::function<bool(CsvRow &&row)>;
    // Bytes read so far and the file's size; false cancels (read() then returns false).
    using ProgressHandler = std::function<bool(qint64 done, qint64 total)>;

    CsvReader(QString path, CsvFormat format);

    // Throws CsvReadError for a file that cannot be opened, holds binary data,
    // or a record longer than max_record_bytes. False when cancelled.
    bool read(const RowHandler &on_row, const ProgressHandler &progress = {}) const;

    // The first records, up to `count`.
    QVector<CsvRow> read_first(int count) const;

    // The records of `bytes` as read() gives those of a file holding them,
    // handed over in pieces of `piece_bytes`; returns the rows of the sheet.
    static int read_bytes(const QByteArray &bytes, CsvFormat format, const RowHandler &on_row, int piece_bytes = 65536);

    // The rows of the sheet the last read() went through, blank ones included.
    int rows_read() const { return rows_read_; }

    // The encoding and delimiter the file suggests: the delimiter from its
    // beginning, the encoding from its first bytes that are not ASCII, read
    // as far as `scan_bytes` into the file. Throws CsvReadError for an empty
    // or binary file.
    static CsvFormat detect(const QString &path, qint64 scan_bytes = 256 * 1024 * 1024);
    static CsvFormat detect_from(const QByteArray &head);

    static CsvFileStamp stamp_of(const QString &path);

private:
    QString path_;
    CsvFormat format_;
    mutable int rows_read_ = 0;
};
