#pragma once

#include <QImage>
#include <QRect>
#include <QSplashScreen>
#include <QStringList>

// The picture shown while the database is opened and the main window is
// built. Static: the loading text never changes and the bar is drawn full.
class SplashScreen : public QSplashScreen
{
    Q_OBJECT

public:
    static constexpr int picture_width = 800;
    static constexpr int picture_height = 500;
    // The picture is laid out in points at 72 dpi, one point to a pixel, so
    // the fifteen feature lines in 12 pt fit between the version line and
    // the loading text.
    static constexpr int picture_dpi = 72;
    static constexpr int feature_top = 220;
    static constexpr int feature_left = 150;
    static constexpr int feature_width = 500;
    static constexpr int feature_step = 12;

    // Paints the picture and shows itself.
    SplashScreen();
    // Shows `picture`, drawn beforehand by picture().
    explicit SplashScreen(QImage picture);

    static QStringList features();
    // Draws on an image alone, so any thread may draw it.
    static QImage picture();
    // Where feature line index (0-based) is drawn.
    static QRect feature_line_rect(int index);
    static QRect loading_text_rect() { return QRect(0, 400, picture_width, 30); }
    static QRect bar_rect() { return QRect(200, 435, 400, 20); }
};
