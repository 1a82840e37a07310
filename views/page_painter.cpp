/*
 * Paints a PrintDocument in two passes: PageLayout sorts the blocks into lists of marks per page,
 * then paint() replays each list through paint_mark() and adds the footer. The device has to carry
 * its page size, orientation and resolution before paint() is called, because every measurement is
 * taken from it. write_pdf() sets these up itself, writes to a temporary path, and commits only a
 * file whose end has been checked.
 */
#include "views/page_painter.h"

#include "store/replaced_file.h"
#include "views/page_layout.h"
#include "views/print_document.h"
#include "views/print_fonts.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using print_fonts::cell_font;
using print_fonts::print_font;
using print_fonts::wrapping;

// Used for the real margins in paint() and for the estimate in wants_landscape(); the two must
// agree, or the orientation is chosen for another width.
constexpr qreal margin_mm = 12.0;
constexpr qreal a4_width_mm = 210.0;
constexpr qreal points_per_mm = 72.0 / 25.4;

// Image and rich page marks only borrow their picture or document through pointers, dereferenced
// here without a check. The layout and the PrintDocument therefore have to outlive the painting.
void paint_mark(QPainter &painter, const PageLayout::Mark &mark)
{
    switch (mark.kind) {
    case PageLayout::Mark::Kind::text:
        painter.setFont(mark.font);
        painter.setPen(mark.color.isValid() ? mark.color : QColor(Qt::black));
        painter.drawText(mark.rect, mark.text, wrapping(mark.alignment));
        break;
    case PageLayout::Mark::Kind::fill:
        painter.fillRect(mark.rect, mark.color);
        break;
    case PageLayout::Mark::Kind::frame:
        // A pen of width 0 is cosmetic: one device pixel, whatever the resolution.
        painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 0));
        // drawRect() also fills with the current brush; without one, what was painted earlier
        // inside the frame stays visible.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mark.rect);
        break;
    case PageLayout::Mark::Kind::image:
        painter.drawImage(mark.rect, *mark.image);
        break;
    case PageLayout::Mark::Kind::rich_page: {
        painter.save();
        // The rich document is one tall strip, cut into slices of the mark's height. With a height
        // of 1000, slice 2 starts at 2000; moving the painter up by 2000 brings 2000..3000 to the
        // top of the page.
        const qreal top = mark.page * mark.rect.height();
        painter.translate(0, -top);
        mark.document->drawContents(&painter, QRectF(0, top, mark.rect.width(), mark.rect.height()));
        // Undoes the shift, which would otherwise move the later marks and the footer too.
        painter.restore();
        break;
    }
    }
}

// Whether the file ends with the "%%EOF" marker of a complete PDF.
bool ends_as_pdf(const QString &path)
{
    QFile pdf(path);
    if (!pdf.open(QIODevice::ReadOnly) || pdf.size() == 0) {
        return false;
    }
    constexpr qint64 tail_size = 64;
    // A file shorter than the tail is read from its start: 40 bytes give 40 - 64 = -24, raised to
    // 0.
    pdf.seek(std::max<qint64>(0, pdf.size() - tail_size));
    return pdf.read(tail_size).contains("%%EOF");
}

} // namespace

// Adds up the natural column widths of each table, each capped at its share; the first table too
// wide for portrait settles the answer.
bool PagePainter::wants_landscape(const PrintDocument &document)
{
    // Measured in points on an image of 72 dots per inch.
    QImage probe(1, 1, QImage::Format_RGB32);
    // 72 / 0.0254 rounds to 2835 dots per metre, so a pixel of the probe is a point and text
    // widths compare directly with portrait_width.
    probe.setDotsPerMeterX(qRound(72 / 0.0254));
    probe.setDotsPerMeterY(qRound(72 / 0.0254));
    // (210 - 24) mm is about 527 points, which puts the cap of a single column near 237.
    const qreal portrait_width = (a4_width_mm - 2 * margin_mm) * points_per_mm;
    const QFontMetricsF header_metrics(cell_font(true), &probe);
    const QFontMetricsF metrics(cell_font(false), &probe);
    const qreal padding = 2 * 0.8 * points_per_mm + 1;
    // A column wider than its share wraps anyway; so does a longer text.
    const qreal widest = portrait_width * PageLayout::widest_column_share;
    for (const PrintDocument::Block &block : document.blocks()) {
        if (block.kind != PrintDocument::Block::Kind::table) {
            continue;
        }
        const PrintTable &table = block.table;
        qreal total = 0;
        for (int column = 0; column < table.headers.size(); ++column) {
            qreal width = header_metrics.horizontalAdvance(table.headers.at(column));
            for (const QVector<PrintCell> &row : table.rows) {
                // A row may have fewer cells than there are headers.
                if (column < row.size()) {
                    width = std::max(width, metrics.horizontalAdvance(row.at(column).text));
                }
            }
            // Three columns at the cap need about 712 points and ask for landscape; two need about
            // 474 and still fit portrait.
            total += std::min(width + padding, widest);
        }
        if (total > portrait_width) {
            return true;
        }
    }
    return false;
}

int PagePainter::paint(const PrintDocument &document, QPagedPaintDevice &device)
{
    // Comes before any measuring: the device's width and height are those of the area inside the
    // margins.
    device.setPageMargins(QMarginsF(margin_mm, margin_mm, margin_mm, margin_mm), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device)) {
        throw std::runtime_error("не удалось начать печать");
    }
    const QFont footer_font = print_font(8);
    // Two lines of the footer font are kept free; the text takes the lower half and the upper half
    // separates it from the body.
    const qreal footer_height = QFontMetricsF(footer_font, &device).height() * 2;
    const qreal width = device.width();
    const qreal body_height = device.height() - footer_height;

    PageLayout layout(&device, width, body_height);
    layout.place(document);
    const int count = layout.page_count();
    for (int page = 0; page < count; ++page) {
        // begin() has already opened the first page, so a new one is requested only from the
        // second on.
        if (page > 0 && !device.newPage()) {
            throw std::runtime_error("не удалось начать новую страницу");
        }
        for (const PageLayout::Mark &mark : layout.marks(page)) {
            paint_mark(painter, mark);
        }
        // Marks leave their own font and pen on the painter, so the footer sets both again on
        // every page.
        painter.setFont(footer_font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, device.height() - footer_height / 2, width, footer_height / 2),
                         Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Стр. %1 из %2").arg(page + 1).arg(count));
    }
    // Ended explicitly, since a failure in the painter's destructor could not be reported.
    if (!painter.end()) {
        throw std::runtime_error("не удалось завершить печать");
    }
    return count;
}

void PagePainter::write_pdf(const PrintDocument &document, const QString &path)
{
    ReplacedFile file(path);
    {
        // The inner block destroys the writer before the file's tail is read and the file is
        // committed.
        QPdfWriter writer(file.temp_path());
        writer.setTitle(document.title());
        writer.setCreator(QStringLiteral("Трелвикс"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(wants_landscape(document) ? QPageLayout::Landscape : QPageLayout::Portrait);
        writer.setResolution(300);
        paint(document, writer);
    }
    // QPdfWriter reports no write errors of its own: a file cut short (a
    // full disk) lacks the end-of-file marker the writer puts last.
    if (!ends_as_pdf(file.temp_path())) {
        throw std::runtime_error(
            QStringLiteral("не удалось записать файл %1").arg(QFileInfo(path).absoluteFilePath()).toStdString());
    }
    // Reached only when painting and the end check succeeded; every failure above leaves by an
    // exception first.
    file.commit();
}
