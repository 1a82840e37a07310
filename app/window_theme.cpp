/*
 * Picks the window's palette from the stored theme: a dark one built here or the standard one of
 * the current style. The setting is read once per call, so a changed theme shows only when apply
 * runs again.
 */
#include "app/window_theme.h"

#include "store/database_manager.h"
#include "store/settings_keys.h"

#include <QApplication>
#include <QDebug>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include <exception>

namespace {

QPalette dark_palette()
{
    // Starts from the default palette, so roles not set below, such as Mid and Shadow, keep its
    // colours.
    QPalette palette;
    const QColor dark(53, 53, 53);
    const QColor link(42, 130, 218);
    // Links read at 4.5 : 1 on the dark base; the selection keeps the first blue.
    const QColor readable_link(90, 160, 230);
    palette.setColor(QPalette::Window, dark);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(25, 25, 25));
    palette.setColor(QPalette::AlternateBase, dark);
    palette.setColor(QPalette::ToolTipBase, dark);
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, dark);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Link, readable_link);
    palette.setColor(QPalette::LinkVisited, readable_link);
    palette.setColor(QPalette::Highlight, link);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

} // namespace

void WindowTheme::apply(QWidget &window, const DatabaseManager &db)
{
    QString theme = QStringLiteral("light");
    try {
        theme = db.get_setting(settings_keys::theme(), QStringLiteral("light")).value_or(QString());
    } catch (const std::exception &error) {
        qCritical().noquote() << "apply_theme" << QString::fromUtf8(error.what());
    }
    // Only the exact word "dark" matches; an empty optional has become an empty string by now and
    // falls to the standard palette, as "light" does.
    window.setPalette(theme == QLatin1String("dark") ? dark_palette() : QApplication::style()->standardPalette());
}
