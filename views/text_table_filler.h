#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class QStyle;
class QTableWidget;

// Fills a record table (field_builders::make_record_table) whose cells are
// all plain texts, changing only what changed since its last fill: the rows
// before the first and after the last that differ keep their items, the ones
// between are rewritten cell by cell, added or removed. A refresh of a long
// list that shows what it showed, or one row more, so creates and frees next
// to nothing. The columns are sized as record_table::finish_fill sizes them,
// over every row, each distinct text measured once (also when several
// columns show it) and its width kept for the next fills (another font or
// style measures again); the fill ends as every fill does, with the last
// column stretched and the chosen record selected again.
class TextTableFiller
{
public:
    explicit TextTableFiller(QTableWidget *table);

    // `cells` holds the rows one after the other, as many texts each as the
    // table has columns. `versions`, when given, holds one per row: the
    // version of the record the row lists, kept on its id cell
    // (record_columns::row_version); a row whose record has another version
    // is not the same row, even with the same texts.
    void fill(const QVector<QString> &cells, const QVector<QVariant> &versions = {});

private:
    bool row_shows(int row, const QString *texts, const QVariant &version) const;
    void write_row(int row, const QString *texts, const QVariant &version, bool new_row);
    QVector<int> content_widths(const QVector<QString> &cells);

    QTableWidget *table_;
    // The width each text was measured at, in font_ and style_: a plain
    // text cell measures by its text alone, whatever its column.
    QHash<QString, int> widths_;
    QFont font_;
    const QStyle *style_ = nullptr;
};
