#pragma once

#include <QIcon>
#include <QImage>

// The window icon, painted rather than loaded: a stylised lorry from the
// side on a transparent 64 x 64 square.
class AppIcon
{
public:
    static constexpr int size = 64;

    static QImage image();
    static QIcon icon();
};
