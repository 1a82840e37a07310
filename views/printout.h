#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class QTableWidget;
class QTableWidgetItem;

// One cell of a printed table: its text and the look the screen gives it.
struct PrintCell
{
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Invalid colours print in the page's own black on white.
    QColor foreground;
    QColor background;
    bool bold = false;

    // The text, alignment, colours and weight of a table's item.
    static PrintCell of_item(const QTableWidgetItem &item);
};

// A printed table: the header row (repeated on every page) and the rows.
struct PrintTable
{
    QStringList headers;
    QVector<QVector<PrintCell>> rows;

    // The visible columns and rows of `table` as listed, with each cell's
    // text, alignment, colours and weight.
    static PrintTable from_table_widget(const QTableWidget *table);
};

// What a tab prints: its filters in words ("Период: 01.12.2026 – 21.12.2026"),
// one or more captioned tables and the summary line under them. The frame
// adds the heading (company, the tab's title, the moment printed).
struct TablePrintout
{
    struct Section
    {
        QString caption;
        PrintTable table;
    };

    QStringList filters;
    QVector<Section> sections;
    QString summary;

    bool empty() const { return sections.isEmpty(); }

    // One table under the filters; without a summary of its own, the count
    // of its rows ("Записей: 12").
    static TablePrintout of_table(const QTableWidget *table, const QStringList &filters = {},
                                  const QString &summary = QString());
    // "ТС: А123ВС77" from the caption "ТС:" and the filter's current choice.
    static QString choice_in_words(const QString &caption, const QComboBox *filter);
};
