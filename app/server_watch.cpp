/*
 * Puts the window's stored geometry and tab back once, in the constructor, then turns a
 * LiveRefresh's signals into a status bar label and signals of its own; save_window() writes the
 * same two keys.
 */
#include "app/server_watch.h"

#include "app/live_refresh.h"
#include "store/computer_settings.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <QVariant>

ServerWatch::ServerWatch(DatabaseManager &db, QMainWindow &window, QTabWidget *tabs, QStatusBar *status_bar)
    : QObject(&window), window_(window), tabs_(tabs)
{
    const QVariant geometry = computer_settings::window_value(QStringLiteral("geometry"));
    if (geometry.isValid()) {
        window.restoreGeometry(geometry.toByteArray());
    }
    const QVariant last_tab = computer_settings::window_value(QStringLiteral("last_tab"));
    // The tabs must already be added: with none, count() is 0 and no stored index passes. With
    // twelve, 0 to 11 are taken and 12 is ignored.
    if (last_tab.isValid() && last_tab.toInt() >= 0 && last_tab.toInt() < tabs->count()) {
        tabs->setCurrentIndex(last_tab.toInt());
    }
    connection_state_ = new QLabel(status_bar);
    connection_state_->setObjectName(QStringLiteral("connection_state"));
    status_bar->addPermanentWidget(connection_state_);
    auto *live = new LiveRefresh(db, this);
    connect(live, &LiveRefresh::tables_changed, this, &ServerWatch::tables_changed);
    connect(live, &LiveRefresh::connection_lost, this,
            [this] { connection_state_->setText(LiveRefresh::lost_text()); });
    // The text goes first, so a directly connected receiver runs with the label already empty.
    connect(live, &LiveRefresh::connection_back, this, [this] {
        connection_state_->clear();
        Q_EMIT connection_back();
    });
}

void ServerWatch::save_window() const
{
    computer_settings::set_window_value(QStringLiteral("geometry"), window_.saveGeometry());
    computer_settings::set_window_value(QStringLiteral("last_tab"), tabs_->currentIndex());
}
