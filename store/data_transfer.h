#pragma once

#include <QString>
#include <QVector>

#include <functional>

class DbConnection;

// Every record of one database copied into another of the program's
// layout, ids kept, in one transaction of the target: all of it or, on a
// failure, nothing (the target stays as it was). Then each table's row count
// and each money column's sum are compared between the two.
class DataTransfer
{
public:
    struct TableCheck
    {
        QString table;
        qint64 source_rows = 0;
        qint64 target_rows = 0;
        // Per money column: (column, sum in the source, sum in the target), in kopecks.
        struct Sum
        {
            QString column;
            qint64 source = 0;
            qint64 target = 0;
        };
        QVector<Sum> sums;

        bool matches() const;
    };

    struct Report
    {
        QVector<TableCheck> tables;
        qint64 rows = 0;

        bool matches() const;
        // One line per table: "incomes: 1200 = 1200; amount 123456,78 = 123456,78".
        QString text() const;
    };

    // Rows copied so far and all of them; false cancels (nothing is kept).
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Whether the target holds no record yet: its settings and default cost
    // items (which every new database has) do not count.
    static bool target_is_empty(DbConnection &target);

    // Copies `source` into the empty `target`; throws std::runtime_error
    // (in Russian) for a target that is not empty or a cancelled copy, and
    // what the engines throw otherwise.
    static Report copy(DbConnection &source, DbConnection &target, const Progress &progress = {});

    // A new database file at `path` (which must not exist yet) with every
    // record of `source`: the way back from a server. A failure leaves no file.
    static Report save_to_file(DbConnection &source, const QString &path, const Progress &progress = {});

    // The comparison alone.
    static Report compare(DbConnection &source, DbConnection &target);

    // The program's tables in an order where every table comes after the
    // tables its foreign keys name.
    static QStringList tables_in_order();
};
