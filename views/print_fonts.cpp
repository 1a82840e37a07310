/*
 * Holds the fonts and the wrapping rule shared by measuring and painting. The two must stay in
 * step: if text were drawn with other settings than text_height() used, it could outgrow the room
 * reserved for it.
 */
#include "views/print_fonts.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace print_fonts {

QFont print_font(qreal point_size, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Tried in order: a glyph missing from the first family is looked up in the second.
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
    // Breaks inside a word only when the word alone is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

qreal text_height(const QString &text, const QFont &font, qreal width, QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.setTextOption(wrapping(Qt::AlignLeft));
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it is set before the height is read
        // and the next line created.
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    // An empty text still gets the height of one line.
    return std::max(height, QFontMetricsF(font, device).height());
}

} // namespace print_fonts
