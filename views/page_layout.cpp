/*
 * Breaks a print document into pages of positioned marks, measuring text with the fonts and
 * density of the target device. place() sends each block to the method for its kind, which
 * measures it, turns the page if needed, adds marks and moves the vertical position y_ down. That
 * position is shared by the methods, so blocks have to be placed in reading order. Sizes are in
 * device units within a body of width_ by body_height_.
 */
#include "views/page_layout.h"

#include "views/print_document.h"
#include "views/print_fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextDocument>

#include <algorithm>

using print_fonts::cell_font;
using print_fonts::style_font;
using print_fonts::text_height;

// The padding is 0.8 mm in device units: at 254 dpi one millimetre is 10 units, so it comes to 8.
// There is one page from the start, so even an empty document has a page.
PageLayout::PageLayout(QPaintDevice *device, qreal width, qreal body_height)
    : device_(device), width_(width), body_height_(body_height), padding_(device->logicalDpiY() / 25.4 * 0.8), pages_(1)
{}

void PageLayout::place(const PrintDocument &document)
{
    for (const PrintDocument::Block &block : document.blocks()) {
        switch (block.kind) {
        case PrintDocument::Block::Kind::line:
            place_line(block.text, style_font(block.style));
            break;
        case PrintDocument::Block::Kind::table:
            place_table(block.table);
            break;
        case PrintDocument::Block::Kind::image:
            place_image(block.image, block.text, style_font(block.style));
            break;
        case PrintDocument::Block::Kind::space:
            // Half the height of a text line. It makes no page check of its own; the next block
            // finds out whether it still fits.
            y_ += QFontMetricsF(style_font(PrintDocument::Style::text), device_).height() / 2;
            break;
        case PrintDocument::Block::Kind::page_break:
            // A break at the top of a page does nothing, so two breaks in a row leave no blank
            // page.
            if (y_ > 0) {
                new_page();
            }
            break;
        case PrintDocument::Block::Kind::rich_text:
            place_rich_text(block.text);
            break;
        }
    }
}

void PageLayout::new_page()
{
    pages_.emplace_back();
    y_ = 0;
}

void PageLayout::make_room(qreal height)
{
    // With a body of 1000, a block of 80 at 950 would end at 1030 and moves on, while one ending
    // at exactly 1000 stays. At the top of a page even a block that is too tall stays, since a new
    // page would give it no more room.
    if (y_ > 0 && y_ + height > body_height_) {
        new_page();
    }
}

void PageLayout::place_line(const QString &text, const QFont &font)
{
    // The height includes wrapping at the full width. The text is placed as one mark, so it is not
    // split between pages.
    const qreal height = text_height(text, font, width_, device_);
    make_room(height);
    Mark mark;
    mark.rect = QRectF(0, y_, width_, height);
    mark.text = text;
    mark.font = font;
    add(mark);
    y_ += height;
}

// Starts from the widest text in each column, then stretches the columns to the page or narrows
// the wide ones. The number of headers fixes the number of columns.
QVector<qreal> PageLayout::column_widths(const PrintTable &table) const
{
    const int count = table.headers.size();
    QVector<qreal> natural(count, 0);
    const QFontMetricsF header_metrics(cell_font(true), device_);
    const QFontMetricsF metrics(cell_font(false), device_);
    const QFontMetricsF bold_metrics(cell_font(true), device_);
    for (int column = 0; column < count; ++column) {
        natural[column] = header_metrics.horizontalAdvance(table.headers.at(column));
    }
    for (const QVector<PrintCell> &row : table.rows) {
        // Cells beyond the last header are ignored, and a short row is read only as far as it
        // goes.
        for (int column = 0; column < std::min(count, static_cast<int>(row.size())); ++column) {
            const PrintCell &cell = row.at(column);
            const qreal advance = (cell.bold ? bold_metrics : metrics).horizontalAdvance(cell.text);
            natural[column] = std::max(natural[column], advance);
        }
    }
    qreal total = 0;
    for (qreal &width : natural) {
        // Adds the padding of both sides and one unit of slack, then caps the column at a fixed
        // share of the page, so one long text cannot claim the whole width.
        width = std::min(width + 2 * padding_ + 1, width_ * widest_column_share);
        total += width;
    }
    // With no width to share out, the divisions by the total below must not be reached.
    if (total <= 0) {
        return natural;
    }
    if (total <= width_) {
        // Room to spare: every column a little wider.
        for (qreal &width : natural) {
            // Columns of 100 and 300 on a width of 800 become 200 and 600.
            width *= width_ / total;
        }
        return natural;
    }
    // Too wide: the columns narrower than a fair share keep their width,
    // the others share what is left and wrap.
    QVector<bool> kept(count, false);
    qreal left = width_;
    int sharing = count;
    // Each pass may free width for the next. For 100, 400 and 600 on 900, the share is 300 and the
    // first column is kept; the remaining 800 give a share of 400, which keeps the second. The
    // third gets the 400 left over.
    for (bool changed = true; changed && sharing > 0;) {
        changed = false;
        const qreal share = left / sharing;
        for (int column = 0; column < count; ++column) {
            if (!kept[column] && natural[column] <= share) {
                kept[column] = true;
                left -= natural[column];
                --sharing;
                changed = true;
            }
        }
    }
    qreal shared_total = 0;
    for (int column = 0; column < count; ++column) {
        if (!kept[column]) {
            shared_total += natural[column];
        }
    }
    for (int column = 0; column < count; ++column) {
        if (!kept[column]) {
            natural[column] *= left / shared_total;
        }
    }
    return natural;
}

// The tallest cell decides. The text is measured at the column width less both paddings, the same
// width place_row() gives it, so the two must change together.
qreal PageLayout::row_height(const QVector<PrintCell> &cells, const QVector<qreal> &widths) const
{
    qreal height = 0;
    for (int column = 0; column < widths.size(); ++column) {
        const PrintCell cell = column < cells.size() ? cells.at(column) : PrintCell();
        height =
            std::max(height, text_height(cell.text, cell_font(cell.bold), widths.at(column) - 2 * padding_, device_));
    }
    return height + 2 * padding_;
}

void PageLayout::place_row(const QVector<PrintCell> &cells, const QVector<qreal> &widths, qreal height, bool header)
{
    qreal x = 0;
    for (int column = 0; column < widths.size(); ++column) {
        const PrintCell cell = column < cells.size() ? cells.at(column) : PrintCell();
        const QRectF rect(x, y_, widths.at(column), height);
        // The header's grey replaces any colour of the cell. An invalid colour means that no fill
        // is added.
        const QColor background = header ? QColor(0xE0, 0xE0, 0xE0) : cell.background;
        if (background.isValid()) {
            // Added ahead of the frame and the text, so that drawing in this order does not cover
            // them.
            Mark fill;
            fill.kind = Mark::Kind::fill;
            fill.rect = rect;
            fill.color = background;
            add(fill);
        }
        Mark frame;
        frame.kind = Mark::Kind::frame;
        frame.rect = rect;
        add(frame);
        Mark text;
        text.rect = rect.adjusted(padding_, padding_, -padding_, -padding_);
        text.text = cell.text;
        text.font = cell_font(header || cell.bold);
        text.color = cell.foreground;
        text.alignment = cell.alignment;
        add(text);
        x += widths.at(column);
    }
    y_ += height;
}

void PageLayout::place_table(const PrintTable &table)
{
    // The headers define the columns, so a table without them places nothing, even if it has rows.
    if (table.headers.isEmpty()) {
        return;
    }
    const QVector<qreal> widths = column_widths(table);
    QVector<PrintCell> header_cells;
    for (const QString &header : table.headers) {
        PrintCell cell;
        cell.text = header;
        cell.bold = true;
        header_cells.append(cell);
    }
    const qreal header_height = row_height(header_cells, widths);
    // Asks for twice the header's height, so that the header does not stand alone at the foot of a
    // page.
    make_room(header_height * 2);
    place_row(header_cells, widths, header_height, true);
    for (const QVector<PrintCell> &row : table.rows) {
        const qreal height = row_height(row, widths);
        // Tested here and not through make_room(), because the header has to be repeated on the
        // new page before the row.
        if (y_ + height > body_height_) {
            new_page();
            place_row(header_cells, widths, header_height, true);
        }
        place_row(row, widths, height, false);
    }
}

void PageLayout::place_image(const QImage &image, const QString &caption, const QFont &caption_font)
{
    // A missing picture still leaves its caption, as an ordinary line.
    if (image.isNull()) {
        if (!caption.isEmpty()) {
            place_line(caption, caption_font);
        }
        return;
    }
    const qreal caption_height = caption.isEmpty() ? 0 : text_height(caption, caption_font, width_, device_);
    // The picture's own size in device pixels, at the screen's density.
    const qreal scale = device_->logicalDpiX() / 96.0;
    QSizeF size(image.width() * scale, image.height() * scale);
    if (size.width() > width_) {
        // Scales both sides by one factor: 1200 by 600 on a width of 800 becomes 800 by 400. A
        // smaller picture is not enlarged.
        size *= width_ / size.width();
    }
    const qreal room = body_height_ - caption_height;
    if (size.height() > room) {
        size *= room / size.height();
    }
    // Room is made for caption and picture together, before the caption is placed, so a page turn
    // cannot part them.
    make_room(caption_height + size.height());
    if (!caption.isEmpty()) {
        place_line(caption, caption_font);
    }
    Mark mark;
    mark.kind = Mark::Kind::image;
    mark.rect = QRectF(QPointF(0, y_), size);
    // A pointer, not a copy: the image passed in has to outlive the mark.
    mark.image = &image;
    add(mark);
    y_ += size.height();
}

void PageLayout::place_rich_text(const QString &html)
{
    auto document = std::make_unique<QTextDocument>();
    // Set before the content, so that the layout measures for the target device and not for the
    // screen.
    document->documentLayout()->setPaintDevice(device_);
    document->setDefaultFont(style_font(PrintDocument::Style::text));
    document->setHtml(html);
    // The page size makes QTextDocument split the text into pages of exactly the body's size,
    // which pageCount() then counts.
    document->setPageSize(QSizeF(width_, body_height_));
    if (y_ > 0) {
        new_page();
    }
    const int count = document->pageCount();
    for (int page = 0; page < count; ++page) {
        if (page > 0) {
            new_page();
        }
        Mark mark;
        mark.kind = Mark::Kind::rich_page;
        mark.rect = QRectF(0, 0, width_, body_height_);
        mark.document = document.get();
        mark.page = page;
        add(mark);
    }
    // Marks the last page as full, so a following line or picture starts on a new one.
    y_ = body_height_;
    // Keeps the document alive for the marks that point to it. Moving the unique_ptr does not move
    // the document, so those pointers stay valid.
    documents_.push_back(std::move(document));
}
