#pragma once

#include <QString>

class PrintDocument;
class QPagedPaintDevice;

// Lays a PrintDocument out on A4 pages and paints it: tables with their
// header row repeated on every page they cross, texts wrapped within their
// cells (a long word is broken, never cut), "Стр. N из M" at the foot of
// every page. The device is a printer or a PDF writer; fonts are the
// program's, embedded in a PDF, so Cyrillic, "₽" and emoji read anywhere.
class PagePainter
{
public:
    // Whether some table is wider than a portrait page's text width.
    static bool wants_landscape(const PrintDocument &document);

    // Sets the margins and paints every page; returns the number of pages.
    // Throws std::runtime_error when the device cannot be painted on.
    static int paint(const PrintDocument &document, QPagedPaintDevice &device);

    // Writes `document` as a PDF at `path` (the orientation it wants), under
    // a temporary name renamed into place at the end: a failure throws and
    // leaves a file already at `path` untouched.
    static void write_pdf(const PrintDocument &document, const QString &path);
};
