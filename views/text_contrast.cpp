/*
 * Measures the contrast between colours and moves text colours until they reach minimum_ratio.
 * luminance() feeds ratio(), readable_on() uses that to search along a blend towards white or
 * black, and the table and document functions apply the result to existing content. The original
 * colours are not kept, so after a switch to a light palette the content has to be filled anew.
 */
#include "views/text_contrast.h"

#include <QBrush>
#include <QPalette>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace text_contrast {

namespace {

// Turns a gamma-encoded channel from 0 to 1 into linear light: 0.5 becomes about 0.214.
double channel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1. Alpha plays no part.
double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// A share of 0 gives `from`, 1 gives `to`; the result is opaque.
QColor blend(const QColor &from, const QColor &to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * share, a.greenF() + (b.greenF() - a.greenF()) * share,
                            a.blueF() + (b.blueF() - a.blueF()) * share);
}

// Readable on both backgrounds: moved for the one it reads worse on.
QColor readable_on_both(const QColor &text, const QColor &first, const QColor &second)
{
    // Text that passes on the worse background passes on both and comes back unchanged.
    const QColor worse = ratio(text, first) <= ratio(text, second) ? first : second;
    return readable_on(text, worse);
}

} // namespace

double ratio(const QColor &text, const QColor &background)
{
    const double a = luminance(text);
    const double b = luminance(background);
    // Ordering by luminance makes the arguments interchangeable, and 0.05 keeps the divisor above
    // zero: white with black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readable_on(const QColor &text, const QColor &background)
{
    if (ratio(text, background) >= minimum_ratio) {
        return text;
    }
    // The ratios of white and black with one background multiply to 21, so the better is at least
    // about 4.58. The target therefore always meets the minimum of 4.5; a higher minimum could
    // break that.
    const QColor target =
        ratio(Qt::white, background) >= ratio(Qt::black, background) ? QColor(Qt::white) : QColor(Qt::black);
    // The blends read better step by step; the last one is the target itself.
    constexpr int steps = 40;
    // Black on black heads for white: step 18 (grey 0.45) gives about 4.4, step 19 (0.475) about
    // 4.8, so 19 is returned.
    for (int step = 1; step < steps; ++step) {
        const QColor candidate = blend(text, target, static_cast<double>(step) / steps);
        if (ratio(candidate, background) >= minimum_ratio) {
            return candidate;
        }
    }
    return target;
}

bool is_dark(const QPalette &palette)
{
    // Compares the palette's own colours; equal luminances count as light.
    return luminance(palette.color(QPalette::Base)) < luminance(palette.color(QPalette::Text));
}

void make_cells_readable(QTableWidget *table)
{
    const QPalette palette = table->palette();
    if (!is_dark(palette)) {
        return;
    }
    const QColor base = palette.color(QPalette::Base);
    // Without alternating rows both backgrounds are the base, and the check on two becomes a check
    // on one.
    const QColor alternate = table->alternatingRowColors() ? palette.color(QPalette::AlternateBase) : base;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            // item() is null for a cell that was never given an item.
            QTableWidgetItem *item = table->item(row, column);
            if (!item) {
                continue;
            }
            const QVariant foreground = item->data(Qt::ForegroundRole);
            const QVariant background = item->data(Qt::BackgroundRole);
            // A cell with no colours of its own is left alone, so it keeps following the palette.
            if (!foreground.isValid() && !background.isValid()) {
                continue;
            }
            // A cell with only a background is drawn in the palette's text colour, which may be
            // unreadable there and then gets an explicit replacement.
            const QColor text = foreground.isValid() ? item->foreground().color() : palette.color(QPalette::Text);
            const QColor readable = background.isValid() ? readable_on(text, item->background().color())
                                                         : readable_on_both(text, base, alternate);
            // Writing only real changes avoids needless itemChanged signals.
            if (readable != text) {
                item->setForeground(QBrush(readable));
            }
        }
    }
}

void make_document_readable(QTextDocument *document, const QPalette &palette)
{
    if (!is_dark(palette)) {
        return;
    }
    const QColor base = palette.color(QPalette::Base);
    const QColor plain = palette.color(QPalette::Text);
    struct Change
    {
        int position;
        int length;
        QTextCharFormat format;
    };
    // Collected first: changing a format merges and splits the fragments
    // being walked.
    QVector<Change> changes;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat block_format = block.blockFormat();
        // The nearest background counts: the fragment's own, then its block's, then the palette's
        // base.
        const QColor background =
            block_format.hasProperty(QTextFormat::BackgroundBrush) ? block_format.background().color() : base;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (!piece.isValid()) {
                continue;
            }
            // A copy of the whole format, because setCharFormat() below replaces everything: bold
            // or font size would be lost otherwise.
            QTextCharFormat format = piece.charFormat();
            const QColor own_background =
                format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color() : background;
            const QColor text = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : plain;
            const QColor readable = readable_on(text, own_background);
            if (readable != text) {
                format.setForeground(QBrush(readable));
                changes.append({piece.position(), piece.length(), format});
            }
        }
    }
    // The stored positions stay valid through the loop, since formats change but no characters are
    // added or removed.
    QTextCursor cursor(document);
    for (const Change &change : changes) {
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
}

} // namespace text_contrast
