#include "views/page_painter.h"

#include "store/replaced_file.h"
#include "views/print_document.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr qreal margin_mm = 12.0;
constexpr qreal a4_width_mm = 210.0;
constexpr qreal points_per_mm = 72.0 / 25.4;
// A column never claims more than this share of the page before wrapping.
constexpr qreal widest_column_share = 0.45;

// The printed font: DejaVu carries Cyrillic and "₽"; Symbola the emoji as
// outlines a PDF embeds (a colour bitmap font would print as pictures).
QFont print_font(qreal point_size, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Symbola")});
    font.setPointSizeF(point_size);
    font.setBold(bold);
    return font;
}

QFont style_font(PrintDocument::Style style)
{
    switch (style) {
    case PrintDocument::Style::title:
        return print_font(14, true);
    case PrintDocument::Style::subtitle:
        return print_font(11, true);
    case PrintDocument::Style::bold:
        return print_font(10, true);
    case PrintDocument::Style::small:
        return print_font(8);
    case PrintDocument::Style::text:
        break;
    }
    return print_font(10);
}

QFont cell_font(bool bold)
{
    return print_font(8.5, bold);
}

QTextOption wrapping(Qt::Alignment alignment)
{
    QTextOption option(alignment | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The height of `text` wrapped within `width`.
qreal text_height(const QString &text, const QFont &font, qreal width, QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.setTextOption(wrapping(Qt::AlignLeft));
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return std::max(height, QFontMetricsF(font, device).height());
}

// One thing drawn on a page.
struct Mark
{
    enum class Kind
    {
        text,
        fill,
        frame,
        image,
        rich_page,
    };
    Kind kind = Kind::text;
    QRectF rect;
    QString text;
    QFont font;
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft;
    const QImage *image = nullptr;
    QTextDocument *document = nullptr;
    int page = 0;
};

// Places the blocks on pages, then paints them: the page count is known
// before the first footer is drawn.
class Layout
{
public:
    Layout(QPaintDevice *device, qreal width, qreal body_height)
        : device_(device)
        , width_(width)
        , body_height_(body_height)
        , padding_(device->logicalDpiY() / 25.4 * 0.8)
        , pages_(1)
    {}

    void place(const PrintDocument &document)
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
                y_ += QFontMetricsF(style_font(PrintDocument::Style::text), device_).height() / 2;
                break;
            case PrintDocument::Block::Kind::page_break:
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

    int page_count() const { return static_cast<int>(pages_.size()); }
    const std::vector<Mark> &marks(int page) const { return pages_.at(page); }

private:
    void new_page()
    {
        pages_.emplace_back();
        y_ = 0;
    }

    // Room for `height` on this page, or a new page.
    void make_room(qreal height)
    {
        if (y_ > 0 && y_ + height > body_height_) {
            new_page();
        }
    }

    void add(Mark mark) { pages_.back().push_back(std::move(mark)); }

    void place_line(const QString &text, const QFont &font)
    {
        const qreal height = text_height(text, font, width_, device_);
        make_room(height);
        Mark mark;
        mark.rect = QRectF(0, y_, width_, height);
        mark.text = text;
        mark.font = font;
        add(mark);
        y_ += height;
    }

    QVector<qreal> column_widths(const PrintTable &table) const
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
            for (int column = 0; column < std::min(count, static_cast<int>(row.size())); ++column) {
                const PrintCell &cell = row.at(column);
                const qreal advance = (cell.bold ? bold_metrics : metrics).horizontalAdvance(cell.text);
                natural[column] = std::max(natural[column], advance);
            }
        }
        qreal total = 0;
        for (qreal &width : natural) {
            width = std::min(width + 2 * padding_ + 1, width_ * widest_column_share);
            total += width;
        }
        if (total <= 0) {
            return natural;
        }
        if (total <= width_) {
            // Room to spare: every column a little wider.
            for (qreal &width : natural) {
                width *= width_ / total;
            }
            return natural;
        }
        // Too wide: the columns narrower than a fair share keep their width,
        // the others share what is left and wrap.
        QVector<bool> kept(count, false);
        qreal left = width_;
        int sharing = count;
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

    qreal row_height(const QVector<PrintCell> &cells, const QVector<qreal> &widths) const
    {
        qreal height = 0;
        for (int column = 0; column < widths.size(); ++column) {
            const PrintCell cell = column < cells.size() ? cells.at(column) : PrintCell();
            height = std::max(height,
                              text_height(cell.text, cell_font(cell.bold), widths.at(column) - 2 * padding_, device_));
        }
        return height + 2 * padding_;
    }

    void place_row(const QVector<PrintCell> &cells, const QVector<qreal> &widths, qreal height, bool header)
    {
        qreal x = 0;
        for (int column = 0; column < widths.size(); ++column) {
            const PrintCell cell = column < cells.size() ? cells.at(column) : PrintCell();
            const QRectF rect(x, y_, widths.at(column), height);
            const QColor background = header ? QColor(0xE0, 0xE0, 0xE0) : cell.background;
            if (background.isValid()) {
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

    void place_table(const PrintTable &table)
    {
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
        make_room(header_height * 2);
        place_row(header_cells, widths, header_height, true);
        for (const QVector<PrintCell> &row : table.rows) {
            const qreal height = row_height(row, widths);
            if (y_ + height > body_height_) {
                new_page();
                place_row(header_cells, widths, header_height, true);
            }
            place_row(row, widths, height, false);
        }
    }

    // The caption and the picture on one page: a page break never falls
    // between them.
    void place_image(const QImage &image, const QString &caption, const QFont &caption_font)
    {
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
            size *= width_ / size.width();
        }
        const qreal room = body_height_ - caption_height;
        if (size.height() > room) {
            size *= room / size.height();
        }
        make_room(caption_height + size.height());
        if (!caption.isEmpty()) {
            place_line(caption, caption_font);
        }
        Mark mark;
        mark.kind = Mark::Kind::image;
        mark.rect = QRectF(QPointF(0, y_), size);
        mark.image = &image;
        add(mark);
        y_ += size.height();
    }

    void place_rich_text(const QString &html)
    {
        auto document = std::make_unique<QTextDocument>();
        document->documentLayout()->setPaintDevice(device_);
        document->setDefaultFont(style_font(PrintDocument::Style::text));
        document->setHtml(html);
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
        y_ = body_height_;
        documents_.push_back(std::move(document));
    }

    QPaintDevice *device_;
    qreal width_;
    qreal body_height_;
    qreal padding_;
    qreal y_ = 0;
    std::vector<std::vector<Mark>> pages_;
    std::vector<std::unique_ptr<QTextDocument>> documents_;
};

void paint_mark(QPainter &painter, const Mark &mark)
{
    switch (mark.kind) {
    case Mark::Kind::text:
        painter.setFont(mark.font);
        painter.setPen(mark.color.isValid() ? mark.color : QColor(Qt::black));
        painter.drawText(mark.rect, mark.text, wrapping(mark.alignment));
        break;
    case Mark::Kind::fill:
        painter.fillRect(mark.rect, mark.color);
        break;
    case Mark::Kind::frame:
        painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mark.rect);
        break;
    case Mark::Kind::image:
        painter.drawImage(mark.rect, *mark.image);
        break;
    case Mark::Kind::rich_page: {
        painter.save();
        const qreal top = mark.page * mark.rect.height();
        painter.translate(0, -top);
        mark.document->drawContents(&painter, QRectF(0, top, mark.rect.width(), mark.rect.height()));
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
    pdf.seek(std::max<qint64>(0, pdf.size() - tail_size));
    return pdf.read(tail_size).contains("%%EOF");
}

} // namespace

bool PagePainter::wants_landscape(const PrintDocument &document)
{
    // Measured in points on an image of 72 dots per inch.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(qRound(72 / 0.0254));
    probe.setDotsPerMeterY(qRound(72 / 0.0254));
    const qreal portrait_width = (a4_width_mm - 2 * margin_mm) * points_per_mm;
    const QFontMetricsF header_metrics(cell_font(true), &probe);
    const QFontMetricsF metrics(cell_font(false), &probe);
    const qreal padding = 2 * 0.8 * points_per_mm + 1;
    // A column wider than its share wraps anyway; so does a longer text.
    const qreal widest = portrait_width * widest_column_share;
    for (const PrintDocument::Block &block : document.blocks()) {
        if (block.kind != PrintDocument::Block::Kind::table) {
            continue;
        }
        const PrintTable &table = block.table;
        qreal total = 0;
        for (int column = 0; column < table.headers.size(); ++column) {
            qreal width = header_metrics.horizontalAdvance(table.headers.at(column));
            for (const QVector<PrintCell> &row : table.rows) {
                if (column < row.size()) {
                    width = std::max(width, metrics.horizontalAdvance(row.at(column).text));
                }
            }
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
    device.setPageMargins(QMarginsF(margin_mm, margin_mm, margin_mm, margin_mm), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device)) {
        throw std::runtime_error("не удалось начать печать");
    }
    const QFont footer_font = print_font(8);
    const qreal footer_height = QFontMetricsF(footer_font, &device).height() * 2;
    const qreal width = device.width();
    const qreal body_height = device.height() - footer_height;

    Layout layout(&device, width, body_height);
    layout.place(document);
    const int count = layout.page_count();
    for (int page = 0; page < count; ++page) {
        if (page > 0 && !device.newPage()) {
            throw std::runtime_error("не удалось начать новую страницу");
        }
        for (const Mark &mark : layout.marks(page)) {
            paint_mark(painter, mark);
        }
        painter.setFont(footer_font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, device.height() - footer_height / 2, width, footer_height / 2),
                         Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Стр. %1 из %2").arg(page + 1).arg(count));
    }
    if (!painter.end()) {
        throw std::runtime_error("не удалось завершить печать");
    }
    return count;
}

void PagePainter::write_pdf(const PrintDocument &document, const QString &path)
{
    ReplacedFile file(path);
    {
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
    file.commit();
}
