#pragma once

#include <QColor>

class QPalette;
class QTableWidget;
class QTextDocument;

// Text that stays readable on the dark theme: the contrast of a text colour
// with its background as WCAG 2 defines it, and colours moved just far enough
// towards white or black to reach the 4.5 : 1 that WCAG AA asks of text.
namespace text_contrast {

constexpr double minimum_ratio = 4.5;

// From 1 (the same colour) to 21 (black on white).
double ratio(const QColor &text, const QColor &background);
// `text` itself when it reads at the minimum ratio on `background`, else the
// nearest blend of it with white or black (whichever reads better) that does.
QColor readable_on(const QColor &text, const QColor &background);
// Whether the palette is a dark one (light text on a dark base).
bool is_dark(const QPalette &palette);

// On a dark palette: each coloured cell of `table` made readable on its own
// background, or on both row colours where it has none. A light palette
// keeps the cells' colours as they are.
void make_cells_readable(QTableWidget *table);
// The same for the coloured texts of a document shown on `palette`'s base.
void make_document_readable(QTextDocument *document, const QPalette &palette);

} // namespace text_contrast
