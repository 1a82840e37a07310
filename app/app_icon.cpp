/*
 * Paints the window icon at run time. paint() draws a handful of shapes in fixed 64-unit
 * coordinates, image(int) scales the painter so that they fill a square of the side asked for, and
 * icon() wraps the 64-pixel image in a pixmap.
 */
#include "app/app_icon.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRectF>

QImage AppIcon::image()
{
    return image(size);
}

QImage AppIcon::image(int pixels)
{
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);

    QPainter painter(&picture);
    // For 32 pixels the scale is 0.5; the cast matters, as integer division would give 0 and an
    // empty picture.
    const qreal scale = static_cast<qreal>(pixels) / size;
    painter.scale(scale, scale);
    paint(painter);
    painter.end();
    return picture;
}

QIcon AppIcon::icon()
{
    // QPixmap needs the application object, so icon() has to wait until it exists.
    return QIcon(QPixmap::fromImage(image()));
}

void AppIcon::paint(QPainter &painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QStringLiteral("#0D47A1")), 2));

    const QColor body(QStringLiteral("#1976D2"));
    const QColor wheel(QStringLiteral("#333333"));
    const QColor lamp(QStringLiteral("#FFC107"));

    // Later shapes are drawn over earlier ones.
    painter.setBrush(body);
    painter.drawRect(QRectF(10, 30, 44, 20));
    painter.drawRect(QRectF(20, 20, 24, 10));
    painter.setBrush(wheel);
    painter.drawEllipse(QRectF(15, 45, 10, 10));
    painter.drawEllipse(QRectF(39, 45, 10, 10));
    painter.setBrush(lamp);
    painter.drawEllipse(QRectF(8, 35, 6, 6));
    painter.drawEllipse(QRectF(50, 35, 6, 6));
    painter.restore();
}
