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
    int number = 0; // the record's place in the file, from 1; empty lines are not counted
    QStringList fields;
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

// Reads a CSV file record by record through libcsv (quoted fields, line
// breaks inside quotes, doubled quotes, any mix of CR, LF and CRLF), turning
// each field into text through the file's encoding. Rows whose fields are
// all empty are skipped. Reads from the start each time, and only as far as
// the caller wants.
class CsvReader
{
public:
    // A record longer than this is taken for a file that is no table.
    static constexpr qint64 max_record_bytes = 1024 * 1024;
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

    // The encoding and delimiter the beginning of the file suggests. Throws
    // CsvReadError for an empty or binary file.
    static CsvFormat detect(const QString &path);
    static CsvFormat detect_from(const QByteArray &head);

    static CsvFileStamp stamp_of(const QString &path);

private:
    QString path_;
    CsvFormat format_;
};
