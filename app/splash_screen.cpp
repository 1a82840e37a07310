/*
 * Paints a fixed picture into an image and shows it as a splash. picture() lays out the titles,
 * the lines of features() and the bar by fixed rectangles; the constructor turns the finished
 * image into a pixmap and shows it. Painting is kept apart from showing, so the image can be made
 * before the widget exists.
 */
#include "app/splash_screen.h"

#include "trelvix_version.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <utility>

namespace {

QFont arial(int point_size, bool bold = false)
{
    QFont font(QStringLiteral("Arial"), point_size);
    font.setBold(bold);
    return font;
}

// An inch is 0.0254 m and QImage keeps whole dots per metre: 72 dpi gives 2834.6, rounded to 2835.
int dots_per_meter(int dpi)
{
    return qRound(dpi / 0.0254);
}

} // namespace

SplashScreen::SplashScreen() : SplashScreen(picture()) {}

// QPixmap and the widget need the GUI thread and a living application object, unlike picture().
SplashScreen::SplashScreen(QImage picture) : QSplashScreen(QPixmap::fromImage(std::move(picture)))
{
    setObjectName(QStringLiteral("splash_screen"));
    show();
}

QStringList SplashScreen::features()
{
    return {
        QStringLiteral("✓ Учет доходов и расходов автопарка"),
        QStringLiteral("✓ Управление транспортными средствами"),
        QStringLiteral("✓ Учет водителей и расчет зарплаты"),
        QStringLiteral("✓ Техобслуживание ТС и напоминания"),
        QStringLiteral("✓ Замена моторного масла по регламенту"),
        QStringLiteral("✓ Формирование отчетов и аналитика"),
        QStringLiteral("✓ Календарь с заметками и праздниками"),
        QStringLiteral("✓ Калькулятор для быстрых расчетов"),
        QStringLiteral("✓ Расчет заработной платы водителей"),
        QStringLiteral("✓ Сведения о предприятии"),
        QStringLiteral("✓ Учет требуемого оборудования с фильтрами"),
        QStringLiteral("✓ Учет налогов и их влияние на рентабельность"),
        QStringLiteral("✓ Учет расходов на инфраструктуру"),
        QStringLiteral("✓ Активные уведомления о замене масла"),
        QStringLiteral("✓ Подробная справка по программе"),
    };
}

// The rows touch without a gap: index 14 starts at 220 + 14 * 12 = 388 and ends at 400, where
// loading_text_rect() begins. One more feature would run into the loading text.
QRect SplashScreen::feature_line_rect(int index)
{
    return QRect(feature_left, feature_top + index * feature_step, feature_width, feature_step);
}

QImage SplashScreen::picture()
{
    // Opaque: a picture with an alpha channel would make the splash a
    // translucent window, cleared before every paint.
    QImage image(picture_width, picture_height, QImage::Format_RGB32);
    // Set before the painter opens, since point sizes become pixels through the image's
    // resolution.
    image.setDotsPerMeterX(dots_per_meter(picture_dpi));
    image.setDotsPerMeterY(dots_per_meter(picture_dpi));
    image.fill(QColor(QStringLiteral("#1565C0")));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor white(QStringLiteral("#FFFFFF"));
    painter.setPen(white);

    painter.setFont(arial(32, true));
    painter.drawText(QRect(0, 50, picture_width, 60), Qt::AlignCenter, QStringLiteral("Трелвикс"));
    painter.setFont(arial(18, true));
    // The two literals are joined at compile time, so TRELVIX_VERSION must be a string literal.
    painter.drawText(QRect(0, 120, picture_width, 40), Qt::AlignCenter, QStringLiteral("Версия " TRELVIX_VERSION));

    // The line box is lower than the font's full height, which reserves room
    // above the capitals: sitting the text on the box's bottom keeps the ink
    // of every line, descenders included, inside its own box.
    painter.setFont(arial(12));
    const QStringList lines = features();
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(feature_line_rect(i), Qt::AlignLeft | Qt::AlignBottom | Qt::TextDontClip, lines.at(i));
    }

    painter.setFont(arial(10));
    painter.drawText(loading_text_rect(), Qt::AlignCenter, QStringLiteral("Загрузка базы данных..."));

    painter.setPen(QPen(white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar_rect());
    // The fill is bar_rect() less 2 pixels on each side: 200 + 2, 435 + 2, 400 - 4, 20 - 4. It
    // doesn't follow bar_rect() if that changes.
    painter.fillRect(QRect(202, 437, 396, 16), QColor(QStringLiteral("#4CAF50")));
    // The painter lets go of the image before it is returned.
    painter.end();
    return image;
}
