/*
 * Collects the content of a document as a list of blocks, where the order of the add calls is the
 * order on paper. Nothing is measured here; fonts, widths and page breaks are settled when the
 * list is laid out. from_printout() builds a whole document from the same add calls.
 */
#include "views/print_document.h"

#include "domain/clock.h"
#include "domain/formatters.h"

// The block keeps its default kind, which is a line.
void PrintDocument::add_line(const QString &text, Style style)
{
    Block block;
    block.style = style;
    block.text = text;
    blocks_.append(block);
}

void PrintDocument::add_table(const PrintTable &table)
{
    Block block = of_kind(Block::Kind::table);
    block.table = table;
    blocks_.append(block);
}

void PrintDocument::add_image(const QImage &image, const QString &caption)
{
    Block block = of_kind(Block::Kind::image);
    // The caption travels in the block's text field and takes the style of a subtitle line.
    block.style = Style::subtitle;
    block.text = caption;
    block.image = image;
    blocks_.append(block);
}

void PrintDocument::add_space()
{
    blocks_.append(of_kind(Block::Kind::space));
}

void PrintDocument::add_page_break()
{
    blocks_.append(of_kind(Block::Kind::page_break));
}

void PrintDocument::add_rich_text(const QString &html)
{
    Block block = of_kind(Block::Kind::rich_text);
    // For this kind the text field holds HTML markup, not plain text, so readers of the blocks
    // must look at the kind first.
    block.text = html;
    blocks_.append(block);
}

PrintDocument::Block PrintDocument::of_kind(Block::Kind kind)
{
    Block block;
    block.kind = kind;
    return block;
}

// A blank company name adds no line; each filter gets a line of its own.
void PrintDocument::add_heading(const QString &company, const QString &title, const QStringList &filters)
{
    if (!company.trimmed().isEmpty()) {
        add_line(company.trimmed(), Style::subtitle);
    }
    add_line(title, Style::title);
    for (const QString &filter : filters) {
        add_line(filter);
    }
    // The digits of the clock, whatever the locale's own.
    add_line(QStringLiteral("Напечатано: ") + format_date_time(Clock::now()), Style::small);
    add_space();
}

PrintDocument PrintDocument::from_printout(const QString &company, const QString &title, const TablePrintout &printout)
{
    PrintDocument document(title);
    document.add_heading(company, title, printout.filters);
    for (const TablePrintout::Section &section : printout.sections) {
        if (!section.caption.isEmpty()) {
            document.add_line(section.caption, Style::subtitle);
        }
        document.add_table(section.table);
        // Also sets the summary apart from the last table.
        document.add_space();
    }
    if (!printout.summary.isEmpty()) {
        document.add_line(printout.summary, Style::bold);
    }
    return document;
}
