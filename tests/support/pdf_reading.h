#pragma once

#include <QString>
#include <QStringList>

// Reading written PDFs back with Poppler's command-line tools.
namespace pdf_reading {

// The text of the pages `first`..`last` (all pages by default), as
// `pdftotext` extracts it.
QString text(const QString &path, int first = 0, int last = 0);
// The text with the rows of the page kept as lines and every run of
// spaces between columns made one space.
QString text_in_rows(const QString &path);
// The number of pages, from `pdfinfo`.
int page_count(const QString &path);
// Whether the first page is wider than tall.
bool landscape(const QString &path);
// The number of pictures (on that page alone when one is given), from
// `pdfimages -list`.
int image_count(const QString &path, int page = 0);
// The lines of `pdffonts` below its header: one per font.
QStringList fonts(const QString &path);

} // namespace pdf_reading
