#pragma once

#include "views/printout.h"

#include <QImage>
#include <QString>
#include <QVector>

// A document to print or to write as PDF, as a list of blocks laid out top to
// bottom: lines of text, tables, pictures, page breaks and formatted text.
// PagePainter lays it out on pages.
class PrintDocument
{
public:
    enum class Style
    {
        title,
        subtitle,
        text,
        bold,
        small,
    };

    struct Block
    {
        enum class Kind
        {
            line,
            table,
            image,
            space,
            page_break,
            rich_text,
        };
        Kind kind = Kind::line;
        Style style = Style::text;
        QString text;
        PrintTable table;
        QImage image;
    };

    explicit PrintDocument(const QString &title = QString()) : title_(title) {}

    // The document's name (the PDF's title, the print job's name).
    const QString &title() const { return title_; }

    void add_line(const QString &text, Style style = Style::text);
    void add_table(const PrintTable &table);
    // Scaled to the page's width at most, never beyond its own size. A
    // caption stands above it on the same page, as a subtitle.
    void add_image(const QImage &image, const QString &caption = QString());
    // Half a line of empty space.
    void add_space();
    // The next block starts a new page.
    void add_page_break();
    // HTML laid out on pages of its own.
    void add_rich_text(const QString &html);

    const QVector<Block> &blocks() const { return blocks_; }

    // The heading of every printed list: the company's short name (when
    // set), the title, the filters in words and "Напечатано: 21.12.2026 14:05".
    void add_heading(const QString &company, const QString &title, const QStringList &filters);

    // A tab's printout under its heading, the summary line last.
    static PrintDocument from_printout(const QString &company, const QString &title, const TablePrintout &printout);

private:
    static Block of_kind(Block::Kind kind);

    QString title_;
    QVector<Block> blocks_;
};
