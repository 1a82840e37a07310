#pragma once

#include <QIcon>
#include <QImage>

class QPainter;

// The window icon, painted rather than loaded: a stylised lorry from the
// side on a transparent 64 x 64 square. The installed icon files are
// rendered from the same drawing at build time, so the two never differ.
class AppIcon
{
public:
    static constexpr int size = 64;

    static QImage image();
    // The same drawing scaled to a square of the given side.
    static QImage image(int pixels);
    static QIcon icon();

    // Draws the lorry in the painter's coordinates of a size x size square.
    static void paint(QPainter &painter);
};
