#include "app/server_watch.h"

#include "app/live_refresh.h"
#include "app/main_window.h"
#include "store/computer_settings.h"

#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QVariant>

ServerWatch::ServerWatch(MainWindow &window) : QObject(&window), window_(window)
{
    const QVariant geometry = computer_settings::window_value(QStringLiteral("geometry"));
    if (geometry.isValid()) {
        window.restoreGeometry(geometry.toByteArray());
    }
    QTabWidget *tabs = window.tab_widget();
    const QVariant last_tab = computer_settings::window_value(QStringLiteral("last_tab"));
    if (last_tab.isValid() && last_tab.toInt() >= 0 && last_tab.toInt() < tabs->count()) {
        tabs->setCurrentIndex(last_tab.toInt());
    }
    connection_state_ = new QLabel(window.status_bar());
    connection_state_->setObjectName(QStringLiteral("connection_state"));
    window.status_bar()->addPermanentWidget(connection_state_);
    auto *live = new LiveRefresh(window.db(), this);
    connect(live, &LiveRefresh::tables_changed, this, &ServerWatch::tables_changed);
    connect(live, &LiveRefresh::connection_lost, this,
            [this] { connection_state_->setText(LiveRefresh::lost_text()); });
    connect(live, &LiveRefresh::connection_back, this, [this] {
        connection_state_->clear();
        window_.refresh_all_tabs();
        window_.refresh_profitability();
        window_.show_status(QStringLiteral("Связь с сервером восстановлена"));
    });
}

void ServerWatch::save_window() const
{
    computer_settings::set_window_value(QStringLiteral("geometry"), window_.saveGeometry());
    computer_settings::set_window_value(QStringLiteral("last_tab"), window_.tab_widget()->currentIndex());
}
