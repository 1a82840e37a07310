#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class PrintDocument;
class QPaintDevice;
class QTextDocument;
struct PrintCell;
struct PrintTable;

// Places the blocks on pages, then paints them: the page count is known
// before the first footer is drawn.
class PageLayout
{
public:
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

    // A column never claims more than this share of the page before wrapping.
    static constexpr qreal widest_column_share = 0.45;

    PageLayout(QPaintDevice *device, qreal width, qreal body_height);
    // Lays every block of `document` out, from the top of the first page.
    void place(const PrintDocument &document);

    int page_count() const { return static_cast<int>(pages_.size()); }
    const std::vector<Mark> &marks(int page) const { return pages_.at(page); }

private:
    void new_page();
    // Room for `height` on this page, or a new page.
    void make_room(qreal height);
    void add(Mark mark) { pages_.back().push_back(std::move(mark)); }
    void place_line(const QString &text, const QFont &font);
    QVector<qreal> column_widths(const PrintTable &table) const;
    qreal row_height(const QVector<PrintCell> &cells, const QVector<qreal> &widths) const;
    void place_row(const QVector<PrintCell> &cells, const QVector<qreal> &widths, qreal height, bool header);
    void place_table(const PrintTable &table);
    // The caption and the picture on one page: a page break never falls
    // between them.
    void place_image(const QImage &image, const QString &caption, const QFont &caption_font);
    void place_rich_text(const QString &html);

    QPaintDevice *device_;
    qreal width_;
    qreal body_height_;
    qreal padding_;
    qreal y_ = 0;
    std::vector<std::vector<Mark>> pages_;
    std::vector<std::unique_ptr<QTextDocument>> documents_;
};
