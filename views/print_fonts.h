#pragma once

#include "views/print_document.h"

#include <QFont>
#include <QString>
#include <QTextOption>

class QPaintDevice;

// The fonts and the wrapping of printed pages.
namespace print_fonts {

// The printed font: DejaVu carries Cyrillic and "₽"; Symbola the emoji as
// outlines a PDF embeds (a colour bitmap font would print as pictures).
QFont print_font(qreal point_size, bool bold = false);
QFont style_font(PrintDocument::Style style);
QFont cell_font(bool bold);
QTextOption wrapping(Qt::Alignment alignment);
// The height of `text` wrapped within `width`.
qreal text_height(const QString &text, const QFont &font, qreal width, QPaintDevice *device);

} // namespace print_fonts
